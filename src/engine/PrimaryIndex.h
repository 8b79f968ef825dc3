#pragma once

#include "engine/TableData.h"

#include <QByteArray>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace engine {

class File;
class DbHeader;

// The primary index (.px) of a keyed table. Header: the common part of the .db header (no
// extension) with file type 1, record size = key bytes + 6, 1E = root block, 20 = levels,
// 21 = number of key fields; from 0x58 the key fields' types and sizes, a table name pointer (4)
// and the table name (79 or 261 bytes). Blocks use the .db block header. An entry is the key
// (record encoding) and three integer-rule shorts: block number, record count, 0. Level-1
// entries point at .db blocks (key of their first record, their record count); higher levels
// at .px blocks (first key of the child, sum of its counts).
//
// We keep the whole .px image in memory (it is small). Its layout is packed, in chain order: the
// root is block 1, the levels below follow, the leaves come last, and the block chain runs
// through all blocks in that order. A write either patches the entries of the changed table
// blocks into that image (and the counts on their way to the root), or, when the shape of the
// tree changes in another way than by more leaf blocks, builds it anew from the .db chain.
// Either way the result is the same image, and the caller writes only the bytes that differ.
class PrimaryIndex {
public:
    // The index image for a table's current entries, not yet on disk.
    struct Update {
        std::vector<std::pair<qint64, QByteArray>> writes; // the file's byte ranges that change
        bool incremental = false;                          // patched rather than built anew

    private:
        friend class PrimaryIndex;
        QByteArray image;                            // built anew: the whole image
        QByteArray header;                           // patched: the new header
        std::map<int, QByteArray> blocks;            // patched: the changed and new blocks
        qsizetype size = 0;                          // patched: the new image size
        std::vector<std::pair<int, int>> moreLeaves; // patched: (table block, leaf entry) added
        std::vector<int> leafOf;                     // built anew: leaf entry of each table block
        std::vector<qint64> sums;                    // records below each index block
        quint64 leafVersion = 0;
    };

    // Reads the .px and checks its header against the table (key fields, record size, root and
    // levels in range). Throws Error(Corrupt) naming the file, Error(Unsupported) if encrypted.
    static PrimaryIndex read(File &file, const DbHeader &table);
    // The image of an empty index for a new table whose .px file is called `fileName`.
    static PrimaryIndex createNew(const DbHeader &table, const QString &fileName);

    [[nodiscard]] const QByteArray &image() const { return m_image; }
    // The index image for these level-1 entries (TableData::indexEntries()), built whole.
    [[nodiscard]] QByteArray build(const std::vector<TableData::IndexEntry> &entries, int changeCount) const;
    // The index of `data` as it is now, with this change count. Patched from the current image
    // when that image was made by update() for data.leafDelta().base and since then only the
    // entries of chain blocks changed and blocks were appended to the chain, as long as the
    // upper levels keep their number of blocks; built whole otherwise.
    [[nodiscard]] Update update(const TableData &data, int changeCount) const;
    // Makes the update's image the current one, once its writes reached the file.
    void adopt(Update update);
    // Walks the tree from the root and lists where it disagrees with the .db chain entries.
    [[nodiscard]] QStringList verify(const std::vector<TableData::IndexEntry> &expected,
                                     const QString &name) const;

private:
    struct Entry {
        QByteArrayView key; // into the table's records or this index's image
        int block;
        int count;
    };
    struct Shape; // blocks per level of a packed tree
    PrimaryIndex() = default;
    [[nodiscard]] Update rebuild(const std::vector<TableData::IndexEntry> &entries, int changeCount) const;
    [[nodiscard]] std::optional<Update> patch(const TableData &data, int changeCount) const;
    // Writes entries[from, from + n) into index block `block` of `image`; returns their counts' sum.
    qint64 writeBlock(char *block, const std::vector<Entry> &entries, size_t from, size_t n) const;
    void writeEntry(char *block, int slot, QByteArrayView key, int target, qint64 count) const;
    // The bytes of `block` in the patch `u`, copied from the current image on first use.
    [[nodiscard]] char *patchedBlock(Update &u, int block) const;
    // Writes entry `index` of `level` into the patch; returns the index block it lies in.
    int patchEntry(Update &u, const Shape &shape, size_t level, size_t index, const Entry &e) const;
    // Sets the entry of index block `block` (at `index` of `level` + 1) from its entries.
    void patchParent(Update &u, const Shape &shape, size_t level, size_t index) const;
    void setCounters(char *header, size_t leafEntries, int blocks, int levels, int changeCount) const;
    [[nodiscard]] std::vector<std::pair<qint64, QByteArray>> changes(const QByteArray &next) const;
    [[nodiscard]] std::vector<std::pair<qint64, QByteArray>> patchWrites(const Update &u) const;
    // The leaf entry of table block `block` in the current image; -1 when unknown.
    [[nodiscard]] int leafEntryOf(int block) const;
    [[nodiscard]] size_t leafEntries() const;
    [[nodiscard]] size_t perBlock() const;
    [[nodiscard]] int headerSize() const;
    [[nodiscard]] int blockSize() const;
    [[nodiscard]] int entrySize() const;

    QByteArray m_image;
    quint64 m_leafVersion = 0;  // of the entries m_image holds; 0 = unknown (not made by update())
    std::vector<int> m_leafOf;  // with m_leafVersion: leaf entry of each table block, -1 none
    std::vector<qint64> m_sums; // with m_leafVersion: records below each index block (unclamped)
    int m_keyBytes = 0;
};

} // namespace engine
