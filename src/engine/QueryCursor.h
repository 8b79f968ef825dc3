#pragma once

#include "engine/Cursor.h"
#include "engine/SelectPlan.h"

namespace engine {

// A cursor over the result of a SELECT, created by Database::select. The result follows the
// table: after a change (by a write, or noticed from another process) the statement is
// evaluated again and the cursor stays on its record. "SELECT * ..." is live: its rows are
// the table's records, and insert, update and remove write to the table.
class QueryCursor : public Cursor {
public:
    // Binds select to the table (errors as SelectPlan) and moves to the first row.
    QueryCursor(std::shared_ptr<TableState> table, const sql::Select &select, const QString &statement);

    [[nodiscard]] const QString &statement() const { return m_statement; }
    [[nodiscard]] bool isLive() const override { return m_plan.isStar(); }

protected:
    [[nodiscard]] int tableField(int field) const override { return m_plan.tableField(field); }
    std::vector<Row> orderedRows(const std::shared_ptr<TableSnapshot> &snapshot) override;
    Value rowValue(TableSnapshot &snapshot, Row row, int field, Reading reading) override;

private:
    // The values of the row last read, so that reading its fields one by one builds it once.
    struct ReadRow {
        quint64 snapshot = 0; // its serial()
        Row row = 0;
        quint64 changeCount = 0;
        bool valid = false;
        Record values;
        Record tableValues; // the table fields the values were computed from
    };
    [[nodiscard]] const Record &rowValues(TableSnapshot &snapshot, Row row);

    QString m_statement;
    SelectPlan m_plan;
    ReadRow m_read;
};

} // namespace engine
