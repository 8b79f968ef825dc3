/*
 * Keeps a whole index file as one byte image and derives sizes and counts from its header. read()
 * or createNew() supplies the image. update() leaves the object as it is and returns the next
 * state with the byte ranges that differ: patch() edits just the affected blocks where the tree
 * keeps its shape, else rebuild() lays out everything anew. adopt() must then take that result
 * over, since the next update compares against the image and relies on the sums, leaf positions
 * and leaf version stored with it.
 */
#include "engine/PrimaryIndex.h"

#include "engine/ByteOrder.h"
#include "engine/DbHeader.h"
#include "engine/Error.h"
#include "engine/FieldCodec.h"
#include "engine/FileSystem.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>

namespace engine {

namespace {

namespace off {
// Positions in the file header, in bytes. They are part of the file format, and the code reads and
// writes these places directly in the image.
constexpr int RecordSize = 0x00;
constexpr int HeaderSize = 0x02;
constexpr int FileType = 0x04;
constexpr int BlockSizeKb = 0x05;
constexpr int NumRecords = 0x06;
constexpr int UsedBlocks = 0x0A;
constexpr int FileBlocks = 0x0C;
constexpr int FirstBlock = 0x0E;
constexpr int LastBlock = 0x10;
constexpr int Root = 0x1E;
constexpr int Levels = 0x20;
constexpr int NumFields = 0x21;
constexpr int Encryption1 = 0x25;
constexpr int SortOrder = 0x29;
constexpr int ChangeCount = 0x2C;
constexpr int Version = 0x39;
constexpr int MaxBlocks = 0x3A;
constexpr int Unknown49 = 0x49;
constexpr int RealHeaderSize = 0x51;
constexpr int FieldInfo = 0x58;
} // namespace off

// A block starts with three 16-bit numbers: the next block, the previous block, and the distance
// from its first entry to its last.
constexpr int kBlockHeader = 6;
// Used for new indexes; read() accepts other sizes, so code must ask blockSize().
constexpr int kPxBlockKb = 2;
constexpr int kMaxLevels = 8;

[[noreturn]] void corrupt(const QString &file, const QString &what)
{
    throw Error(Error::Category::Corrupt, QStringLiteral("%1: %2").arg(file, what));
}

} // namespace

int PrimaryIndex::headerSize() const
{
    return bytes::le16(m_image.constData() + off::HeaderSize);
}
int PrimaryIndex::blockSize() const
{
    return uchar(m_image[off::BlockSizeKb]) * 1024;
}
int PrimaryIndex::entrySize() const
{
    // Behind the key come three 16-bit numbers: the block pointed to, its record count, and a
    // zero. A 4-byte key makes 10-byte entries.
    return m_keyBytes + 6;
}

PrimaryIndex PrimaryIndex::read(File &file, const DbHeader &table)
{
    const QString &name = file.path();
    const qint64 size = file.size();
    // The fixed header fields used below all lie before FieldInfo, so this test must precede the
    // direct reads.
    if (size < off::FieldInfo)
        corrupt(name, size == 0 ? QStringLiteral("file is empty")
                                : QStringLiteral("header cut short (%1 bytes)").arg(size));
    PrimaryIndex px;
    px.m_image = file.readExactly(0, size);
    const char *b = px.m_image.constData();
    const int k = table.keyFieldCount();
    // The key consists of the table's first k fields, and its length is the sum of their stored
    // sizes. entrySize() depends on this, so it comes before the checks.
    for (int i = 0; i < k; ++i)
        px.m_keyBytes += FieldCodec::recordBytes(table.fields()[size_t(i)]);
    if (uchar(b[off::FileType]) != 1)
        corrupt(name, QStringLiteral("file type %1 is not a primary index").arg(uchar(b[off::FileType])));
    if (bytes::le32(b + off::Encryption1) != 0)
        throw Error(Error::Category::Unsupported,
                    QStringLiteral("%1: index is encrypted (password protected)").arg(name));
    const int kb = uchar(b[off::BlockSizeKb]);
    if (kb != 1 && kb != 2 && kb != 3 && kb != 4 && kb != 8 && kb != 16 && kb != 32)
        corrupt(name, QStringLiteral("block size %1 KiB is not 1, 2, 3, 4, 8, 16 or 32").arg(kb));
    // The lower limit covers the fixed fields, the upper one keeps the header inside the image
    // that was read.
    if (px.headerSize() < off::FieldInfo || px.headerSize() > size)
        corrupt(name, QStringLiteral("header size %1 out of range").arg(px.headerSize()));
    if (qint16(bytes::le16(b + off::NumFields)) != k)
        corrupt(name, QStringLiteral("index has %1 key fields, the table %2")
                          .arg(qint16(bytes::le16(b + off::NumFields)))
                          .arg(k));
    if (bytes::le16(b + off::RecordSize) != px.entrySize())
        corrupt(name, QStringLiteral("entry size %1 does not match the key size %2 + 6")
                          .arg(bytes::le16(b + off::RecordSize))
                          .arg(px.m_keyBytes));
    // Must come before the loop, which reads two bytes per key field: its type and its size.
    if (off::FieldInfo + 2 * k > px.headerSize())
        corrupt(name, QStringLiteral("key field list runs past the header"));
    for (int i = 0; i < k; ++i) {
        const FieldDef &f = table.fields()[size_t(i)];
        if (uchar(b[off::FieldInfo + 2 * i]) != uchar(f.type) ||
            uchar(b[off::FieldInfo + 2 * i + 1]) != FieldCodec::headerSizeByte(f))
            corrupt(name,
                    QStringLiteral("key field %1 differs from the table's field %2").arg(i + 1).arg(f.name));
    }
    const int fileBlocks = bytes::le16(b + off::FileBlocks);
    const int levels = uchar(b[off::Levels]);
    const int root = bytes::le16(b + off::Root);
    if (levels > kMaxLevels)
        corrupt(name, QStringLiteral("%1 index levels").arg(levels));
    // With no levels there is no tree and the root number is not looked at; a new index has root 1
    // but no blocks.
    if (levels > 0 && (root < 1 || root > fileBlocks))
        corrupt(name, QStringLiteral("root block %1 outside 1..%2").arg(root).arg(fileBlocks));
    // Computed in 64 bits: 65535 blocks of 32 KiB are 2,147,450,880 bytes, and a large header
    // would push an int over its limit. Bytes after the last declared block are tolerated.
    if (qint64(px.headerSize()) + qint64(fileBlocks) * px.blockSize() > size)
        corrupt(
            name,
            QStringLiteral("%1 blocks declared but the file ends after %2 bytes").arg(fileBlocks).arg(size));
    return px;
}

// Makes a header without blocks. The record, block and level counts stay zero from the fill, which
// stands for an empty tree until an update adds entries.
PrimaryIndex PrimaryIndex::createNew(const DbHeader &table, const QString &fileName)
{
    constexpr int tableNameBytes = 261;
    PrimaryIndex px;
    const int k = table.keyFieldCount();
    for (int i = 0; i < k; ++i)
        px.m_keyBytes += FieldCodec::recordBytes(table.fields()[size_t(i)]);
    px.m_image = QByteArray(0x800, '\0');
    char *p = px.m_image.data();
    bytes::putLe16(p + off::RecordSize, quint16(px.entrySize()));
    bytes::putLe16(p + off::HeaderSize, 0x800);
    p[off::FileType] = 1;
    p[off::BlockSizeKb] = char(kPxBlockKb);
    bytes::putLe16(p + off::Root, 1);
    bytes::putLe16(p + off::NumFields, quint16(k));
    p[off::SortOrder] = char(table.sortOrderCode());
    p[off::Version] = char(table.versionId());
    bytes::putLe32(p + off::Unknown49, 1);
    int pos = off::FieldInfo;
    for (int i = 0; i < k; ++i) {
        p[pos++] = char(table.fields()[size_t(i)].type);
        p[pos++] = char(FieldCodec::headerSizeByte(table.fields()[size_t(i)]));
    }
    // These four bytes stay zero.
    pos += 4;
    const QByteArray name = QFileInfo(fileName).fileName().toLatin1();
    // At most 260 of the 261 bytes are copied, so a zero ends even a long name.
    std::memcpy(p + pos, name.constData(), size_t(qMin<qsizetype>(name.size(), tableNameBytes - 1)));
    // The length actually used: with two key fields pos is 88 + 4 + 4 = 96, which gives 357.
    bytes::putLe16(p + off::RealHeaderSize, quint16(pos + tableNameBytes));
    return px;
}

// The blocks of a packed tree over a number of leaf entries: per level, leaves first, up to a
// level of one block (the root). Numbered from the root down: the root is block 1 and the leaves
// come last, so a new leaf block only appends. The chain follows the numbering, so readers that
// walk the chain (pxlib) meet the upper levels first.
struct PrimaryIndex::Shape {
    std::vector<int> blocks; // per level
    std::vector<int> first;  // first block number of each level
    int total = 0;

