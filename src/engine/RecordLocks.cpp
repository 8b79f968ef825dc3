/*
 * Turns record ids into byte locks on a side file and shares one lock object per table within the
 * process. Callers get that object from of(). The first tryAcquire for a record locks its byte,
 * further ones raise a count, and release unlocks when the count is back at zero. RecordLockGuard
 * ties such a pair of calls to a scope.
 */
#include "engine/RecordLocks.h"

#include "engine/FileSystem.h"

#include <QMutex>

#include <limits>
#include <map>

using namespace Qt::StringLiterals;

namespace engine {

namespace {

// One RecordLocks per FileSystem object and table file while any Table of this process uses it.
struct Registry {
    QMutex mutex;
    // Weak pointers, so the registry does not keep a lock file open once its last user is gone.
    std::map<std::pair<const FileSystem *, QByteArray>, std::weak_ptr<RecordLocks>> entries;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// Lock slots are int: 0 to 2147483647 pass, while -1 or 2147483648 throws instead of wrapping onto
// another record's slot.
int lockSlot(RecordId id)
{
    if (id < 0 || id > std::numeric_limits<int>::max())
        throw Error(Error::Category::Constraint, u"record id %1 cannot be locked"_s.arg(id));
    return int(id);
}

} // namespace

std::shared_ptr<RecordLocks> RecordLocks::of(FileSystem &fs, const QString &dbPath,
                                             const QByteArray &identity)
{
    Registry &r = registry();
    // Held through lookup and insertion, so two callers cannot each create an object for the same
    // key.
    const QMutexLocker guard(&r.mutex);
    std::erase_if(r.entries, [](const auto &entry) { return entry.second.expired(); });
    std::weak_ptr<RecordLocks> &slot = r.entries[{&fs, identity}];
    std::shared_ptr<RecordLocks> locks = slot.lock();
    if (!locks) {
        locks = std::make_shared<RecordLocks>(fs, pathFor(dbPath));
        slot = locks;
    }
    return locks;
}

QString RecordLocks::pathFor(const QString &dbPath)
{
    return dbPath + u"-lock"_s;
}

RecordLocks::RecordLocks(FileSystem &fs, QString lockPath) : m_fs(fs), m_path(std::move(lockPath)) {}

RecordLocks::~RecordLocks() = default; // closing the file releases its locks

void RecordLocks::openFile()
{
    if (m_file)
        return;
    try {
        m_file = m_fs.open(m_path, OpenFlag::ReadWrite);
    } catch (const Error &e) {
        // Other errors leave m_file null, so the next attempt opens again.
        if (e.category() != Error::Category::NotFound)
            throw;
        // Creating truncates, which is harmless: the file never holds data.
        m_file = m_fs.open(m_path, OpenFlag::Create);
    }
}

bool RecordLocks::tryAcquire(RecordId id)
{
    const int slot = lockSlot(id);
    if (auto it = m_takers.find(id); it != m_takers.end()) {
        ++it->second;
        return true;
    }
    openFile();
    if (!m_file->tryLock(slot, LockKind::Exclusive))
        return false;
    // Counted only after the byte is locked, so a refused attempt leaves no entry behind.
    m_takers.emplace(id, 1);
    return true;
}

void RecordLocks::release(RecordId id)
{
    const auto it = m_takers.find(id);
    // After two takes, the first release leaves 1 and returns; the second reaches 0 and unlocks.
    // An id without takers is ignored.
    if (it == m_takers.end() || --it->second > 0)
        return;
    m_takers.erase(it);
    try {
        m_file->unlock(lockSlot(id));
    } catch (const Error &) {
        // unlocking a byte we hold does not fail in practice; closing the file releases it anyway
    }
}

bool RecordLocks::heldElsewhere(RecordId id)
{
    // Must come first: for a record held here, tryAcquire would just raise the count and say
    // nothing about other processes.
    if (heldHere(id))
        return false;
    if (!tryAcquire(id))
        return true;
    release(id);
    return false;
}

RecordLockGuard::RecordLockGuard(RecordLocks &locks, RecordId id) : m_locks(locks), m_id(id)
{
    // When this throws, the destructor does not run, so no take is given back that was never made.
    if (!m_locks.tryAcquire(id))
        throw recordLockedError();
}

RecordLockGuard::~RecordLockGuard()
{
    m_locks.release(m_id);
}

Error recordLockedError()
{
    return Error(Error::Category::Locked,
                 u"Der Datensatz wird gerade von einem anderen Benutzer bearbeitet."_s);
}

Error recordDeletedError()
{
    return Error(Error::Category::NotFound,
                 u"Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht."_s);
}

Error recordChangedError()
{
    return Error(Error::Category::Changed,
                 u"Der Datensatz wurde inzwischen von einem anderen Benutzer geändert."_s);
}

} // namespace engine
