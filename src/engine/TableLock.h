#pragma once

#include <QString>

namespace engine {

class File;

// How processes share a table. Two advisory locks on the .db file (open file description locks
// on two bytes far past the end of the file, so reads and writes are not affected and a killed
// process loses its locks at once):
//
//   slot "open"    held for the lifetime of an open table: shared by Shared opens, exclusive by
//                  an Exclusive open (and briefly by a restructure or removeFiles)
//   slot "access"  shared while a process reads the files (loading the table, reading a blob),
//                  exclusive while it writes (journal, data, index, memo)
//
// Other processes notice a change through the first 0x78 bytes of the .db header (record count,
// block counts, change counters, update time), which every write changes.
class TableLock {
public:
    // `file` must stay open while the lock object is used.
    explicit TableLock(File &file);
    ~TableLock();

    // Takes the open lock without waiting. Throws Error(Locked) naming the table when another
    // handle holds a conflicting lock.
    void acquireOpen(bool exclusive);
    // Converts a shared open lock to an exclusive one without waiting (false when others have
    // the table open) and back.
    [[nodiscard]] bool tryUpgradeOpen();
    void downgradeOpen();

    // Waits up to the timeout for the access lock; throws Error(Locked) when it stays taken.
    void lockAccess(bool exclusive);
    void unlockAccess();

    static constexpr int kTimeoutMs = 10000;

private:
    File &m_file;
    bool m_openHeld = false;
    bool m_accessHeld = false;
};

// Holds the access lock for a scope.
class AccessGuard {
public:
    AccessGuard(TableLock &lock, bool exclusive) : m_lock(&lock) { lock.lockAccess(exclusive); }
    ~AccessGuard() { release(); }
    AccessGuard(const AccessGuard &) = delete;
    AccessGuard &operator=(const AccessGuard &) = delete;
    void release()
    {
        if (m_lock)
            m_lock->unlockAccess();
        m_lock = nullptr;
    }

private:
    TableLock *m_lock;
};

} // namespace engine
