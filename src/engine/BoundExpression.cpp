/*
 * Turns a parsed SQL expression into a tree of nodes that can be evaluated on record after record.
 * Binder walks the sql::Expr tree once, resolves columns to field indexes, converts constants and
 * rejects operands of the wrong kind with their position, so that the nodes need no such checks.
 * At run time value() calls go down to columns and constants, and the conditions combine the
 * results in three-valued logic. Candidate plans come from single comparisons and LIKE conditions
 * and are merged upwards by LogicNode; they narrow the rows and do not replace test().
 */
#include "engine/BoundExpression.h"

#include "engine/Collation.h"
#include "engine/FieldLookup.h"
#include "engine/LikePattern.h"
#include "engine/SqlLexer.h"

#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace engine {

namespace {

using sql::Expr;
using ExprNode = std::unique_ptr<BoundExpression>;

FieldDef textField(int size)
{
    return {QString(), FieldType::Alpha, size};
}

// Characters a value of the field takes as text.
int textSize(const FieldDef &field)
{
    switch (ValueConversion::kindOf(field.type)) {
    case ValueKind::Text:
        return field.size;
    case ValueKind::Date:
        // A date as "dd.mm.yyyy" has ten characters.
        return 10;
    case ValueKind::Number:
        return 20;
    case ValueKind::Other:
        break;
    }
    return 20;
}

Truth truthOf(bool b)
{
    return b ? Truth::True : Truth::False;
}

class ColumnNode : public BoundExpression {
public:
    ColumnNode(int index, FieldDef field) : BoundExpression(std::move(field)), m_index(index) {}
    Value value(RowAccess &row) const override { return row.value(m_index); }
    void collectFields(std::vector<int> &fields) const override { fields.push_back(m_index); }
    int columnField() const override { return m_index; }

private:
    int m_index;
};

class ConstantNode : public BoundExpression {
public:
    ConstantNode(Value value, FieldDef field) : BoundExpression(std::move(field)), m_value(std::move(value))
    {
    }
    Value value(RowAccess &) const override { return m_value; }
    void collectFields(std::vector<int> &) const override {}
    [[nodiscard]] const Value &constant() const { return m_value; }

private:
    Value m_value;
};

class UpperNode : public BoundExpression {
public:
    explicit UpperNode(ExprNode arg)
        : BoundExpression(textField(textSize(arg->resultField()))), m_arg(std::move(arg))
    {
    }
    Value value(RowAccess &row) const override
    {
        const Value v = m_arg->value(row);
        // A blank is passed on unchanged, so a comparison with the upper-cased value still gives
        // Unknown.
        if (isBlank(v))
            return v;
        return Collation::upper(ValueConversion::text(v));
    }
    void collectFields(std::vector<int> &fields) const override { m_arg->collectFields(fields); }

private:
    ExprNode m_arg;
};

class ConcatNode : public BoundExpression {
public:
    ConcatNode(std::vector<ExprNode> args, int size)
        : BoundExpression(textField(size)), m_args(std::move(args))
    {
    }
    // Blank parts are not singled out here as in UpperNode: each part goes through text(), and the
    // result is a text in every case.
    Value value(RowAccess &row) const override
    {
        // The parts first, so that the result is allocated once.
        QVarLengthArray<QString, 8> parts;
        qsizetype size = 0;
        for (const ExprNode &arg : m_args) {
            parts.append(ValueConversion::text(arg->value(row)));
            size += parts.back().size();
        }
        QString result;
        result.reserve(size);
        for (const QString &part : parts)
            result += part;
        return result;
    }
    void collectFields(std::vector<int> &fields) const override
    {
        for (const ExprNode &arg : m_args)
            arg->collectFields(fields);
    }

private:
    std::vector<ExprNode> m_args;
};

// Base of the nodes that answer through test(). Their value() stays the base version, which
// returns an empty Value.
class ConditionNode : public BoundExpression {
public:
    ConditionNode() : BoundExpression(FieldDef{QString(), FieldType::Logical, 1}) {}
    bool isCondition() const override { return true; }
};

// Compares two operands that the binder has already brought to the same kind. A blank on either
// side gives Unknown for every operator, so column <> "x" is not true for a record whose column is
// blank.
class CompareNode : public ConditionNode {
public:
    CompareNode(sql::CompareOp op, ExprNode left, ExprNode right)
        : m_op(op), m_left(std::move(left)), m_right(std::move(right))
    {
    }
    Truth test(RowAccess &row) const override
    {
        const Value a = m_left->value(row);
        if (isBlank(a))
            return Truth::Unknown;
        const Value b = m_right->value(row);
        if (isBlank(b))
            return Truth::Unknown;
        // The sign of the result gives the order of a and b; no result means that the two values
        // have no order, which counts as Unknown.
        const std::optional<int> c = ValueConversion::compare(a, b);
        if (!c)
            return Truth::Unknown;
        switch (m_op) {
        case sql::CompareOp::Equal:
            return truthOf(*c == 0);
        case sql::CompareOp::NotEqual:
            return truthOf(*c != 0);
        case sql::CompareOp::Less:
            return truthOf(*c < 0);
        case sql::CompareOp::LessEqual:
            return truthOf(*c <= 0);
        case sql::CompareOp::Greater:
            return truthOf(*c > 0);
        case sql::CompareOp::GreaterEqual:
            return truthOf(*c >= 0);
        }
        return Truth::Unknown;
    }
    void collectFields(std::vector<int> &fields) const override
    {
        m_left->collectFields(fields);
        m_right->collectFields(fields);
    }
    // column = "text": equal texts begin with the constant.
    std::optional<CandidatePlan> candidatePlan() const override
    {
        // The constant is looked for on the right side alone. With "text" = column the left node
        // is no column, so there is no plan and the condition is just tested.
        const auto *constant = dynamic_cast<const ConstantNode *>(m_right.get());
        const auto *text = constant ? std::get_if<QString>(&constant->constant()) : nullptr;
        if (m_op != sql::CompareOp::Equal || m_left->columnField() < 0 || m_left->kind() != ValueKind::Text ||
            !text || text->isEmpty())
            return std::nullopt;
        return CandidatePlan(m_left->columnField(), CandidatePlan::Match::Exact, *text);
    }

private:
    sql::CompareOp m_op;
    ExprNode m_left;
    ExprNode m_right;
};

// Tests a text against a pattern fixed at bind time. The text is obtained in the cheapest way the
// row offers: the known day and month, then the value held in place, then a copy from value().
class LikeNode : public ConditionNode {
public:
    LikeNode(ExprNode arg, QString pattern)
        : m_arg(std::move(arg)), m_pattern(std::move(pattern)),
          m_wholeKey(DayMonthView::wholeKeyOf(m_pattern.pattern()))
    {
    }
    Truth test(RowAccess &row) const override
    {
        if (const int field = m_arg->columnField(); field >= 0) {
            // "dd.mm.%" on a text whose day and month are known: no need to read it.
            if (m_wholeKey) {
                // No key can mean that the row does not know it or that the text has none, so
                // nothing is decided here and the text itself is tested below.
                if (const auto key = row.dayMonth(field))
                    return truthOf(DayMonthView::matches(*m_wholeKey, *key));
            }
            // A column held by the row is looked at in place (a search tests many patterns on it).
            if (const Value *held = row.held(field))
                return testValue(*held);
        }
        return testValue(m_arg->value(row));
    }
    Truth testValue(const Value &v) const
    {
        if (isBlank(v))
            return Truth::Unknown;
        // A text is matched without a copy; numbers and dates are turned into text first.
        if (const auto *s = std::get_if<QString>(&v))
            return truthOf(m_pattern.matches(*s));
        return truthOf(m_pattern.matches(ValueConversion::text(v)));
    }
    void collectFields(std::vector<int> &fields) const override { m_arg->collectFields(fields); }
    std::optional<CandidatePlan> candidatePlan() const override
    {
        // Plans exist for bare text columns. UPPER(column) LIKE "A%" has no field to look up and
        // gets none.
        if (m_arg->columnField() < 0 || m_arg->kind() != ValueKind::Text)
            return std::nullopt;
        // Birthday texts "dd.mm.yyyy": the day-and-month view needs no sorting.
        if (DayMonthView::keyOf(m_pattern.pattern()))
            return CandidatePlan(m_arg->columnField(), CandidatePlan::Match::DayMonth, m_pattern.pattern());
        // A pattern such as "%berg" starts with a wildcard, so there is no beginning to search
        // for. With "Berg%" the candidates are the texts that begin with "Berg".
        if (m_pattern.literalPrefix().isEmpty())
            return std::nullopt;
        return CandidatePlan(m_arg->columnField(), CandidatePlan::Match::Exact, m_pattern.literalPrefix());
    }

private:
    ExprNode m_arg;
    // Must stay declared before m_wholeKey, whose initializer reads the pattern from this member.
    LikePattern m_pattern;
    std::optional<DayMonthView::Key> m_wholeKey; // of a pattern "dd.mm.%" or "__.mm.%"
};

// Combines conditions with AND, OR or NOT. NOT uses its first argument alone; AND and OR take any
// number and stop at the first one that decides.
class LogicNode : public ConditionNode {
public:
    LogicNode(Expr::Kind kind, std::vector<ExprNode> args) : m_kind(kind), m_args(std::move(args)) {}
    Truth test(RowAccess &row) const override
    {
        if (m_kind == Expr::Kind::Not) {
            const Truth t = m_args[0]->test(row);
            // NOT of Unknown stays Unknown, so negating a condition does not let records with
            // blank values through.
            return t == Truth::Unknown ? t : truthOf(t == Truth::False);
        }
        // AND: any False decides, OR: any True decides; otherwise Unknown beats the rest.
        const Truth decisive = m_kind == Expr::Kind::And ? Truth::False : Truth::True;
        Truth result = m_kind == Expr::Kind::And ? Truth::True : Truth::False;
        for (const ExprNode &arg : m_args) {
            const Truth t = arg->test(row);
            if (t == decisive)
                return t;
            // Unknown is remembered but not returned yet, because a later argument can still
            // decide: Unknown AND False is False, while Unknown AND True ends as Unknown.
            if (t == Truth::Unknown)
                result = t;
        }
        return result;
    }
    void collectFields(std::vector<int> &fields) const override
    {
        for (const ExprNode &arg : m_args)
            arg->collectFields(fields);
    }
    std::optional<CandidatePlan> candidatePlan() const override
    {
        // A plan may contain rows for which the condition is false, so its complement would lose
        // matches. If the plan gives rows 1, 2 and 3 and the argument is true for 1 and 2, NOT is
        // true for row 3, which the complement leaves out.
        if (m_kind == Expr::Kind::Not)
            return std::nullopt;
        std::vector<std::optional<CandidatePlan>> parts;
        // An argument without a plan keeps its place as nullopt. Dropping it from an OR would lose
        // the rows that are true through that argument alone.
        for (const ExprNode &arg : m_args)
            parts.push_back(arg->candidatePlan());
        return m_kind == Expr::Kind::And ? CandidatePlan::allOf(parts) : CandidatePlan::anyOf(parts);
    }

private:
    Expr::Kind m_kind;
    std::vector<ExprNode> m_args;
};

// Builds the nodes by recursion, with separate entries for values and conditions, so that each
// position in the expression accepts one of the two. It keeps references to the fields and the
// source text, which must outlive it.
class Binder {
public:
    Binder(const std::vector<FieldDef> &fields, const QString &source) : m_fields(fields), m_source(source) {}

