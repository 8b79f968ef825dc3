/*
 * Supplies default behaviour on top of the row-based calls a provider implements. The calls by
 * record handle first turn the handle into a current position through rowOf(), then read, update
 * or remove there.
 */
#include "dataset/RecordProvider.h"

#include "engine/RecordLocks.h"

namespace dataset {

engine::Value RecordProvider::value(qint64 row, int field)
{
    return read(row).at(static_cast<std::size_t>(field));
}

qint64 RecordProvider::rowOf(qint64 recordId)
{
    const qint64 n = count();
    for (qint64 row = 0; row < n; ++row) {
        if (this->recordId(row) == recordId)
            return row;
    }
    return -1;
}

qint64 RecordProvider::locate(int field, const engine::Value &value)
{
    const qint64 n = count();
    for (qint64 row = 0; row < n; ++row) {
        // Compares variants, so the integer 5 does not match the floating-point 5.0.
        if (this->value(row, field) == value)
            return row;
    }
    return -1;
}

namespace {

qint64 existingRow(RecordProvider &provider, qint64 recordId)
{
    const qint64 row = provider.rowOf(recordId);
    // rowOf() also gives -1 for a record the filter hides, so that case is reported as deleted
    // too.
    if (row < 0)
        throw engine::recordDeletedError();
    return row;
}

} // namespace

engine::Record RecordProvider::readRecord(qint64 recordId)
{
    return read(existingRow(*this, recordId));
}

qint64 RecordProvider::updateRecord(qint64 recordId, const engine::Record &record,
                                    const engine::Record &expected)
{
    const qint64 row = existingRow(*this, recordId);
    // Compares the whole record: a difference in any one column refuses the write.
    if (read(row) != expected)
        throw engine::recordChangedError();
    return update(row, record);
}

void RecordProvider::removeRecord(qint64 recordId)
{
    remove(existingRow(*this, recordId));
}

void RecordProvider::lockRecord(qint64 recordId)
{
    (void)existingRow(*this, recordId);
}

} // namespace dataset
