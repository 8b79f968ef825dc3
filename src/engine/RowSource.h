#pragma once

#include "engine/Error.h"
#include "engine/RecordLocks.h"
#include "engine/Table.h"
#include "engine/Value.h"

#include <QString>

#include <vector>

namespace engine {

// The records of one table as the query half of the engine sees them. Table files are read
// through a Table (TableStorage); tests and the fuzz targets use MemoryTable. Every failure is
// thrown as engine::Error. Not thread-safe.
class RowSource {
public:
    virtual ~RowSource() = default;

    [[nodiscard]] virtual const QString &path() const = 0;
    [[nodiscard]] virtual OpenMode mode() const = 0;
    [[nodiscard]] virtual const std::vector<FieldDef> &fields() const = 0;
    [[nodiscard]] virtual int keyFieldCount() const = 0;

    // Looks for another process's change; true when the source reloaded.
    virtual bool refresh() = 0;
    // Grows with every change of the records or the layout, by this or another process.
    [[nodiscard]] virtual quint64 changeCount() const = 0;

    // All record ids in table order (key order for keyed tables, insertion order otherwise).
    [[nodiscard]] virtual std::vector<RecordId> recordIds() = 0;
    // One field of one record; Error(NotFound) when the record is gone.
    [[nodiscard]] virtual Value value(RecordId id, int fieldIndex) = 0;
    // One field of many records; ids that are gone read as blank. A source may look for
    // another process's change once for the whole call.
    [[nodiscard]] virtual std::vector<Value> column(const std::vector<RecordId> &ids, int fieldIndex)
    {
        std::vector<Value> values;
        values.reserve(ids.size());
        for (const RecordId id : ids) {
            try {
                values.push_back(value(id, fieldIndex));
            } catch (const Error &e) {
                if (e.category() != Error::Category::NotFound)
                    throw;
                values.emplace_back();
            }
        }
        return values;
    }
    // Some fields of one record into out (resized to fieldIndexes.size()), in the order asked;
    // Error(NotFound) when the record is gone. A source may look for another process's change
    // once for the whole call.
    virtual void values(RecordId id, const std::vector<int> &fieldIndexes, Record &out)
    {
        out.resize(fieldIndexes.size());
        for (size_t i = 0; i < fieldIndexes.size(); ++i)
            out[i] = value(id, fieldIndexes[i]);
    }
    // All fields of one record; Error(NotFound) when the record is gone.
    [[nodiscard]] virtual Record read(RecordId id) = 0;
    // The stored text of Alpha and memo fields of many records, as Table::visitStoredText gives
    // it. false (nothing visited) for a source that does not keep text as bytes, as by default.
    virtual bool visitStoredText(const std::vector<RecordId> &ids, const std::vector<int> &fieldIndexes,
                                 const StoredTextVisit &visit)
    {
        (void)ids;
        (void)fieldIndexes;
        (void)visit;
        return false;
    }

    // Writes with the rules of Table: Autoinc fields are assigned, values must fit their fields
    // (Error(Constraint) otherwise, nothing written).
    virtual RecordId insert(const Record &record) = 0;
    virtual void update(RecordId id, const Record &record) = 0;
    // Writes only while the record still holds `expected`; Error(Changed) otherwise.
    // Default: compares with read(id) first (enough where no other process writes).
    virtual void updateIfUnchanged(RecordId id, const Record &record, const Record &expected)
    {
        if (read(id) != expected)
            throw recordChangedError();
        update(id, record);
    }
    // Record locks as Table has them. Default (sources no other process shares): nothing to
    // lock, only the record must exist (Error(NotFound) otherwise).
    virtual void lockRecord(RecordId id)
    {
        try {
            (void)read(id);
        } catch (const Error &e) {
            if (e.category() == Error::Category::NotFound)
                throw recordDeletedError();
            throw;
        }
    }
    virtual void unlockRecord(RecordId id) { (void)id; }
    virtual void remove(RecordId id) = 0;
    // Appends columns; Error(Constraint) when a name exists already in any letter case.
    virtual void addFields(const std::vector<FieldDef> &fields) = 0;
    virtual void flush() = 0;
};

} // namespace engine