    Shape(size_t leafEntries, size_t perBlock)
    {
        // Rounds up to whole blocks and repeats with one entry per block until one block is left.
        // With 204 per block, 1000 entries need 5 leaf blocks and then 1 root. No entries give no
        // levels. perBlock must be at least 2, or the count would not shrink.
        for (size_t entries = leafEntries; entries > 0;) {
            const size_t n = (entries + perBlock - 1) / perBlock;
            blocks.push_back(int(n));
            if (n == 1)
                break;
            entries = n;
        }
        first.resize(blocks.size());
        // Numbers from the last level down: for 5 leaf blocks and a root, the root level starts at
        // 1, the leaves at 2, and total is 6.
        for (size_t level = blocks.size(); level-- > 0;) {
            first[level] = total + 1;
            total += blocks[level];
        }
    }
    [[nodiscard]] int levels() const { return int(blocks.size()); }
    // The same blocks but on the leaf level, so the numbering of what is there stays.
    [[nodiscard]] bool growsOnlyLeaves(const Shape &before) const
    {
        // Upper blocks are numbered before the leaves, so one more of them would shift every leaf.
        // With 204 per block, going from 5 to 6 leaf blocks passes, while going from 204 to 205
        // needs a second parent block and fails. The empty test guards begin() + 1.
        return blocks.size() == before.blocks.size() &&
               (blocks.empty() || std::equal(blocks.begin() + 1, blocks.end(), before.blocks.begin() + 1));
    }
};

size_t PrimaryIndex::perBlock() const
{
    // Rounded down, as an entry is not split: a 2 KiB block with 10-byte entries holds (2048 - 6)
    // / 10 = 204.
    return size_t((blockSize() - kBlockHeader) / entrySize());
}

size_t PrimaryIndex::leafEntries() const
{
    // every block but the root is one entry of the level above
    const int blocks = bytes::le16(m_image.constData() + off::FileBlocks);
    // With 6 blocks and 1005 counted entries, 5 belong to upper levels and 1000 to the leaves.
    // Without blocks the subtraction would give 1, hence the separate case.
    return blocks == 0 ? 0 : size_t(bytes::le32(m_image.constData() + off::NumRecords)) - size_t(blocks - 1);
}

QByteArray PrimaryIndex::build(const std::vector<TableData::IndexEntry> &leaf, int changeCount) const
{
    // Hands out just the bytes; the sums and leaf positions that adopt() needs are dropped, so use
    // update() to keep this object going.
    return rebuild(leaf, changeCount).image;
}

PrimaryIndex::Update PrimaryIndex::update(const TableData &data, int changeCount) const
{
    // An empty result means that patching is not possible from the current state; the partly
    // filled Update is discarded with it.
    if (auto patched = patch(data, changeCount))
        return std::move(*patched);
    Update u = rebuild(data.indexEntries(), changeCount);
    // Compares with the image still held here, so it has to run before adopt().
    u.writes = changes(u.image);
    // rebuild() sees just the entries, so the version they belong to is recorded here. The next
    // patch() needs it as its base.
    u.leafVersion = data.leafVersion();
    return u;
}

void PrimaryIndex::adopt(Update u)
{
    // An incremental update holds only the blocks that differ, so it must come from this object in
    // its present state.
    if (u.incremental) {
        // Resized first, because new blocks are copied to places past the old end.
        m_image.resize(u.size, '\0');
        std::memcpy(m_image.data(), u.header.constData(), size_t(u.header.size()));
        for (const auto &[block, bytes] : u.blocks)
            std::memcpy(m_image.data() + headerSize() + qsizetype(block - 1) * blockSize(), bytes.constData(),
                        size_t(bytes.size()));
        // Patching moves no existing leaf entry, so just the appended table blocks need a
        // position; gaps are filled with -1.
        for (const auto &[block, entry] : u.moreLeaves) {
            if (size_t(block) >= m_leafOf.size())
                m_leafOf.resize(size_t(block) + 1, -1);
            m_leafOf[size_t(block)] = entry;
        }
    } else {
        m_image = std::move(u.image);
        m_leafOf = std::move(u.leafOf);
    }
    m_sums = std::move(u.sums);
    m_leafVersion = u.leafVersion;
}

void PrimaryIndex::setCounters(char *p, size_t leafEntries, int total, int levels, int changeCount) const
{
    // The opposite of leafEntries(): each block but the root adds one entry, so 1000 leaf entries
    // in 6 blocks are stored as 1005. qMax keeps an empty tree at 0.
    bytes::putLe32(p + off::NumRecords, quint32(qint64(leafEntries) + qMax(total - 1, 0)));
    bytes::putLe16(p + off::UsedBlocks, quint16(total));
    bytes::putLe16(p + off::FileBlocks, quint16(total));
    bytes::putLe16(p + off::MaxBlocks, quint16(total));
    bytes::putLe16(p + off::FirstBlock, quint16(total > 0 ? 1 : 0));
    bytes::putLe16(p + off::LastBlock, quint16(total));
    bytes::putLe16(p + off::Root, 1);
    p[off::Levels] = char(levels);
    // One byte, so the count wraps from 255 to 0.
    p[off::ChangeCount] = char(changeCount);
}

PrimaryIndex::Update PrimaryIndex::rebuild(const std::vector<TableData::IndexEntry> &leaf,
                                           int changeCount) const
{
    const int hs = headerSize();
    const int bs = blockSize();
    const size_t n = perBlock();
    const Shape shape(leaf.size(), n);
    Update u;
    // Starts from the current header, so fields that setCounters() does not touch are carried
    // over.
    u.image = m_image.left(hs);
    u.image.resize(hs + qsizetype(shape.total) * bs, '\0');
    // Indexed by block number, which starts at 1; element 0 is unused.
    u.sums.assign(size_t(shape.total) + 1, 0);
    std::vector<Entry> entries;
    entries.reserve(leaf.size());
    for (size_t i = 0; i < leaf.size(); ++i) {
        const auto &e = leaf[i];
        entries.push_back({e.key, e.block, e.count});
        if (size_t(e.block) >= u.leafOf.size())
            u.leafOf.resize(size_t(e.block) + 1, -1);
        // Maps a table block to its position among the leaf entries, so that leafEntryOf() need
        // not search.
        u.leafOf[size_t(e.block)] = int(i);
    }
    // Writes one level per pass, leaves first. Each finished block yields an entry with its first
    // key, its number and its record sum, and these entries are the input of the level above.
    for (size_t level = 0; level < shape.blocks.size(); ++level) {
        std::vector<Entry> parents;
        for (int i = 0; i < shape.blocks[level]; ++i) {
            const int block = shape.first[level] + i;
            const size_t from = size_t(i) * n;
            char *p = u.image.data() + hs + qsizetype(block - 1) * bs;
            // The last block of a level takes what is left: with 1000 entries and 204 per block,
            // block index 4 starts at entry 816 and holds 184.
            u.sums[size_t(block)] = writeBlock(p, entries, from, qMin(n, entries.size() - from));
            parents.push_back({entries[from].key, block, int(qMin<qint64>(u.sums[size_t(block)], INT_MAX))});
        }
        entries = std::move(parents);
    }
    for (int block = 1; block <= shape.total; ++block) {
        char *b = u.image.data() + hs + qsizetype(block - 1) * bs;
        // Links the blocks in number order, with 0 as the end on both sides. writeBlock() leaves
        // these four bytes alone.
        bytes::putLe16(b, quint16(block < shape.total ? block + 1 : 0));
        bytes::putLe16(b + 2, quint16(block - 1));
    }
    setCounters(u.image.data(), leaf.size(), shape.total, shape.levels(), changeCount);
    return u;
}

void PrimaryIndex::writeEntry(char *block, int slot, QByteArrayView key, int target, qint64 count) const
{
    char *q = block + kBlockHeader + qsizetype(slot) * entrySize();
    std::memcpy(q, key.constData(), size_t(m_keyBytes));
    FieldCodec::encodeInt(q + m_keyBytes, 2, target);
    // The stored count is capped at the largest signed 16-bit number: a block above 50,000 records
    // shows 32767. The sums kept beside the image go beyond that cap.
    FieldCodec::encodeInt(q + m_keyBytes + 2, 2, qMin<qint64>(count, 32767));
    FieldCodec::encodeInt(q + m_keyBytes + 4, 2, 0);
}

qint64 PrimaryIndex::writeBlock(char *p, const std::vector<Entry> &entries, size_t from, size_t n) const
{
    // The distance to the last entry, not a count: three 10-byte entries give 20, and a single one
    // gives 0.
    bytes::putLe16(p + 4, quint16(qint16((int(n) - 1) * entrySize())));
    qint64 sum = 0;
    for (size_t j = 0; j < n; ++j) {
        const Entry &e = entries[from + j];
        writeEntry(p, int(j), e.key, e.block, e.count);
        sum += e.count;
    }
    return sum;
}

// Finds the leaf entry of a table block through m_leafOf and returns -1 unless the image agrees,
// which makes patch() give way to a rebuild.
int PrimaryIndex::leafEntryOf(int block) const
{
    if (block < 1 || size_t(block) >= m_leafOf.size() || m_leafOf[size_t(block)] < 0)
        return -1;
    const int entry = m_leafOf[size_t(block)];
    const size_t n = perBlock();
    if (size_t(entry) >= leafEntries())
        return -1;
    const Shape shape(leafEntries(), n);
    // With 204 entries per block, entry 210 is slot 6 of the second leaf block. first[0] exists
    // here because the test above ruled out an empty tree.
    const char *q = m_image.constData() + headerSize() +
                    qsizetype(shape.first[0] - 1 + int(size_t(entry) / n)) * blockSize() + kBlockHeader +
                    qsizetype(size_t(entry) % n) * entrySize();
    return FieldCodec::decodeInt(q + m_keyBytes, 2) == block ? entry : -1;
}

char *PrimaryIndex::patchedBlock(Update &u, int block) const
{
    // Copies a block out of the image when it is first asked for and returns that same copy later,
    // so edits add up in the Update while the image stays as it was. A block past the end starts
    // as zeros.
    auto it = u.blocks.find(block);
    if (it == u.blocks.end()) {
        const qsizetype at = headerSize() + qsizetype(block - 1) * blockSize();
        it = u.blocks
                 .emplace(block,
                          at < m_image.size() ? m_image.mid(at, blockSize()) : QByteArray(blockSize(), '\0'))
                 .first;
    }
    return it->second.data();
}

int PrimaryIndex::patchEntry(Update &u, const Shape &shape, size_t level, size_t index, const Entry &e) const
{
    const size_t n = perBlock();
    const int block = shape.first[level] + int(index / n);
    const int slot = int(index % n);
    char *p = patchedBlock(u, block);
    writeEntry(p, slot, e.key, e.block, e.count);
    // Raises the entry area when the slot lies behind the last entry; overwriting an earlier slot
    // leaves it. A zeroed new block already counts as holding one entry, so slot 0 needs no
    // change.
    if (qint16(bytes::le16(p + 4)) < slot * entrySize())
        bytes::putLe16(p + 4, quint16(qint16(slot * entrySize())));
    return block;
}

// Sums a block again and writes the result with its current first key into the level above. A
// block's index within its level is also the index of its entry there.
void PrimaryIndex::patchParent(Update &u, const Shape &shape, size_t level, size_t index) const
{
    const int block = shape.first[level] + int(index);
    const char *p = patchedBlock(u, block);
    const int es = entrySize();
    // Turns the stored distance back into a count: 20 with 10-byte entries gives 3.
    const int n = (qint16(bytes::le16(p + 4)) + es) / es;
    qint64 sum = 0;
    for (int j = 0; j < n; ++j) {
        const char *q = p + kBlockHeader + qsizetype(j) * es;
        // Above the leaves the stored counts may be capped, so the children's sums are used. They
        // must already be up to date, which is why patch() works from the leaves upwards.
        sum += level == 0 ? FieldCodec::decodeInt(q + m_keyBytes + 2, 2)
                          : u.sums[size_t(FieldCodec::decodeInt(q + m_keyBytes, 2))];
    }
    u.sums[size_t(block)] = sum;
    // The root has no entry above it, so the climb ends there.
    if (level + 1 < shape.blocks.size()) {
        const QByteArray key(p + kBlockHeader, m_keyBytes); // p may move when the parent is copied
        (void)patchEntry(u, shape, level + 1, index, {key, block, int(qMin<qint64>(sum, INT_MAX))});
    }
}

std::optional<PrimaryIndex::Update> PrimaryIndex::patch(const TableData &data, int changeCount) const
{
    const TableData::LeafDelta &delta = data.leafDelta();
    // The delta describes steps from one exact version. If this index stands at another one, has
    // none (0), or the delta is marked relinked, the positions kept here cannot be used.
    if (m_leafVersion == 0 || delta.base != m_leafVersion || delta.relinked)
        return std::nullopt;
    const size_t n = perBlock();
    const size_t before = leafEntries();
    const Shape old(before, n);
    const Shape shape(before + delta.appended.size(), n);
    if (!shape.growsOnlyLeaves(old))
        return std::nullopt;
    Update u;
    u.incremental = true;
    u.leafVersion = data.leafVersion();
    u.sums = m_sums;
    u.sums.resize(size_t(shape.total) + 1, 0);
    std::vector<std::set<size_t>> touched(shape.blocks.size()); // per level: blocks by index
    for (size_t i = 0; i < delta.appended.size(); ++i) {
        const auto e = data.indexEntry(delta.appended[i]);
        // New entries follow the existing leaves, so the first gets index `before`. With 1000
        // entries and 204 per block it lands in slot 184 of the fifth leaf block.
        const int block = patchEntry(u, shape, 0, before + i, {e.key, e.block, e.count});
        touched[0].insert(size_t(block - shape.first[0]));
        u.moreLeaves.emplace_back(e.block, int(before + i));
    }
    for (const int changed : delta.changed) {
        // An appended block was written above from the same table data. m_leafOf does not know it
        // yet, so looking it up here would force a needless rebuild.
        if (std::find(delta.appended.begin(), delta.appended.end(), changed) != delta.appended.end())
            continue;
        const int entry = leafEntryOf(changed);
        if (entry < 0)
            return std::nullopt;
        const auto e = data.indexEntry(changed);
        const int block = patchEntry(u, shape, 0, size_t(entry), {e.key, e.block, e.count});
        touched[0].insert(size_t(block - shape.first[0]));
    }
    for (size_t level = 0; level < touched.size(); ++level) {
        // The sets hold each block once, so many changed entries in one block cost one new sum.
        // Parents are noted during this pass and handled in the next, when all their children are
        // done.
        for (const size_t index : touched[level]) {
            patchParent(u, shape, level, index);
            if (level + 1 < touched.size())
                touched[level + 1].insert(index / n);
        }
    }
    // Starts at the old last block, whose next link was 0 and must now lead to the first new one.
    // Going from 6 to 7 blocks relinks 6 and 7; with no new block the loop does not run.
    for (int block = qMax(old.total, 1); block <= shape.total && shape.total > old.total; ++block) {
        char *p = patchedBlock(u, block);
        bytes::putLe16(p, quint16(block < shape.total ? block + 1 : 0));
        bytes::putLe16(p + 2, quint16(block - 1));
    }
    u.header = m_image.left(headerSize());
    setCounters(u.header.data(), before + delta.appended.size(), shape.total, shape.levels(), changeCount);
    u.size = headerSize() + qsizetype(shape.total) * blockSize();
    // Comes last because it compares the finished header and blocks with the image.
    u.writes = patchWrites(u);
    return u;
}

namespace {

// The range of `next` (placed at `at` in the file) that differs from `current`, if any.
void addDifference(std::vector<std::pair<qint64, QByteArray>> &out, qint64 at, QByteArrayView current,
                   const QByteArray &next)
{
    qsizetype from = 0;
    qsizetype to = next.size();
    // Blocks of equal length are trimmed at both ends: "ABCD" against "AXCD" leaves one byte at
    // offset 1. Two separate changes give one range that includes the bytes between them. With
    // unequal lengths everything is taken.
    if (current.size() == next.size()) {
        while (from < to && current[from] == next[from])
            ++from;
        while (to > from && current[to - 1] == next[to - 1])
            --to;
    }
    if (from < to)
        out.emplace_back(at + from, next.mid(from, to - from));
}

} // namespace

std::vector<std::pair<qint64, QByteArray>> PrimaryIndex::patchWrites(const Update &u) const
{
    std::vector<std::pair<qint64, QByteArray>> out;
    addDifference(out, 0, QByteArrayView(m_image).first(headerSize()), u.header);
    for (const auto &[block, bytes] : u.blocks) {
        const qsizetype at = headerSize() + qsizetype(block - 1) * blockSize();
        // A block past the end of the image is compared with an empty view, so it is written in
        // full and the file grows by whole blocks.
        const QByteArrayView current =
            at < m_image.size() ? QByteArrayView(m_image).sliced(at, blockSize()) : QByteArrayView();
        addDifference(out, at, current, bytes);
    }
    return out;
}

std::vector<std::pair<qint64, QByteArray>> PrimaryIndex::changes(const QByteArray &next) const
{
    std::vector<std::pair<qint64, QByteArray>> out;
    const qsizetype hs = headerSize();
    const qsizetype bs = blockSize();
    // Works in whole units, the header or a block, as a rebuild may shift entries throughout the
    // tree.
    if (m_image.left(hs) != next.left(hs))
        out.emplace_back(0, next.left(hs));
    for (qsizetype at = hs; at < next.size(); at += bs) {
        const QByteArray block = next.mid(at, bs);
        // Past the end of the image mid() returns nothing, so added blocks count as changed. If
        // `next` is shorter, the old tail yields no write; read() accepts such extra bytes.
        if (m_image.mid(at, bs) != block)
            out.emplace_back(at, block);
    }
    return out;
}

// Walks the tree as stored, without the cached sums and positions, and compares its leaves with
// the expected table blocks. It collects messages instead of throwing; an empty list means that no
// difference was found.
QStringList PrimaryIndex::verify(const std::vector<TableData::IndexEntry> &expected,
                                 const QString &name) const
{
    QStringList problems;
    const char *b = m_image.constData();
    const int levels = uchar(b[off::Levels]);
    const int fileBlocks = bytes::le16(b + off::FileBlocks);
    const int es = entrySize();
    std::vector<Entry> found;
    qint64 entriesSeen = 0;
    std::set<int> visited;
    // Depth-first walk; each block is visited at most once, so a looping tree ends.
    std::vector<std::pair<int, int>> stack{{bytes::le16(b + off::Root), levels}};
    if (levels == 0)
        stack.clear();
    while (!stack.empty()) {
        const auto [block, level] = stack.back();
        stack.pop_back();
        // The range test comes first, so a bad number is not entered in `visited` and no pointer
        // is formed from it.
        if (block < 1 || block > fileBlocks || !visited.insert(block).second) {
            problems
                << QStringLiteral("%1: index block %2 out of range or visited twice").arg(name).arg(block);
            continue;
        }
        const char *p = b + headerSize() + qsizetype(block - 1) * blockSize();
        const int area = qint16(bytes::le16(p + 4));
        const int n = (area + es) / es;
        // A distance of minus one entry means an empty block. With 10-byte entries, 20 gives 3
        // entries and 25 is refused as no multiple. The last test keeps the entries inside the
        // block before they are read.
        if (area < -es || (area + es) % es != 0 || kBlockHeader + n * es > blockSize()) {
            problems << QStringLiteral("%1: index block %2 has a bad entry area").arg(name).arg(block);
            continue;
        }
        std::vector<std::pair<int, int>> children;
        // Counts the entries of all levels, because the header's number does so too.
        entriesSeen += n;
        for (int j = 0; j < n; ++j) {
            const char *q = p + kBlockHeader + qsizetype(j) * es;
            const int target = int(FieldCodec::decodeInt(q + m_keyBytes, 2));
            const int count = int(FieldCodec::decodeInt(q + m_keyBytes + 2, 2));
            // Levels count down from the root, so 1 is the leaf level, whose targets are table
            // blocks. Higher up the targets are index blocks still to be visited.
            if (level == 1)
                found.push_back({QByteArrayView(q, m_keyBytes), target, count});
            else
                children.push_back({target, level - 1});
        }
        // Pushed in reverse so that the leftmost child is taken from the stack first. This puts
        // `found` in leaf order, which the comparison by position below depends on.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    if (qint64(bytes::le32(b + off::NumRecords)) != entriesSeen)
        problems << QStringLiteral("%1: header counts %2 index entries, the tree holds %3")
                        .arg(name)
                        .arg(bytes::le32(b + off::NumRecords))
                        .arg(entriesSeen);
    if (found.size() != expected.size()) {
        problems << QStringLiteral("%1: index lists %2 table blocks, the table has %3")
                        .arg(name)
                        .arg(found.size())
                        .arg(expected.size());
        // Stops here because entries are paired by position: with different lengths one list would
        // be read past its end.
        return problems;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        const auto &e = expected[i];
        if (found[i].block != e.block || found[i].count != e.count || found[i].key != e.key)
            problems
                << QStringLiteral(
                       "%1: index entry %2 (block %3, %4 records) does not match table block %5 (%6 records)")
                       .arg(name)
                       .arg(i + 1)
                       .arg(found[i].block)
                       .arg(found[i].count)
                       .arg(e.block)
                       .arg(e.count);
    }
    return problems;
}

} // namespace engine