    ExprNode value(const Expr &expr)
    {
        switch (expr.kind) {
        case Expr::Kind::Column:
            return column(expr);
        case Expr::Kind::String:
            // The length of the constant becomes its field size, which textSize() later adds up
            // for concatenations.
            return std::make_unique<ConstantNode>(expr.text, textField(int(expr.text.size())));
        case Expr::Kind::Number:
            return std::make_unique<ConstantNode>(expr.number, FieldDef{QString(), FieldType::Long, 4});
        case Expr::Kind::Upper:
            return std::make_unique<UpperNode>(textValue(*expr.args[0]));
        case Expr::Kind::Concat:
            return concat(expr);
        default:
            throw error(expr.pos, u"a condition cannot stand where a value is expected"_s);
        }
    }

    ExprNode condition(const Expr &expr)
    {
        switch (expr.kind) {
        case Expr::Kind::Compare:
            return compare(expr);
        case Expr::Kind::Like:
            return like(expr);
        case Expr::Kind::And:
        case Expr::Kind::Or:
        case Expr::Kind::Not: {
            std::vector<ExprNode> args;
            // Arguments are bound as conditions, so a bare column under AND, OR or NOT is a syntax
            // error.
            for (const auto &arg : expr.args)
                args.push_back(condition(*arg));
            return std::make_unique<LogicNode>(expr.kind, std::move(args));
        }
        default:
            throw error(expr.pos, u"expected a condition (a comparison or LIKE)"_s);
        }
    }

private:
    Error error(qsizetype pos, const QString &what) const
    {
        return SqlLexer::syntaxError(m_source, pos, what);
    }

