#pragma once

#include "engine/TableData.h"

#include <QByteArray>
#include <QStringList>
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
// We keep the whole .px image in memory (it is small) and regenerate it from the .db chain after
// every change, packed and in chain order; the root is block 1, the levels below follow, the
// leaves come last, and the block chain runs through all blocks in that order. The caller writes
// only the bytes that differ.
class PrimaryIndex {
public:
    // Reads the .px and checks its header against the table (key fields, record size, root and
    // levels in range). Throws Error(Corrupt) naming the file, Error(Unsupported) if encrypted.
    static PrimaryIndex read(File &file, const DbHeader &table);
    // The image of an empty index for a new table whose .px file is called `fileName`.
    static PrimaryIndex createNew(const DbHeader &table, const QString &fileName);

    [[nodiscard]] const QByteArray &image() const { return m_image; }
    // The index image for these level-1 entries (TableData::indexEntries()).
    // leafVersion: TableData::leafVersion() of the entries' table, remembered with the image.
    [[nodiscard]] QByteArray build(const std::vector<TableData::IndexEntry> &entries, int changeCount,
                                   quint64 leafVersion = 0) const;
    // The current image with only the change count set, when it was built for entries of this
    // leafVersion (nothing else of the index can differ then); nullopt otherwise.
    [[nodiscard]] std::optional<QByteArray> reuse(quint64 leafVersion, int changeCount) const;
    // Makes `image` (usually a result of build() or reuse()) the current one once it reached the file.
    void setImage(QByteArray image);
    // The byte ranges (header, whole blocks) in which `next` differs from the current image.
    [[nodiscard]] std::vector<std::pair<qint64, QByteArray>> changes(const QByteArray &next) const;
    // Walks the tree from the root and lists where it disagrees with the .db chain entries.
    [[nodiscard]] QStringList verify(const std::vector<TableData::IndexEntry> &expected,
                                     const QString &name) const;

private:
    struct Entry {
        QByteArrayView key; // into the table's records or this index's image
        int block;
        int count;
    };
    PrimaryIndex() = default;
    [[nodiscard]] QByteArray buildAll(const std::vector<TableData::IndexEntry> &entries,
                                      int changeCount) const;
    // Writes entries[from, from + n) into index block `block` of `image`; returns their counts' sum.
    int writeBlock(QByteArray &image, int block, const std::vector<Entry> &entries, size_t from,
                   size_t n) const;
    [[nodiscard]] int headerSize() const;
    [[nodiscard]] int blockSize() const;
    [[nodiscard]] int entrySize() const;

    QByteArray m_image;
    quint64 m_leafVersion = 0;              // of the entries m_image holds; 0 = unknown
    mutable QByteArray m_builtImage;        // the last result of build() or reuse()
    mutable quint64 m_builtLeafVersion = 0; // and the entries it was made for
    int m_keyBytes = 0;
};

} // namespace engine
