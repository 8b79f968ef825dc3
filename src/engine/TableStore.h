#pragma once

#include "engine/CachedFile.h"
#include "engine/FileSystem.h"
#include "engine/Journal.h"
#include "engine/MemoFile.h"
#include "engine/PrimaryIndex.h"
#include "engine/RecordLocks.h"
#include "engine/Table.h"
#include "engine/TableData.h"
#include "engine/TableLock.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace engine {

class Transaction;

// The working part behind Table: the open files, the locks, the records in memory, and the
// read and write protocols.
//
// Reading: in Shared mode every access first compares the .db header's change window with the
// one last seen (one read of 0x78 bytes, no lock) and reloads when it differs. A reload takes
// the shared access lock; when it finds a journal it rolls it back first under the exclusive
// access lock (the writer that left it is gone, or it would hold that lock). Blob reads take the
// shared access lock and repeat the check under it, because they read the .mb.
// Writing: exclusive access lock, roll back a hot journal, reload if another process changed the
// table, change the records in memory, then write through one Transaction (journal first). When
// anything fails the records are reloaded from the files (which the journal restored).
class TableStore {
public:
    static std::unique_ptr<TableStore> open(FileSystem &fs, const QString &dbPath, OpenMode mode);
    static void create(FileSystem &fs, const QString &dbPath, const std::vector<FieldDef> &fields,
                       int keyFieldCount);
    static void removeFiles(FileSystem &fs, const QString &dbPath);
    // The .px / .mb path beside a .db path, in the letter case of the .db extension (or of an
    // existing file in the other case).
    static QString companionPath(FileSystem &fs, const QString &dbPath, const char *extension);

    ~TableStore();

    [[nodiscard]] const QString &path() const { return m_dbPath; }
    [[nodiscard]] OpenMode mode() const { return m_mode; }
    [[nodiscard]] const std::vector<FieldDef> &fields() const { return m_data->header().fields(); }
    [[nodiscard]] int keyFieldCount() const { return m_data->header().keyFieldCount(); }
    [[nodiscard]] quint64 changeCount() const { return m_changeCount; }

    bool refresh();
    [[nodiscard]] qint64 recordCount();
    [[nodiscard]] std::vector<RecordId> recordIds();
    [[nodiscard]] Record read(RecordId id);
    [[nodiscard]] Value value(RecordId id, int fieldIndex);
    // Some fields of one record into out after one change check.
    void values(RecordId id, const std::vector<int> &fieldIndexes, Record &out);
    // One field of many records after one change check; ids that do not exist read as blank.
    [[nodiscard]] std::vector<Value> column(const std::vector<RecordId> &ids, int fieldIndex);
    // The stored text of Alpha and memo fields of many records after one change check.
    void visitStoredText(const std::vector<RecordId> &ids, const std::vector<int> &fieldIndexes,
                         const StoredTextVisit &visit);
    std::vector<RecordId> insert(const std::vector<Record> &records);
    // With `expected`, the record is written only while it still holds those values (as read
    // before); Error(Changed) otherwise. A record another process has locked is refused with
    // Error(Locked), one that is gone with Error(NotFound).
    void update(RecordId id, const Record &record, const Record *expected = nullptr);
    void remove(RecordId id);
    // Updates, removes and inserts (in this order) in one durable, atomic write; every updated
    // or removed record is locked meanwhile. Returns the ids of the inserted records in order.
    std::vector<RecordId> apply(const std::vector<Record> &inserts,
                                const std::vector<std::pair<RecordId, Record>> &updates,
                                const std::vector<RecordId> &removes);
    // Record locks (see RecordLocks): lockRecord refuses with Error(Locked) while another
    // process holds the record and with Error(NotFound) when the record does not exist (any
    // more); it then holds nothing.
    void lockRecord(RecordId id);
    void unlockRecord(RecordId id);
    [[nodiscard]] bool recordLockedElsewhere(RecordId id) { return m_recordLocks->heldElsewhere(id); }
    void addFields(const std::vector<FieldDef> &fields);