    ExprNode column(const Expr &expr)
    {
        const int index = findField(m_fields, expr.text);
        if (index < 0)
            throw Error(Error::Category::NotFound, u"Unknown column \"%1\" at %2"_s.arg(
                                                       expr.text, SqlLexer::location(m_source, expr.pos)));
        return std::make_unique<ColumnNode>(index, m_fields[size_t(index)]);
    }

    // A value that can be read as text: not a blob or logical column.
    ExprNode textValue(const Expr &expr)
    {
        ExprNode node = value(expr);
        if (node->kind() == ValueKind::Other)
            throw error(expr.pos, u"this column cannot be used as text"_s);
        return node;
    }

    ExprNode concat(const Expr &expr)
    {
        std::vector<ExprNode> args;
        int size = 0;
        for (const auto &arg : expr.args) {
            args.push_back(textValue(*arg));
            // An Alpha column of size 20, the constant ", " and a date column give 20 + 2 + 10 =
            // 32 characters.
            size += textSize(args.back()->resultField());
        }
        return std::make_unique<ConcatNode>(std::move(args), size);
    }

    // A text constant next to a number or date operand takes that operand's kind.
    ExprNode adaptConstant(const Expr &expr, ExprNode node, ValueKind target)
    {
        // Just string constants are converted. A number constant next to a text column stays a
        // number, and compare() then rejects the pair.
        if (expr.kind != Expr::Kind::String || target == ValueKind::Text)
            return node;
        if (target == ValueKind::Number) {
            // Reading the number here means it is parsed once per statement rather than once per
            // record, and a bad constant is reported before any record is read.
            if (const auto number = ValueConversion::readNumber(expr.text))
                return std::make_unique<ConstantNode>(*number, FieldDef{QString(), FieldType::Number, 8});
            throw error(expr.pos, u"\"%1\" is not a number"_s.arg(expr.text));
        }
        if (target == ValueKind::Date) {
            if (const auto date = ValueConversion::readDate(expr.text))
                return std::make_unique<ConstantNode>(*date, FieldDef{QString(), FieldType::Date, 4});
            throw error(expr.pos, u"\"%1\" is not a date of the form dd.mm.yyyy"_s.arg(expr.text));
        }
        // The other operand is a blob or logical column; compare() refuses it.
        return node;
    }

