/*
 * Collects the folder, table, index and open mode while the data set is closed, and uses them
 * together in createProvider(), which gets the shared Database from the Session, opens a cursor on
 * the table and wraps it in a CursorProvider.
 */
#include "dataset/TableDataSet.h"

#include "dataset/CursorProvider.h"
#include "dataset/Session.h"
#include "engine/Database.h"

namespace dataset {

TableDataSet::TableDataSet(Session &session, QObject *parent) : DataSet(parent), m_session(session) {}

TableDataSet::~TableDataSet() = default;

void TableDataSet::setDatabaseName(const QString &folder)
{
    checkInactive("setDatabaseName");
    m_databaseName = folder;
}

void TableDataSet::setTableName(const QString &name)
{
    checkInactive("setTableName");
    m_tableName = name;
}

void TableDataSet::setIndexName(const QString &name)
{
    checkInactive("setIndexName");
    m_indexName = name;
}

void TableDataSet::setExclusive(bool exclusive)
{
    checkInactive("setExclusive");
    m_exclusive = exclusive;
}

std::unique_ptr<RecordProvider> TableDataSet::createProvider()
{
    // An empty folder name ends here with the session's UsageError, before a table is opened.
    const auto database = m_session.database(m_databaseName);
    auto cursor = database->openTable(
        m_tableName, m_exclusive ? engine::OpenMode::Exclusive : engine::OpenMode::Shared, m_indexName);
    return std::make_unique<CursorProvider>(std::move(cursor), true);
}

} // namespace dataset
