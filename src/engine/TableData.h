#pragma once

#include "engine/BlockOfId.h"
#include "engine/DbHeader.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace engine {

class File;

// The records of one table held in memory as the raw bytes of the .db data blocks (about the
// file size), decoded on demand. Data block layout (all words little-endian):
//
//   Off  Size  Field
//   00   u16   next block in the chain (0 = last)
//   02   u16   previous block in the chain (0 = first)
//   04   i16   (records in the block - 1) x record size; -record size when empty
//   06   ...   records, packed, in key order for keyed tables
//
// Blocks are chained from the header's first block; free blocks form a list through their next
// word from the header's first free block. Changes are made in memory and remembered as dirty
// blocks; the caller writes them out (through a journal) and then calls clearDirty().
class TableData {
public:
    struct Location {
        int block = 0;
        int slot = 0;
    };
    // key points into this TableData (its records, a blank key or a copy of the key): valid
    // until it changes or, for indexEntry(), until the next call.
    struct IndexEntry {
        QByteArrayView key;
        int block = 0;
        int count = 0;
    };

    // Reads and validates the whole .db file. Ids of a table keyed on one Autoinc field are the
    // key values; other tables get ids counted up from nextId (advanced). Throws Error(Corrupt)
    // or Error(Unsupported) naming the file. Inconsistencies that do not stop reading are kept
    // as problems().
    static TableData load(File &file, RecordId &nextId);
    // A new, empty table image.
    explicit TableData(DbHeader header);

    [[nodiscard]] const DbHeader &header() const { return m_header; }
    [[nodiscard]] DbHeader &header() { return m_header; }
    [[nodiscard]] const QStringList &problems() const { return m_problems; }
    [[nodiscard]] bool idIsKey() const;
    [[nodiscard]] int keyBytes() const;

    [[nodiscard]] qint64 recordCount() const { return m_count; }
    [[nodiscard]] std::vector<RecordId> recordIds() const;
    [[nodiscard]] std::vector<int> chain() const;
    [[nodiscard]] std::optional<Location> locate(RecordId id) const;
    // Calls visit(id, location) for every record in table order (the order of recordIds()) as
    // long as it returns true.
    template <typename Visit> void visitInOrder(Visit &&visit) const
    {
        for (const int b : order()) {
            const auto &blockIds = m_ids[size_t(b - 1)];
            for (size_t slot = 0; slot < blockIds.size(); ++slot) {
                if (!visit(blockIds[slot], Location{b, int(slot)}))
                    return;
            }
        }
    }
    [[nodiscard]] const char *record(Location at) const;
    [[nodiscard]] int blockCount(int block) const;
    [[nodiscard]] RecordId maxId() const { return m_maxId; }

    // Inserts a record (recordSize bytes) with the given id: keyed tables at its key position,
    // others at the end. Throws Error(Constraint) for a duplicate key or a full table.
    void insert(const QByteArray &bytes, RecordId id);
    // Replaces the bytes of a record whose key does not change.
    void replace(RecordId id, const QByteArray &bytes);
    void remove(RecordId id);

    // Gives the records, in table order, the ids of `ids` (same count; for tables whose ids are
    // not keys). Used after a failed write reloaded the unchanged files. False when the count
    // differs (nothing changed then).
    bool adoptIds(const std::vector<RecordId> &ids);

    // One entry per chain block: the key of its first record, its number and record count.
    [[nodiscard]] std::vector<IndexEntry> indexEntries() const;
    // The entry of one data block (a blank key when it is empty).
    [[nodiscard]] IndexEntry indexEntry(int block) const;
    // Changes whenever indexEntries() may change (a block's count or first key, the chain);
    // unique across all TableData objects of the process, never 0.
    [[nodiscard]] quint64 leafVersion() const { return m_leafVersion; }

    // How indexEntries() changed since the last clearDirty(), so that an index can follow
    // without walking the table: the entries were those of leafVersion() `base` then (0: not
    // known, e.g. after loading); since then the entries of `changed` blocks may differ and
    // `appended` blocks were linked at the end of the chain, in that order. `relinked` when the
    // chain changed in any other way (blocks removed or linked in between).
    struct LeafDelta {
        quint64 base = 0;
        std::vector<int> changed; // may repeat a block and name appended ones
        std::vector<int> appended;
        bool relinked = false;
    };
    [[nodiscard]] const LeafDelta &leafDelta() const { return m_delta; }

    // Writes the counters into the header bytes and returns the dirty data blocks.
    [[nodiscard]] std::vector<int> prepareWrite(quint32 unixTime);
    [[nodiscard]] QByteArray blockBytes(int block) const;
    // Forgets the dirty blocks and starts a new leafDelta() at the current leafVersion().
    void clearDirty();

private:
    TableData() = default;
    void loadChain(const QString &name, qint64 dataBytes, RecordId &nextId);
    void loadFreeList(const QString &name, const std::vector<bool> &inChain);
    [[nodiscard]] RecordId keyId(const char *record) const;
    // The record's place when it is in `block` (any number; out of range finds nothing).
    [[nodiscard]] std::optional<Location> findIn(int block, RecordId id) const;

    [[nodiscard]] char *blockPtr(int block);
    [[nodiscard]] const char *blockPtr(int block) const;
    [[nodiscard]] int next(int block) const;
    [[nodiscard]] int prev(int block) const;
    void setLinks(int block, int next, int prev);
    void setCount(int block, int count);
    [[nodiscard]] int capacity() const;
    [[nodiscard]] int allocateBlock();
    void freeBlock(int block);
    void unlink(int block);
    void linkAfter(int block, int after);
    [[nodiscard]] Location insertPosition(const QByteArray &bytes) const;
    void insertAt(Location at, const QByteArray &bytes, RecordId id);
    void moveRecords(int from, int fromSlot, int to, int toSlot, int n);

    DbHeader m_header;
    QByteArray m_blocks;                      // data blocks 1..fileBlocks, contiguous
    std::vector<std::vector<RecordId>> m_ids; // per block (index block - 1)
    BlockOfId m_blockOf;
    // Records the places of the block's records from slot on (after they moved).
    void placeFrom(int block, int slot);
    // Where the last record located was (a hint, checked before use).
    [[nodiscard]] Location remember(Location at) const;
    mutable int m_lastFound = 0;
    mutable int m_lastSlot = 0;
    std::set<int> m_dirty;
    static quint64 nextLeafVersion();
    void touchLeaf() { m_leafVersion = nextLeafVersion(); }
    // A block's index entry (first key or count) may have changed.
    void touchEntry(int block);
    LeafDelta m_delta;
    quint64 m_leafVersion = nextLeafVersion();
    // The data blocks in chain order, kept so that walking the table does not visit every block
    // header (one cache miss each) again; rebuilt after any link changed.
    [[nodiscard]] const std::vector<int> &order() const;
    void relink(int block, int after);
    mutable std::vector<int> m_order;
    mutable bool m_orderValid = false;
    mutable QByteArray m_blankKey; // the key of an empty block
    // Keys of tables whose id is the key, made from the ids for indexEntries() / indexEntry().
    mutable QByteArray m_keys;
    mutable std::array<char, 4> m_oneKey{};
    [[nodiscard]] IndexEntry entryOf(int block, char *idKey) const;
    QStringList m_problems;
    qint64 m_count = 0;
    int m_first = 0;
    int m_last = 0;
    int m_freeHead = 0;
    int m_used = 0;
    int m_fileBlocks = 0;
    RecordId m_maxId = 0;
};

} // namespace engine
