/*
 * Keeps the folder and the statement lines as plain settings and uses them only when execSql()
 * runs the statement or createProvider() selects with it. Each setter checks for the closed state
 * before assigning, so a refused call leaves the old setting intact.
 */
#include "dataset/QueryDataSet.h"

#include "dataset/CursorProvider.h"
#include "dataset/Session.h"
#include "engine/Database.h"

namespace dataset {

QueryDataSet::QueryDataSet(Session &session, QObject *parent) : DataSet(parent), m_session(session) {}

QueryDataSet::~QueryDataSet() = default;

void QueryDataSet::setDatabaseName(const QString &folder)
{
    checkInactive("setDatabaseName");
    m_databaseName = folder;
}

void QueryDataSet::setSql(const QStringList &lines)
{
    checkInactive("setSql");
    m_sql = lines;
}

void QueryDataSet::addSqlLine(const QString &line)
{
    checkInactive("addSqlLine");
    m_sql.append(line);
}

void QueryDataSet::clearSql()
{
    checkInactive("clearSql");
    m_sql.clear();
}

void QueryDataSet::setRequestLive(bool live)
{
    checkInactive("setRequestLive");
    m_requestLive = live;
}

void QueryDataSet::execSql()
{
    checkInactive("execSql");
    m_session.database(m_databaseName)->execute(statementText());
}

// The select runs before the provider is built, so a statement error passes to the caller and no
// provider exists.
std::unique_ptr<RecordProvider> QueryDataSet::createProvider()
{
    return std::make_unique<CursorProvider>(m_session.database(m_databaseName)->select(statementText()),
                                            m_requestLive);
}

} // namespace dataset
