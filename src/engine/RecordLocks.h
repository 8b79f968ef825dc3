#pragma once

#include "engine/Error.h"
#include "engine/Table.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <unordered_map>

namespace engine {

class File;
class FileSystem;

// The record locks of one table: which records are being edited, visible to every process.
// A record lock is an exclusive open-file-description lock on the byte (2^40 + record id) of
// the lock file "<table>.db-lock" beside the table (docs/record-locks.md). The file stays empty;
// only its lock bytes matter, so a killed process leaves no lock behind.
//
// Locks belong to the process: every Table of this process on the same table file (same
// FileSystem object, same file identity) shares one RecordLocks, and each record is locked once
// for all of them with a count of takers. Two processes, or two FileSystem objects in one
// process, conflict. Not thread-safe, like the rest of the engine.
class RecordLocks {
public:
    // The record locks of the table whose .db is dbPath and has the given file identity; the
    // same object for every caller in this process while one of them keeps it.
    [[nodiscard]] static std::shared_ptr<RecordLocks> of(FileSystem &fs, const QString &dbPath,
                                                         const QByteArray &identity);
    // "<table>.db-lock": a name the copy masks for table files do not match.
    [[nodiscard]] static QString pathFor(const QString &dbPath);

    RecordLocks(FileSystem &fs, QString lockPath);
    ~RecordLocks(); // releases every lock still held
    RecordLocks(const RecordLocks &) = delete;
    RecordLocks &operator=(const RecordLocks &) = delete;

    [[nodiscard]] const QString &path() const { return m_path; }

    // Takes the lock of a record without waiting (counted: every take needs one release).
    // false when another process holds it. Error(Io) when the lock file cannot be opened or
    // created, Error(Constraint) for an id that has no lock byte.
    [[nodiscard]] bool tryAcquire(RecordId id);
    // Gives one take back; the lock goes when the last taker of this process gave it back.
    void release(RecordId id);
    // Whether this process holds the lock of the record.
    [[nodiscard]] bool heldHere(RecordId id) const { return m_takers.contains(id); }
    // Whether another process holds the lock of the record now (taken and released at once).
    [[nodiscard]] bool heldElsewhere(RecordId id);

private:
    void openFile();

    FileSystem &m_fs;
    QString m_path;
    std::unique_ptr<File> m_file;
    std::unordered_map<RecordId, int> m_takers;
};

// Holds a record lock for a scope unless this process holds it already; refuses at once with
// recordLockedError() when another process holds it.
class RecordLockGuard {
public:
    RecordLockGuard(RecordLocks &locks, RecordId id);
    ~RecordLockGuard();
    RecordLockGuard(const RecordLockGuard &) = delete;
    RecordLockGuard &operator=(const RecordLockGuard &) = delete;

private:
    RecordLocks &m_locks;
    RecordId m_id;
};

// The refusals of record-level work, with the texts the user sees.
// Locked: another user edits the record.
[[nodiscard]] Error recordLockedError();
// NotFound: the record was deleted since it was read.
[[nodiscard]] Error recordDeletedError();
// Changed: the record was changed since it was read.
[[nodiscard]] Error recordChangedError();

} // namespace engine