    ExprNode compare(const Expr &expr)
    {
        const Expr &leftExpr = *expr.args[0];
        const Expr &rightExpr = *expr.args[1];
        ExprNode left = value(leftExpr);
        ExprNode right = value(rightExpr);
        // Each side is adapted to the kind the other had before conversion. For a number column =
        // "12" the right side becomes the number 12 and the left stays as it is.
        const ValueKind leftKind = left->kind();
        left = adaptConstant(leftExpr, std::move(left), right->kind());
        right = adaptConstant(rightExpr, std::move(right), leftKind);
        // This has to follow the adaptation, since "12" next to a number column is still a text
        // before it. Kind Other is refused even when both sides have it.
        if (left->kind() != right->kind() || left->kind() == ValueKind::Other)
            throw error(expr.pos, u"these two values cannot be compared"_s);
        return std::make_unique<CompareNode>(expr.op, std::move(left), std::move(right));
    }

    ExprNode like(const Expr &expr)
    {
        // Number and date columns are accepted too; LikeNode tests them as text.
        ExprNode arg = textValue(*expr.args[0]);
        const Expr &pattern = *expr.args[1];
        if (pattern.kind != Expr::Kind::String)
            throw error(pattern.pos, u"LIKE needs a text constant as its pattern"_s);
        return std::make_unique<LikeNode>(std::move(arg), pattern.text);
    }

    const std::vector<FieldDef> &m_fields;
    const QString &m_source;
};

} // namespace

// Reached for condition nodes, which override test() instead.
Value BoundExpression::value(RowAccess &) const
{
    return {};
}

// Reached for value nodes. Unknown keeps a value from passing as a true condition.
Truth BoundExpression::test(RowAccess &) const
{
    return Truth::Unknown;
}

std::unique_ptr<BoundExpression>
BoundExpression::bindValue(const sql::Expr &expr, const std::vector<FieldDef> &fields, const QString &source)
{
    // The Binder lives for this call only. The nodes hold their own copies of field definitions
    // and constants, so the tree does not refer to expr, fields or source afterwards.
    return Binder(fields, source).value(expr);
}

std::unique_ptr<BoundExpression> BoundExpression::bindCondition(const sql::Expr &expr,
                                                                const std::vector<FieldDef> &fields,
                                                                const QString &source)
{
    return Binder(fields, source).condition(expr);
}

} // namespace engine
