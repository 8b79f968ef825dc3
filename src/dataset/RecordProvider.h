#pragma once

#include "engine/StoredText.h"
#include "engine/Value.h"

#include <QString>

#include <vector>

namespace dataset {

// The rows a data set shows, as a list addressed by position 0..count()-1 in the order of
// the source (index order, query order), already narrowed by the record filter.
//
// A DataSet owns exactly one provider while it is open and is its only user. Positions are
// valid until the next call that changes the rows (insert, update, remove, setFilter,
// refresh). Every failure of the storage below is thrown as engine::Error and passed on
// unchanged; the provider keeps its previous rows in that case.
class RecordProvider {
public:
    virtual ~RecordProvider() = default;

    // The columns of every record, in record order. Fixed while the provider lives.
    [[nodiscard]] virtual const std::vector<engine::FieldDef> &fields() const = 0;

    // Number of rows that pass the filter.
    [[nodiscard]] virtual qint64 count() = 0;

    // The full record at a position; precondition 0 <= row < count().
    [[nodiscard]] virtual engine::Record read(qint64 row) = 0;

    // One value at a position; may be cheaper than read(). Default: read(row)[field].
    [[nodiscard]] virtual engine::Value value(qint64 row, int field);

    // Bulk reading of text as the source stores it, for output that copies it without decoding:
    // whether a column holds such text, and its bytes for every row in order (visit(row, texts,
    // codePage), texts[k] of columns[k]); false when nothing was visited. Default: no column.
    [[nodiscard]] virtual bool holdsStoredText(int column) const
    {
        (void)column;
        return false;
    }
    virtual bool visitStoredText(const std::vector<int> &columns, const engine::StoredTextVisit &visit)
    {
        (void)columns;
        (void)visit;
        return false;
    }

    // A handle of the record at a position that stays valid across changes of the rows
    // (used to keep the current record after a refresh); precondition 0 <= row < count().
    [[nodiscard]] virtual qint64 recordId(qint64 row) = 0;

    // The position of a record handle, or -1 when it is gone or filtered out.
    // Default: a linear search over recordId().
    [[nodiscard]] virtual qint64 rowOf(qint64 recordId);

    // The first position whose field `field` equals `value` exactly (same alternative and
    // value; blank equals blank), or -1. Default: a linear search over value().
    [[nodiscard]] virtual qint64 locate(int field, const engine::Value &value);

    // Whether insert, update and remove are possible at all.
    [[nodiscard]] virtual bool canModify() const = 0;

    // Writes a new record. Returns its position in the rows afterwards, or -1 when it does
    // not pass the filter. Values not allowed by the storage throw engine::Error.
    virtual qint64 insert(const engine::Record &record) = 0;

    // Replaces the record at `row`. Returns its position afterwards (it can move in a sorted
    // order), or -1 when it no longer passes the filter.
    virtual qint64 update(qint64 row, const engine::Record &record) = 0;

    // Deletes the record at `row`.
    virtual void remove(qint64 row) = 0;

    // The same by record handle (see recordId), so that a change of the rows by others
    // between reading and writing can never make a write land on another record. A record
    // that is gone is engine::Error (NotFound, engine::recordDeletedError()).
    // Default: through rowOf() and the row-based calls.
    [[nodiscard]] virtual engine::Record readRecord(qint64 recordId);
    // Writes only while the stored record still holds `expected` (the record as read before
    // editing); engine::Error (Changed) otherwise, nothing written. Returns the position
    // afterwards as update() does.
    virtual qint64 updateRecord(qint64 recordId, const engine::Record &record,
                                const engine::Record &expected);
    virtual void removeRecord(qint64 recordId);
    // Record locks that other users see (engine::Table::lockRecord): lockRecord refuses at once
    // with engine::Error (Locked) while another user holds the record, (NotFound) when it is
    // gone; unlockRecord gives back one lock. Default: only the record must exist.
    virtual void lockRecord(qint64 recordId);
    virtual void unlockRecord(qint64 recordId) { (void)recordId; }

    // Sets the record filter; `enabled` false shows every row and keeps the text. A text the
    // filter language does not accept throws engine::Error (Syntax) and changes nothing.
    virtual void setFilter(const QString &text, bool enabled) = 0;

    // Takes in changes made by others since the rows were read. True when the rows changed.
    virtual bool refresh() = 0;

    // True when the rows changed since this provider's last count(), write, setFilter() or
    // refresh() for another reason (another data set on the same table wrote). Cheap.
    [[nodiscard]] virtual bool changedElsewhere() { return false; }

    // Makes sure every write is in the files. Default: nothing (writes are durable already).
    virtual void flush() {}
};

} // namespace dataset
