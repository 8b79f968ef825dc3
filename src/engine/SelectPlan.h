#pragma once

#include "engine/BoundExpression.h"
#include "engine/TableSnapshot.h"

namespace engine {

// A SELECT bound to the fields of its table: the result fields (named as selected or by AS,
// with type and size), the WHERE condition and the ORDER BY keys. ORDER BY names a column of
// the table or, failing that, a result name given by AS.
class SelectPlan {
public:
    // Error(NotFound) for unknown columns, Error(Syntax) for type faults (see BoundExpression).
    SelectPlan(const sql::Select &select, const std::vector<FieldDef> &tableFields, const QString &source);

    [[nodiscard]] const std::vector<FieldDef> &fields() const { return m_fields; }
    // True for "SELECT *": result fields are the table's, so rows can be written back.
    [[nodiscard]] bool isStar() const { return m_star; }

    // The rows of snapshot that pass WHERE, in ORDER BY order (table order without it).
    [[nodiscard]] std::vector<Row> run(TableSnapshot &snapshot) const;
    // Value of result field for one row; bulk reads whole columns into the snapshot's cache.
    [[nodiscard]] Value value(TableSnapshot &snapshot, Row row, int field, bool bulk = false) const;
    // Values of every result field for one row into result (resized to fit); each table field
    // they need is read once, into read (scratch space kept by the caller).
    void rowValues(TableSnapshot &snapshot, Row row, Record &read, Record &result) const;
    // The table field a result field shows unchanged, or -1 for a computed one.
    [[nodiscard]] int tableField(int field) const;

private:
    struct OrderKey {
        int tableField = -1;  // a column of the table, or
        int resultField = -1; // a computed result field
        bool descending = false;
    };

    // The rows that pass WHERE, testing every row on whole columns (kept by the snapshot).
    std::vector<Row> filteredRows(TableSnapshot &snapshot) const;
    // run() when WHERE has a candidate plan: each candidate's fields are read once, sort keys
    // only for the rows that pass, and no whole column is read for them.
    std::vector<Row> runOnCandidates(TableSnapshot &snapshot) const;

    bool m_star = false;
    std::vector<FieldDef> m_fields;
    std::vector<std::unique_ptr<BoundExpression>> m_items; // empty for "*"
    std::unique_ptr<BoundExpression> m_where;
    std::optional<CandidatePlan> m_wherePlan;
    std::vector<OrderKey> m_order;
    std::vector<int> m_readFields; // the table fields the result fields read, ascending
    std::vector<int> m_readSlot;   // by table field: its place in m_readFields, or -1
    std::vector<int> m_scanFields; // the table fields WHERE and ORDER BY read, ascending
};

} // namespace engine
