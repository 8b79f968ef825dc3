#include "engine/PrimaryIndex.h"

#include "engine/ByteOrder.h"
#include "engine/DbHeader.h"
#include "engine/Error.h"
#include "engine/FieldCodec.h"
#include "engine/FileSystem.h"

#include <QFileInfo>

#include <cstring>
#include <set>

namespace engine {

namespace {

namespace off {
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

constexpr int kBlockHeader = 6;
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
    return m_keyBytes + 6;
}

PrimaryIndex PrimaryIndex::read(File &file, const DbHeader &table)
{
    const QString &name = file.path();
    const qint64 size = file.size();
    if (size < off::FieldInfo)
        corrupt(name, size == 0 ? QStringLiteral("file is empty")
                                : QStringLiteral("header cut short (%1 bytes)").arg(size));
    PrimaryIndex px;
    px.m_image = file.readExactly(0, size);
    const char *b = px.m_image.constData();
    const int k = table.keyFieldCount();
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
    if (levels > 0 && (root < 1 || root > fileBlocks))
        corrupt(name, QStringLiteral("root block %1 outside 1..%2").arg(root).arg(fileBlocks));
    if (qint64(px.headerSize()) + qint64(fileBlocks) * px.blockSize() > size)
        corrupt(
            name,
            QStringLiteral("%1 blocks declared but the file ends after %2 bytes").arg(fileBlocks).arg(size));
    return px;
}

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
    pos += 4;
    const QByteArray name = QFileInfo(fileName).fileName().toLatin1();
    std::memcpy(p + pos, name.constData(), size_t(qMin<qsizetype>(name.size(), tableNameBytes - 1)));
    bytes::putLe16(p + off::RealHeaderSize, quint16(pos + tableNameBytes));
    return px;
}

void PrimaryIndex::setImage(QByteArray image)
{
    m_leafVersion = image.isSharedWith(m_builtImage) ? m_builtLeafVersion : 0;
    m_image = std::move(image);
}

std::optional<QByteArray> PrimaryIndex::reuse(quint64 leafVersion, int changeCount) const
{
    if (m_leafVersion == 0 || leafVersion != m_leafVersion || m_image.size() <= off::ChangeCount)
        return std::nullopt;
    QByteArray image = m_image;
    image[off::ChangeCount] = char(changeCount);
    m_builtImage = image;
    m_builtLeafVersion = leafVersion;
    return image;
}

QByteArray PrimaryIndex::build(const std::vector<TableData::IndexEntry> &leaf, int changeCount,
                               quint64 leafVersion) const
{
    QByteArray image = buildAll(leaf, changeCount);
    m_builtImage = image;
    m_builtLeafVersion = leafVersion;
    return image;
}

QByteArray PrimaryIndex::buildAll(const std::vector<TableData::IndexEntry> &leaf, int changeCount) const
{
    const int hs = headerSize();
    const int bs = blockSize();
    const int es = entrySize();
    const size_t perBlock = size_t((bs - kBlockHeader) / es);
    // Blocks per level, leaves first, up to a level of one block (the root).
    std::vector<int> blocksPerLevel;
    for (size_t entries = leaf.size(); entries > 0;) {
        const size_t blocks = (entries + perBlock - 1) / perBlock;
        blocksPerLevel.push_back(int(blocks));
        if (blocks == 1)
            break;
        entries = blocks;
    }
    // Numbering from the root down: the root is block 1 and the leaves come last, so a new leaf
    // block only appends. The chain follows the numbering, so readers that walk the chain (pxlib)
    // meet the upper levels first.
    std::vector<int> firstBlockOfLevel(blocksPerLevel.size());
    int total = 0;
    for (size_t level = blocksPerLevel.size(); level-- > 0;) {
        firstBlockOfLevel[level] = total + 1;
        total += blocksPerLevel[level];
    }
    QByteArray image = m_image.left(hs);
    image.resize(hs + qsizetype(total) * bs, '\0');
    std::vector<Entry> entries;
    entries.reserve(leaf.size());
    for (const auto &e : leaf)
        entries.push_back({e.key, e.block, e.count});
    for (size_t level = 0; level < blocksPerLevel.size(); ++level) {
        std::vector<Entry> parents;
        for (int i = 0; i < blocksPerLevel[level]; ++i) {
            const int block = firstBlockOfLevel[level] + i;
            const size_t from = size_t(i) * perBlock;
            const size_t n = qMin(perBlock, entries.size() - from);
            parents.push_back({entries[from].key, block, writeBlock(image, block, entries, from, n)});
        }
        entries = std::move(parents);
    }
    for (int block = 1; block <= total; ++block) {
        char *b = image.data() + hs + qsizetype(block - 1) * bs;
        bytes::putLe16(b, quint16(block < total ? block + 1 : 0));
        bytes::putLe16(b + 2, quint16(block - 1));
    }
    char *p = image.data();
    // every block but the root is one entry of the level above
    bytes::putLe32(p + off::NumRecords, quint32(qint64(leaf.size()) + qMax(total - 1, 0)));
    bytes::putLe16(p + off::UsedBlocks, quint16(total));
    bytes::putLe16(p + off::FileBlocks, quint16(total));
    bytes::putLe16(p + off::MaxBlocks, quint16(total));
    bytes::putLe16(p + off::FirstBlock, quint16(total > 0 ? 1 : 0));
    bytes::putLe16(p + off::LastBlock, quint16(total));
    bytes::putLe16(p + off::Root, 1);
    p[off::Levels] = char(blocksPerLevel.size());
    p[off::ChangeCount] = char(changeCount);
    return image;
}

int PrimaryIndex::writeBlock(QByteArray &image, int block, const std::vector<Entry> &entries, size_t from,
                             size_t n) const
{
    char *p = image.data() + headerSize() + qsizetype(block - 1) * blockSize();
    const int es = entrySize();
    bytes::putLe16(p + 4, quint16(qint16((int(n) - 1) * es)));
    int sum = 0;
    for (size_t j = 0; j < n; ++j) {
        const Entry &e = entries[from + j];
        char *q = p + kBlockHeader + qsizetype(j) * es;
        std::memcpy(q, e.key.constData(), size_t(m_keyBytes));
        FieldCodec::encodeInt(q + m_keyBytes, 2, e.block);
        FieldCodec::encodeInt(q + m_keyBytes + 2, 2, qMin(e.count, 32767));
        FieldCodec::encodeInt(q + m_keyBytes + 4, 2, 0);
        sum += e.count;
    }
    return sum;
}

std::vector<std::pair<qint64, QByteArray>> PrimaryIndex::changes(const QByteArray &next) const
{
    std::vector<std::pair<qint64, QByteArray>> out;
    const qsizetype hs = headerSize();
    const qsizetype bs = blockSize();
    if (m_image.left(hs) != next.left(hs))
        out.emplace_back(0, next.left(hs));
    for (qsizetype at = hs; at < next.size(); at += bs) {
        const QByteArray block = next.mid(at, bs);
        if (m_image.mid(at, bs) != block)
            out.emplace_back(at, block);
    }
    return out;
}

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
        if (block < 1 || block > fileBlocks || !visited.insert(block).second) {
            problems
                << QStringLiteral("%1: index block %2 out of range or visited twice").arg(name).arg(block);
            continue;
        }
        const char *p = b + headerSize() + qsizetype(block - 1) * blockSize();
        const int area = qint16(bytes::le16(p + 4));
        const int n = (area + es) / es;
        if (area < -es || (area + es) % es != 0 || kBlockHeader + n * es > blockSize()) {
            problems << QStringLiteral("%1: index block %2 has a bad entry area").arg(name).arg(block);
            continue;
        }
        std::vector<std::pair<int, int>> children;
        entriesSeen += n;
        for (int j = 0; j < n; ++j) {
            const char *q = p + kBlockHeader + qsizetype(j) * es;
            const int target = int(FieldCodec::decodeInt(q + m_keyBytes, 2));
            const int count = int(FieldCodec::decodeInt(q + m_keyBytes + 2, 2));
            if (level == 1)
                found.push_back({QByteArrayView(q, m_keyBytes), target, count});
            else
                children.push_back({target, level - 1});
        }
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
