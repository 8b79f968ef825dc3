#pragma once

#include <QString>

#include <memory>

namespace engine {

class File;
class FileSystem;
class Table;
class TableLock;

// Keeps other processes away from one table's files while they are copied as a whole. The hold
// ends when the object is destroyed (or its process dies). Works on the .db file of any table,
// also one this engine cannot read (a table of another program is held by its lock bytes only).
//
//   forReading    a pending journal of the table is rolled back first; then no writer can
//                 change the files until the hold ends (writers wait, see TableLock::kTimeoutMs).
//                 Readers go on. The files then hold the last committed write.
//   forReplacing  no other process has the table open, and none can open it, until the hold
//                 ends: the files may be swapped underneath.
class TableHold {
public:
    // Error(Locked) when a writer keeps the table longer than the lock wait, or another
    // process has it opened exclusively; Error(NotFound) when dbPath does not exist; Error(Io).
    [[nodiscard]] static std::unique_ptr<TableHold> forReading(FileSystem &fs, const QString &dbPath);
    // Error(Locked) when another process has the table open; Error(NotFound), Error(Io) (for
    // example a read-only medium, where the lock cannot be taken for writing).
    [[nodiscard]] static std::unique_ptr<TableHold> forReplacing(FileSystem &fs, const QString &dbPath);

    ~TableHold();
    TableHold(const TableHold &) = delete;
    TableHold &operator=(const TableHold &) = delete;

private:
    TableHold();
    // Rolls back a hot journal by opening the table once (only then: opening reads the whole
    // table); files the engine cannot read are left as they are.
    static void rollBackPendingWrite(FileSystem &fs, const QString &dbPath);

    std::unique_ptr<Table> m_table; // keeps the shared open lock of a readable table
    std::unique_ptr<File> m_file;
    std::unique_ptr<TableLock> m_lock;
};

} // namespace engine
