/*
 * Answers the cursor's requests from a select plan: orderedRows evaluates the plan over a
 * snapshot, and rowValue takes a field straight from the plan or from a one-row cache that
 * rowValues fills and checks.
 */
#include "engine/QueryCursor.h"

namespace engine {

// The base takes over the table pointer first, so the plan gets its fields through this->table()
// and not from the moved-from parameter.
QueryCursor::QueryCursor(std::shared_ptr<TableState> table, const sql::Select &select,
                         const QString &statement)
    : Cursor(std::move(table), OpenMode::Shared), m_statement(statement),
      m_plan(select, this->table().source().fields(), statement)
{
    setFields(m_plan.fields());
    first();
}

std::vector<Row> QueryCursor::orderedRows(const std::shared_ptr<TableSnapshot> &snapshot)
{
    return m_plan.run(*snapshot);
}

Value QueryCursor::rowValue(TableSnapshot &snapshot, Row row, int field, Reading reading)
{
    if (reading != Reading::Row || m_plan.isStar())
        return m_plan.value(snapshot, row, field, reading == Reading::Column);
    return rowValues(snapshot, row)[size_t(field)];
}

const Record &QueryCursor::rowValues(TableSnapshot &snapshot, Row row)
{
    // Read as the source has it now: another process's change makes the row read again.
    RowSource &source = table().source();
    source.refresh();
    if (m_read.valid && m_read.snapshot == snapshot.serial() && m_read.row == row &&
        m_read.changeCount == source.changeCount())
        return m_read.values;
    m_read.valid = false; // stays so if reading fails
    // Refills the cached records in place, so a reference returned earlier shows the new row from
    // here on.
    m_plan.rowValues(snapshot, row, m_read.tableValues, m_read.values);
    m_read.snapshot = snapshot.serial();
    m_read.row = row;
    m_read.changeCount = source.changeCount();
    m_read.valid = true;
    return m_read.values;
}

} // namespace engine
