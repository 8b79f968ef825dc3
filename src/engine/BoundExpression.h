#pragma once

#include "engine/CandidatePlan.h"
#include "engine/SqlAst.h"
#include "engine/ValueConversion.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// The values of the record an expression is evaluated on, by field index of its table.
class RowAccess {
public:
    [[nodiscard]] virtual Value value(int field) = 0;
    // The value held where the access keeps it, without a copy; nullptr when it is not held.
    [[nodiscard]] virtual const Value *held(int field)
    {
        (void)field;
        return nullptr;
    }
    // The day and month the field's text begins with (DayMonthView), when the access knows them
    // without reading the text; nullopt when it does not (and for texts without them).
    [[nodiscard]] virtual std::optional<DayMonthView::Key> dayMonth(int field)
    {
        (void)field;
        return std::nullopt;
    }

protected:
    ~RowAccess() = default;
};

// Result of a condition; Unknown when a blank value took part (a WHERE passes only True).
enum class Truth : std::uint8_t { False, True, Unknown };

// An expression bound to the fields of one table, ready to evaluate on its records. Either a
// value expression (value(), resultField()) or a condition (test()); the binder never mixes
// them up. Evaluation throws only what the RowAccess throws.
class BoundExpression {
public:
    virtual ~BoundExpression() = default;

    [[nodiscard]] virtual bool isCondition() const { return false; }
    // Type and size of a value expression's result (name empty); Alpha for computed text.
    [[nodiscard]] const FieldDef &resultField() const { return m_field; }
    [[nodiscard]] ValueKind kind() const { return ValueConversion::kindOf(m_field.type); }

    [[nodiscard]] virtual Value value(RowAccess &row) const;
    [[nodiscard]] virtual Truth test(RowAccess &row) const;
    // Appends the index of every field the expression reads.
    virtual void collectFields(std::vector<int> &fields) const = 0;
    // The field when the expression is a bare column, else -1.
    [[nodiscard]] virtual int columnField() const { return -1; }
    // For a condition: a superset of the rows it can be true for, when one can be found cheaply.
    [[nodiscard]] virtual std::optional<CandidatePlan> candidatePlan() const { return std::nullopt; }

    // Binds a parsed expression to fields. Columns resolve without letter case (Error(NotFound)
    // naming the column otherwise). A text constant compared with a number or date column is
    // read as a number or a "dd.mm.yyyy" date, and Error(Syntax) with its position says when it
    // cannot be; so do comparisons of different kinds and a value used as a condition or back.
    // source is the statement text, for the positions in messages.
    [[nodiscard]] static std::unique_ptr<BoundExpression>
    bindValue(const sql::Expr &expr, const std::vector<FieldDef> &fields, const QString &source);
    [[nodiscard]] static std::unique_ptr<BoundExpression>
    bindCondition(const sql::Expr &expr, const std::vector<FieldDef> &fields, const QString &source);

protected:
    explicit BoundExpression(FieldDef field) : m_field(std::move(field)) {}

private:
    FieldDef m_field;
};

} // namespace engine
