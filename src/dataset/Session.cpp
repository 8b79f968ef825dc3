/*
 * Looks up databases by a normalized absolute path, which database() and forget() both take from
 * key().
 */
#include "dataset/Session.h"

#include "dataset/Abort.h"
#include "engine/Database.h"

#include <QDir>

namespace dataset {

Session::Session(std::shared_ptr<engine::Storage> storage) : m_storage(std::move(storage)) {}

Session::~Session() = default;

QString Session::key(const QString &folder)
{
    // A relative folder is resolved against the current directory.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

std::shared_ptr<engine::Database> Session::database(const QString &folder)
{
    if (folder.isEmpty())
        throw UsageError("Session::database: no data folder given");
    const QString name = key(folder);
    // If creating the Database throws, the empty entry stays in the hash and the next call tries
    // again.
    auto &database = m_databases[name];
    if (!database) {
        database = m_storage ? std::make_shared<engine::Database>(name, m_storage)
                             : std::make_shared<engine::Database>(name);
    }
    return database;
}

void Session::forget(const QString &folder)
{
    m_databases.remove(key(folder));
}

} // namespace dataset
