/*
 * Adapts an engine cursor to the row interface of a data set. Calls that take a row mostly move
 * the cursor there first, while calls that take a record id pass the id straight to the cursor.
 * Counting, successful writes, filter changes and refreshes end by storing the table's change
 * count, so changedElsewhere reports just what happened after the last of them.
 */
#include "dataset/CursorProvider.h"

#include "engine/Cursor.h"
#include "engine/RecordLocks.h"

using namespace Qt::StringLiterals;

namespace dataset {

CursorProvider::CursorProvider(std::unique_ptr<engine::Cursor> cursor, bool writable)
    : m_cursor(std::move(cursor)), m_writable(writable)
{
    // Sets the starting point for changedElsewhere. The cursor must not be null, as it is used
    // here already.
    seen();
}

void CursorProvider::seen()
{
    m_seenChanges = m_cursor->changeCount();
}

bool CursorProvider::changedElsewhere()
{
    return m_cursor->changeCount() != m_seenChanges;
}

CursorProvider::~CursorProvider() = default;

const std::vector<engine::FieldDef> &CursorProvider::fields() const
{
    return m_cursor->fields();
}

qint64 CursorProvider::count()
{
    const qint64 n = m_cursor->recordCount();
    seen();
    return n;
}

void CursorProvider::moveTo(qint64 row)
{
    // Rows count from 0 but the message counts from 1, so row 0 is reported as "Datensatz 1".
    if (!m_cursor->moveTo(row))
        throw engine::Error(engine::Error::Category::NotFound, u"Datensatz %1 nicht gefunden"_s.arg(row + 1));
}

engine::Record CursorProvider::read(qint64 row)
{
    moveTo(row);
    return m_cursor->record();
}

engine::Value CursorProvider::value(qint64 row, int field)
{
    return m_cursor->valueAt(row, field);
}

bool CursorProvider::holdsStoredText(int column) const
{
    return m_cursor->holdsStoredText(column);
}

bool CursorProvider::visitStoredText(const std::vector<int> &columns, const engine::StoredTextVisit &visit)
{
    return m_cursor->visitStoredText(columns, visit);
}

qint64 CursorProvider::recordId(qint64 row)
{
    moveTo(row);
    return m_cursor->currentId().value_or(-1);
}

qint64 CursorProvider::locate(int field, const engine::Value &value)
{
    const auto &defs = m_cursor->fields();
    // The negative test comes first because the cast would turn -1 into a huge index. The cursor
    // searches by field name, hence the lookup in defs.
    if (field < 0 || static_cast<std::size_t>(field) >= defs.size())
        return -1;
    return m_cursor->locate(defs[static_cast<std::size_t>(field)].name, value) ? m_cursor->position() : -1;
}

bool CursorProvider::canModify() const
{
    return m_writable && m_cursor->isLive();
}

qint64 CursorProvider::positionOf(qint64 id)
{
    // A cursor without a current record has an empty id, which equals no number, so the result is
    // -1 even when id is -1.
    return m_cursor->currentId() == id ? m_cursor->position() : -1;
}

qint64 CursorProvider::insert(const engine::Record &record)
{
    // The new record's row is known only if the cursor stands on it after the insert; otherwise
    // the caller gets -1.
    const qint64 row = positionOf(m_cursor->insert(record));
    seen();
    return row;
}

qint64 CursorProvider::update(qint64 row, const engine::Record &record)
{
    moveTo(row);
    // The id is taken before the write, so that afterwards the row can be read from the cursor's
    // position, or -1 given if it left the record.
    const qint64 id = m_cursor->currentId().value_or(-1);
    m_cursor->update(record);
    seen();
    return positionOf(id);
}

void CursorProvider::remove(qint64 row)
{
    moveTo(row);
    m_cursor->remove();
    seen();
}

qint64 CursorProvider::rowOf(qint64 recordId)
{
    return m_cursor->positionOf(recordId);
}

engine::Record CursorProvider::readRecord(qint64 recordId)
{
    try {
        return m_cursor->readRecord(recordId);
    } catch (const engine::Error &e) {
        // A missing record is reported as deleted, while other engine errors pass on unchanged.
        if (e.category() == engine::Error::Category::NotFound)
            throw engine::recordDeletedError();
        throw;
    }
}

qint64 CursorProvider::updateRecord(qint64 recordId, const engine::Record &record,
                                    const engine::Record &expected)
{
    m_cursor->updateRecord(recordId, record, &expected);
    seen();
    return m_cursor->positionOf(recordId);
}

void CursorProvider::removeRecord(qint64 recordId)
{
    m_cursor->removeRecord(recordId);
    seen();
}

void CursorProvider::lockRecord(qint64 recordId)
{
    m_cursor->lockRecord(recordId);
}

void CursorProvider::unlockRecord(qint64 recordId)
{
    m_cursor->unlockRecord(recordId);
}

void CursorProvider::setFilter(const QString &text, bool enabled)
{
    m_cursor->setFilter(text, enabled); // checks the text first; a refused text changes nothing
    seen();
}

bool CursorProvider::refresh()
{
    const bool rebuilt = m_cursor->refresh();
    // Runs even when nothing was rebuilt, so the same change is not reported again.
    seen();
    return rebuilt;
}

void CursorProvider::flush()
{
    m_cursor->flush();
}

} // namespace dataset
