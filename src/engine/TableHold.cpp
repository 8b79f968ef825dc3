#include "engine/TableHold.h"

#include "engine/Error.h"
#include "engine/FileSystem.h"
#include "engine/Journal.h"
#include "engine/Table.h"
#include "engine/TableLock.h"

namespace engine {

TableHold::TableHold() = default;

TableHold::~TableHold()
{
    m_lock.reset(); // before the file it locks
}

void TableHold::rollBackPendingWrite(FileSystem &fs, const QString &dbPath)
{
    try {
        (void)Table::open(fs, dbPath, OpenMode::Shared);
    } catch (const Error &error) {
        // A table of another program (or a damaged one) is copied as it is; a lock conflict
        // or an I/O failure is the caller's business.
        if (error.category() != Error::Category::Corrupt && error.category() != Error::Category::Unsupported)
            throw;
    }
}

std::unique_ptr<TableHold> TableHold::forReading(FileSystem &fs, const QString &dbPath)
{
    const Journal journal(fs, Journal::pathFor(dbPath));
    // A writer that dies between the rollback and the lock leaves a new hot journal: roll that
    // back too. Each round needs a crashed writer, so a few rounds are plenty.
    for (int round = 0; round < 3; ++round) {
        if (journal.hot())
            rollBackPendingWrite(fs, dbPath);
        std::unique_ptr<TableHold> hold(new TableHold);
        hold->m_file = fs.open(dbPath, OpenFlag::ReadOnly);
        hold->m_lock = std::make_unique<TableLock>(*hold->m_file);
        hold->m_lock->acquireOpen(false);
        hold->m_lock->lockAccess(false);
        if (!journal.hot())
            return hold;
    }
    throw Error(Error::Category::Locked, QStringLiteral("%1: a write keeps failing").arg(dbPath));
}

std::unique_ptr<TableHold> TableHold::forReplacing(FileSystem &fs, const QString &dbPath)
{
    std::unique_ptr<TableHold> hold(new TableHold);
    hold->m_file = fs.open(dbPath, OpenFlag::ReadWrite);
    hold->m_lock = std::make_unique<TableLock>(*hold->m_file);
    hold->m_lock->acquireOpen(true);
    return hold;
}

} // namespace engine
