#pragma once

#include "engine/Error.h"
#include "engine/StoredText.h"
#include "engine/Value.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace engine {

enum class OpenMode { Shared, Exclusive };

// Stable handle of one record while the table is open: for a table whose key is one Autoinc
// field it is that key value; otherwise an engine-assigned number. Never reused within a session.
using RecordId = qint64;

class FileSystem;
class TableStore;

// One Paradox table (.db with its .px and .mb) opened by this process. Not thread-safe: use one
// object per thread. Every failure is thrown as engine::Error. FieldDef::size is the leader for
// blob fields and the number of decimals for BCD; Timestamp values come back as Qt::UTC date-times (the
// file has no zone); Bytes values come back at the full field size. File layout, journal and
// locking: docs/paradox-format.md.
class Table {
public:
    // Creates a new empty table: <path> (.db), plus .px when keyFieldCount > 0, plus .mb when a
    // Memo/Blob/FmtMemo/Graphic/Ole field exists. Paradox level 7, code page 1252, block size
    // chosen by the engine. Throws Error(Constraint) for bad field lists, Error(Io) when the
    // files exist already or cannot be written. Nothing is left behind on failure.
    static void create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount);

    // Opens an existing table. Shared: other processes may open it shared too.
    // Exclusive: fails with Error(Locked) while any other process has it open (in any mode);
    // while held, other processes' opens fail with Error(Locked).
    // A hot journal left by a crash is rolled back first. Corrupt/unsupported files throw
    // Error(Corrupt/Unsupported) naming the file and the fault.
    static std::unique_ptr<Table> open(const QString &dbPath, OpenMode mode = OpenMode::Shared);

    // Deletes .db, .px, .mb and the journal of the table. Error(Locked) if it is open elsewhere.
    static void removeFiles(const QString &dbPath);
    [[nodiscard]] static bool exists(const QString &dbPath);

    // The same on another file system (tests: in memory, with injected faults). `fs` must outlive
    // the returned table.
    static void create(FileSystem &fs, const QString &dbPath, const std::vector<FieldDef> &fields,
                       int keyFieldCount);
    static std::unique_ptr<Table> open(FileSystem &fs, const QString &dbPath,
                                       OpenMode mode = OpenMode::Shared);
    static void removeFiles(FileSystem &fs, const QString &dbPath);

    ~Table(); // closes; never throws
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    [[nodiscard]] const QString &path() const;
    [[nodiscard]] OpenMode mode() const;
    [[nodiscard]] const std::vector<FieldDef> &fields() const;
    [[nodiscard]] int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    [[nodiscard]] int keyFieldCount() const;

    // Every access below first checks whether another process changed the table (change
    // counter) and reloads if so. refresh() does only that check; true when it reloaded.
    bool refresh();
    // Increases whenever this or another process changed the table; lets cursors notice changes.
    [[nodiscard]] quint64 changeCount() const;

    [[nodiscard]] qint64 recordCount();
    // All record ids in table order (key order for keyed tables, insertion order otherwise).
    [[nodiscard]] std::vector<RecordId> recordIds();
    // Error(NotFound) when the id does not exist (e.g. deleted by another process).
    [[nodiscard]] Record read(RecordId id);
    [[nodiscard]] Value value(RecordId id, int fieldIndex); // one field, cheap (no full decode)
    // One field of many records with a single change check (a scan); an id that does not exist
    // (any more) reads as blank. Error(NotFound) for a bad field index.
    [[nodiscard]] std::vector<Value> column(const std::vector<RecordId> &ids, int fieldIndex);
    // The stored text of Alpha and memo fields of many records with a single change check, for
    // output that copies it without decoding (see StoredTextVisit): visit(i, texts, codePage) for
    // ids[i] in order. Error(NotFound) for a bad field index, Error(Unsupported) for a field that
    // is not text.
    void visitStoredText(const std::vector<RecordId> &ids, const std::vector<int> &fieldIndexes,
                         const StoredTextVisit &visit);
    // Some fields of one record into out (resized to fit) after one change check, as value()
    // reads each; Error(NotFound) when the record is gone or a field does not exist.
    void values(RecordId id, const std::vector<int> &fieldIndexes, Record &out);

    // Writes are durable when the call returns and atomic per record (journal).
    // insert: Autoinc fields are assigned (the given value is ignored); returns the new id.
    // Values must fit their fields: text longer than the field, a character outside
    // code page 1252, or a wrong variant alternative throws Error(Constraint), nothing written.
    RecordId insert(const Record &record);
    // update and remove refuse a record that another process has locked (Error(Locked)) or
    // that is gone (Error(NotFound)); while they write they hold its lock themselves.
    void update(RecordId id, const Record &record); // Autoinc fields keep their value
    // Writes only while the stored record still holds `expected` (all fields, as read before);
    // Error(Changed) and nothing written when another process changed it in between.
    void update(RecordId id, const Record &record, const Record &expected);
    void remove(RecordId id);

    // Record locks, visible to every process, released by a killed process at once. Locks
    // belong to the process: every Table of this process on the table shares them, counted
    // (n locks of one record need n unlocks). lockRecord does not wait: Error(Locked) while
    // another process holds the record, Error(NotFound) when it does not exist; on failure
    // nothing is held. Closing the table releases what it still holds only when no other
    // Table of this process is open on it. See docs/record-locks.md.
    void lockRecord(RecordId id);
    void unlockRecord(RecordId id);
    // Whether another process holds the lock of the record now.
    [[nodiscard]] bool isRecordLockedElsewhere(RecordId id);
    // Inserts several records in one durable, atomic write (all or none); returns their ids in
    // order. Much faster than single inserts for bulk loading.
    std::vector<RecordId> insertMany(const std::vector<Record> &records);
    // Removes several records in one durable, atomic write (all or none). Refused as a whole
    // like remove() when one of them is locked elsewhere or gone. Nothing to remove: no write.
    void removeMany(const std::vector<RecordId> &ids);
    // Updates, removes and inserts (in this order) in one durable, atomic write (all or none);
    // the refusals of update(), remove() and insert() apply to each part. Returns the ids of the
    // inserted records in order. With nothing to write nothing is written.
    std::vector<RecordId> writeMany(const std::vector<Record> &inserts,
                                    const std::vector<std::pair<RecordId, Record>> &updates,
                                    const std::vector<RecordId> &removes);
    // Appends columns; existing records get blank values. Error(Constraint) when a name exists
    // already (compared without letter case). Needs no other process to have the table open
    // (Error(Locked) otherwise).
    void addFields(const std::vector<FieldDef> &fields);
    // Makes sure everything written through this object is in the files (a no-op when writes
    // are already durable on return, but it must exist).
    void flush();

private:
    explicit Table(std::unique_ptr<TableStore> store);
    std::unique_ptr<TableStore> m_store;
};

} // namespace engine