    // Every inconsistency found in the files (empty when the table is sound).
    [[nodiscard]] QStringList check();

private:
    struct Prepared {
        QByteArray bytes;
        std::vector<QByteArray> blobs; // per field; only blob fields are used
    };

    TableStore(FileSystem &fs, QString dbPath, OpenMode mode);
    static void createFiles(FileSystem &fs, const QString &dbPath, const std::vector<FieldDef> &fields,
                            int keyFieldCount);
    void checkLeader(TableData::Location at, int fieldIndex, QStringList &problems);
    void openFiles();
    void loadAll();
    void reload();
    // Runs read under the shared access lock once no interrupted write is left to undo.
    void withSharedAccess(const std::function<void()> &read);
    void recoverHotJournal();
    [[nodiscard]] bool headerChanged();
    [[nodiscard]] Journal::Files files() const;
    void write(const std::function<void(Transaction &)> &change);
    void finishWrite(Transaction &tx);
    void ensureIndexFile();
    void ensureMemoFile();
    void requireWritableKey() const;

    [[nodiscard]] TableData::Location locate(RecordId id) const;
    // Calls visit(i, location of ids[i] or nullopt when it is gone) for every id in order.
    template <typename Visit> void visitLocated(const std::vector<RecordId> &ids, Visit &&visit) const;
    // Where a record to be changed is; recordDeletedError() when it is gone.
    [[nodiscard]] TableData::Location locateForWrite(RecordId id) const;
    // Whether the stored record at `at` holds exactly these values.
    [[nodiscard]] bool holds(TableData::Location at, const Record &values);
    void requireWritable() const;
    [[nodiscard]] Prepared prepare(const Record &record) const;
    [[nodiscard]] Value decode(TableData::Location at, int fieldIndex);
    [[nodiscard]] bool usesMemoFile(TableData::Location at) const;
    // Shared mode reads blobs from the kept copy of the .mb, which must be loaded first.
    [[nodiscard]] bool memoImageMissing() const
    {
        return m_mode == OpenMode::Shared && m_mb && !m_mb->loaded();
    }
    [[nodiscard]] bool needsMemoImage(TableData::Location at) const;
    void loadMemoImage();
    void checkFieldIndex(int fieldIndex) const;
    // The blob of a field as a view (see MemoFile::view), valid until the next write or scratch use.
    [[nodiscard]] QByteArrayView blobView(const char *record, int fieldIndex, QByteArray &scratch);
    void storeBlobs(Transaction &tx, Prepared &p, const char *old);
    // The changes of one write on the records in memory (inside write()).
    RecordId insertRecord(Transaction &tx, Prepared &p);
    void replaceRecord(Transaction &tx, RecordId id, Prepared &p);
    void removeRecord(Transaction &tx, RecordId id);
    void releaseBlobs(Transaction &tx, const char *record, const char *keep);

    FileSystem &m_fs;
    QString m_dbPath;
    QString m_pxPath;
    QString m_mbPath;
    OpenMode m_mode;
    bool m_writable = true;
    std::unique_ptr<File> m_db;
    std::unique_ptr<File> m_px;
    std::unique_ptr<CachedFile> m_mb; // its content is kept in memory once a blob was read
    std::unique_ptr<TableLock> m_lock;
    std::shared_ptr<RecordLocks> m_recordLocks;
    Journal m_journal;
    std::optional<TableData> m_data;
    std::optional<PrimaryIndex> m_index;
    MemoFile m_memo;
    QByteArray m_seenHeader;
    std::optional<PrimaryIndex::Update> m_pendingIndex; // what a write in progress puts in the .px
    quint64 m_changeCount = 0;
    RecordId m_nextSyntheticId = 1;
    bool m_stale = false;
};

} // namespace engine
