/*
 * Implements the two table locks as byte locks on a borrowed File, remembering in m_openHeld and
 * m_accessHeld what the destructor has to give back. The open lock is tried once and fails at
 * once, while the access lock is retried until a deadline. The access flag is no counter, so
 * access locks on one object must not be nested: the first release ends them all.
 */
#include "engine/TableLock.h"

#include "engine/Error.h"
#include "engine/FileSystem.h"

#include <QDeadlineTimer>
#include <QThread>

namespace engine {

namespace {
constexpr int kOpenSlot = 0;
constexpr int kAccessSlot = 1;
} // namespace

TableLock::TableLock(File &file) : m_file(file) {}

TableLock::~TableLock()
{
    try {
        if (m_accessHeld)
            m_file.unlock(kAccessSlot);
        if (m_openHeld)
            m_file.unlock(kOpenSlot);
    } catch (const Error &) {
        // closing the file releases the locks anyway
    }
}

void TableLock::acquireOpen(bool exclusive)
{
    if (!m_file.tryLock(kOpenSlot, exclusive ? LockKind::Exclusive : LockKind::Shared)) {
        throw Error(
            Error::Category::Locked,
            exclusive
                ? QStringLiteral("%1: table is in use by another program").arg(m_file.path())
                : QStringLiteral("%1: table is opened exclusively by another program").arg(m_file.path()));
    }
    m_openHeld = true;
}

bool TableLock::tryUpgradeOpen()
{
    return m_file.tryLock(kOpenSlot, LockKind::Exclusive);
}

void TableLock::downgradeOpen()
{
    (void)m_file.tryLock(kOpenSlot, LockKind::Shared);
}

void TableLock::lockAccess(bool exclusive)
{
    const LockKind kind = exclusive ? LockKind::Exclusive : LockKind::Shared;
    QDeadlineTimer deadline(kTimeoutMs);
    int pause = 1;
    // The lock is tried before the deadline is looked at, so a free lock is taken even late. The
    // pauses run 1, 2, 4, 8, 16, 20, 20 ms and so on.
    while (!m_file.tryLock(kAccessSlot, kind)) {
        if (deadline.hasExpired())
            throw Error(Error::Category::Locked,
                        QStringLiteral("%1: table stays locked by another program").arg(m_file.path()));
        QThread::msleep(ulong(pause));
        pause = qMin(pause * 2, 20);
    }
    m_accessHeld = true;
}

void TableLock::unlockAccess()
{
    if (!m_accessHeld)
        return;
    // Cleared first, so the destructor does not unlock the byte again.
    m_accessHeld = false;
    try {
        m_file.unlock(kAccessSlot);
    } catch (const Error &) {
        // unlocking a byte we hold does not fail in practice; closing the file releases it anyway
    }
}

} // namespace engine
