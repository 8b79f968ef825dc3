#include "engine/QueryCursor.h"

namespace engine {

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

Value QueryCursor::rowValue(TableSnapshot &snapshot, Row row, int field, bool bulk)
{
    return m_plan.value(snapshot, row, field, bulk);
}

} // namespace engine
