#pragma once

#include "engine/QueryCursor.h"
#include "engine/Storage.h"
#include "engine/TableCursor.h"

#include <QHash>

namespace engine {

// The tables of one data folder and the statements on them. One Database per folder: its
// cursors and statements share one opened table object per table file, so a sort index built
// by CREATE INDEX is seen by the table cursors of the same Database. Sort indexes live in
// memory for the Database's lifetime; they are never written to disk.
//
// Table names resolve only inside the folder: a name with a path separator, a drive colon or
// "..", or one that names another file than a .db table, is Error(Syntax). A name without
// extension gets ".db". Cursors may outlive the Database. Not thread-safe.
class Database {
public:
    // Tables are the Paradox files of folder, read and written through engine::Table.
    explicit Database(QString folder);
    // Tables come from storage (MemoryStorage in tests).
    Database(QString folder, std::shared_ptr<Storage> storage);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    [[nodiscard]] const QString &folder() const { return m_folder; }

    // Runs a statement without result rows: CREATE TABLE, ALTER TABLE ... ADD, CREATE INDEX,
    // DROP INDEX (a SELECT is checked and evaluated, its rows dropped).
    // Error(Syntax) with the position for text outside the language, Error(NotFound) for an
    // unknown table, column or index, Error(Constraint) for a column that exists already,
    // and what the table files report (Io, Locked, ...).
    void execute(const QString &statement);
    // Runs a SELECT and returns its result on the first row. Errors as execute(); a statement
    // other than SELECT is Error(Syntax).
    [[nodiscard]] std::unique_ptr<QueryCursor> select(const QString &statement);
    // Opens a table cursor on the first row, in table order or in the order of indexName.
    [[nodiscard]] std::unique_ptr<TableCursor>
    openTable(const QString &tableName, OpenMode mode = OpenMode::Shared, const QString &indexName = {});

    // Full path of the table file for a table name (rules above); Error(Syntax) when the name
    // is not allowed.
    [[nodiscard]] QString tablePath(const QString &tableName) const;
    [[nodiscard]] bool tableExists(const QString &tableName) const;

private:
    [[nodiscard]] std::shared_ptr<TableState> state(const QString &tableName);
    // Error(NotFound) when the table does not exist.
    [[nodiscard]] std::shared_ptr<TableState> existingState(const QString &tableName);
    // The name of a table reference, checked; Error(Syntax) at its position when not allowed.
    [[nodiscard]] QString resolveName(const sql::TableRef &table, const QString &statement) const;
    void createTable(const sql::CreateTable &create, const QString &statement);
    void alterTable(const sql::AlterTableAdd &alter, const QString &statement);
    void createIndex(const sql::CreateIndex &create, const QString &statement);
    void dropIndex(const sql::DropIndex &drop, const QString &statement);

    QString m_folder;
    std::shared_ptr<Storage> m_storage;
    QHash<QString, std::shared_ptr<TableState>> m_tables; // by table path
};

} // namespace engine
