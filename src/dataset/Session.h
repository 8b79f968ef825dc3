#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace engine {
class Database;
class Storage;
} // namespace engine

namespace dataset {

// The databases the data sets of the program use: one engine::Database per data folder,
// shared by every TableDataSet and QueryDataSet that names the folder, so that a sort index
// built through a query is seen by the tables (the engine keeps such indexes per Database).
// The program owns one Session and passes it to its data sets; it must outlive them.
class Session {
public:
    // Tables are the files of the folders; with a storage (engine::MemoryStorage in tests)
    // every folder's tables come from there.
    explicit Session(std::shared_ptr<engine::Storage> storage = nullptr);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The Database of a folder (the same object for the same folder after cleaning the path),
    // created on first use. Kept until forget(). Throws UsageError for an empty folder.
    [[nodiscard]] std::shared_ptr<engine::Database> database(const QString &folder);
    // Drops the Database of a folder (its in-memory sort indexes with it); data sets still
    // open on it keep their own reference until they close.
    void forget(const QString &folder);

private:
    [[nodiscard]] static QString key(const QString &folder);

    std::shared_ptr<engine::Storage> m_storage;
    QHash<QString, std::shared_ptr<engine::Database>> m_databases;
};

} // namespace dataset
