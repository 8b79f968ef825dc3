/*
 * Supplies a cursor with the rows of one table, in index order or table order, read from a
 * snapshot.
 */
#include "engine/TableCursor.h"

#include <numeric>

using namespace Qt::StringLiterals;

namespace engine {

TableCursor::TableCursor(std::shared_ptr<TableState> table, OpenMode mode, const QString &indexName)
    : Cursor(std::move(table), mode)
{
    // The parameter hides the accessor and has been moved from, hence this->.
    setFields(this->table().source().fields());
    setIndexName(indexName);
    first();
}

void TableCursor::setIndexName(const QString &indexName)
{
    // Checked before anything changes, so a failed call keeps the previous order.
    if (!indexName.isEmpty() && !table().hasIndex(indexName))
        throw Error(Error::Category::NotFound,
                    u"%1: there is no index \"%2\""_s.arg(table().path(), indexName));
    m_indexName = indexName;
    invalidateRows();
}

OpenMode TableCursor::mode() const
{
    return table().source().mode();
}

std::vector<Row> TableCursor::orderedRows(const std::shared_ptr<TableSnapshot> &snapshot)
{
    // The index is looked up again; if it is gone, rows come in table order.
    if (!m_indexName.isEmpty() && table().hasIndex(m_indexName))
        return *table().indexOrder(snapshot, m_indexName);
    std::vector<Row> rows(snapshot->size());
    std::iota(rows.begin(), rows.end(), Row(0));
    return rows;
}

Value TableCursor::rowValue(TableSnapshot &snapshot, Row row, int field, Reading reading)
{
    return reading == Reading::Column ? snapshot.column(field)[row] : snapshot.value(row, field);
}

} // namespace engine
