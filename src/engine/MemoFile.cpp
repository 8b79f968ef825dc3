/*
 * Reads, stores and frees blobs in the chunked .mb file. view() follows a record's trailer
 * straight to the bytes, while store() and release() work through a Transaction and a map of
 * blocks that scan() builds on first use. takeSpace() hands out chunks from that map or at the end
 * of the file, storeLarge() and storeSmall() fill them, and mergeFree() joins what release() gives
 * back. The map has to agree with the file, so forget() must be called whenever the two may
 * differ; the next store or release that needs the .mb then scans again.
 */
#include "engine/MemoFile.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/FileSystem.h"
#include "engine/Transaction.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr int kChunk = 4096;
constexpr int kUnit = 16;
constexpr int kSlots = 64;
constexpr int kSlotTable = 12;
// The slot table ends at 12 + 64 * 5 = 332; the next multiple of 16 is 336, which is unit 21.
constexpr int kFirstDataUnit = 0x15; // 0x150 / 16
constexpr int kUnitsPerChunk = kChunk / kUnit;
constexpr int kSmallLimit = 2048;
constexpr int kLargeHeader = 9;
constexpr int kGraphicPrefix = 8;
constexpr quint32 kSingleBlob = 0xFF;
// The chunk count is a u16 in the block head, so no block, free or used, may be longer.
constexpr int kMaxChunks = 0xFFFF;

struct Trailer {
    // Blocks start at multiples of 4096, which leaves the low byte free for the index: slot 5 of
    // the block at 0x3000 is 0x3005.
    quint32 place; // offset | index
    quint32 length;
    quint16 mod;
};

Trailer trailerOf(const char *field, int leader)
{
    const char *t = field + leader;
    return {bytes::le32(t), bytes::le32(t + 4), bytes::le16(t + 8)};
}

void putTrailer(char *field, int leader, const Trailer &t)
{
    char *p = field + leader;
    bytes::putLe32(p, t.place);
    bytes::putLe32(p + 4, t.length);
    bytes::putLe16(p + 8, t.mod);
}

// units counts the last, partly filled unit too, and last is the number of bytes used in it: 35
// bytes give units 3 and last 3.
struct Slot {
    int unit;
    int units;
    quint16 mod;
    int last;
};

Slot slotAt(const char *block, int index)
{
    const char *s = block + kSlotTable + 5 * index;
    // Unit numbers go up to 255; without uchar those from 128 up would turn negative where char is
    // signed.
    return {uchar(s[0]), uchar(s[1]), bytes::le16(s + 2), uchar(s[4])};
}

} // namespace

MemoFile::MemoFile(QString path) : m_path(std::move(path)) {}

void MemoFile::corrupt(const QString &what) const
{
    throw Error(Error::Category::Corrupt, QStringLiteral("%1: %2").arg(m_path, what));
}

QByteArray MemoFile::newFileImage()
{
    QByteArray b(kChunk, '\0');
    char *p = b.data();
    bytes::putLe16(p + 1, 1);
    // The modification counter starts at 1, so the first blob stored gets number 2.
    bytes::putLe16(p + 3, 1);
    const char marker[] = {char(0x82), char(0x73), char(0x02), char(0x00), char(0x29)};
    std::memcpy(p + 5, marker, sizeof marker);
    bytes::putLe16(p + 0x0B, 0x1000);
    bytes::putLe16(p + 0x0D, 0x1000);
    p[0x10] = 0x10;
    bytes::putLe16(p + 0x11, 0x0040);
    bytes::putLe16(p + 0x13, 0x0800);
    bytes::putLe16(p + 0x29, 0x02A1);
    return b;
}

void MemoFile::checkHeader(File &file)
{
    const qint64 size = file.size();
    if (size < 3)
        throw Error(Error::Category::Corrupt,
                    QStringLiteral("%1: memo file is empty or cut short").arg(file.path()));
    const QByteArray head = file.readExactly(0, 3);
    if (head[0] != 0)
        throw Error(
            Error::Category::Corrupt,
            QStringLiteral("%1: not a memo file (first block type %2)").arg(file.path()).arg(uchar(head[0])));
}

bool MemoFile::usesMemoFile(const char *field, int leader)
{
    const Trailer t = trailerOf(field, leader);
    return t.length > quint32(leader) && t.length != 0;
}

QByteArrayView MemoFile::view(File *file, const char *field, int leader, FieldType type,
                              QByteArray &scratch) const
{
    const Trailer t = trailerOf(field, leader);
    if (t.length == 0)
        return {};
    if (t.length <= quint32(leader))
        return QByteArrayView(field, qsizetype(t.length));
    if (!file)
        corrupt(QStringLiteral("memo file missing"));
    const qint64 size = file->size();
    const qint64 offset = t.place & ~quint32(0xFF);
    const quint32 index = t.place & 0xFF;
    // Chunk 0 is the header, so no blob starts below 4096. A whole chunk must fit in the file,
    // which keeps the reads of the block head and slot table inside it.
    if (offset < kChunk || offset % kChunk != 0 || offset + kChunk > size)
        corrupt(QStringLiteral("blob pointer 0x%1 outside the file (%2 bytes)").arg(offset, 0, 16).arg(size));
    if (qint64(t.length) > size)
        corrupt(QStringLiteral("blob length %1 larger than the file").arg(t.length));
    QByteArrayView data;
    if (index == kSingleBlob) {
        // The head gets a buffer of its own, because the returned view may point into scratch.
        QByteArray headScratch;
        const QByteArrayView head = file->readView(offset, kLargeHeader, headScratch);
        const int chunks = bytes::le16(head.constData() + 1);
        if (uchar(head[0]) != 2)
            corrupt(QStringLiteral("block at 0x%1 has type %2, expected a single-blob block")
                        .arg(offset, 0, 16)
                        .arg(uchar(head[0])));
        if (bytes::le32(head.constData() + 3) != t.length)
            corrupt(QStringLiteral("block at 0x%1 holds %2 bytes, the record expects %3")
                        .arg(offset, 0, 16)
                        .arg(bytes::le32(head.constData() + 3))
                        .arg(t.length));
        // The 9-byte head counts towards the space: 4087 bytes fit one chunk, 4088 need two.
        if (qint64(chunks) * kChunk < qint64(t.length) + kLargeHeader ||
            offset + qint64(chunks) * kChunk > size)
            corrupt(QStringLiteral("block at 0x%1 is too short for its blob").arg(offset, 0, 16));
        data = file->readView(offset + kLargeHeader, t.length, scratch);
    } else if (index < kSlots) {
        const QByteArrayView block = file->readView(offset, kChunk, scratch);
        if (uchar(block[0]) != 3)
            corrupt(QStringLiteral("block at 0x%1 has type %2, expected a sub-allocated block")
                        .arg(offset, 0, 16)
                        .arg(uchar(block[0])));
        const Slot s = slotAt(block.constData(), int(index));
        const qint64 len = qint64(s.units - 1) * kUnit + s.last;
        // Units below 21 would point into the slot table. The exact length match also catches a
        // trailer whose slot now holds a blob of another size.
        if (s.unit < kFirstDataUnit || s.units < 1 || s.last < 1 || s.last > kUnit ||
            len != qint64(t.length) || qint64(s.unit) * kUnit + len > kChunk)
            corrupt(QStringLiteral("slot %1 of block 0x%2 does not hold the expected %3 bytes")
                        .arg(index)
                        .arg(offset, 0, 16)
                        .arg(t.length));
        data = block.sliced(qsizetype(s.unit) * kUnit, len);
    } else {
        corrupt(QStringLiteral("blob slot index %1 out of range").arg(index));
    }
    // Drops the prefix that store() put in front; the trailer's length still includes it.
    if (type == FieldType::Graphic && data.size() >= kGraphicPrefix)
        data = data.sliced(kGraphicPrefix);
    return data;
}

void MemoFile::forget()
{
    m_scanned = false;
    m_blocks.clear();
}

// Counts the unused slots and finds the longest run of unused units, so that storeSmall() can
// choose a block without reading each one.
void MemoFile::measure(const QByteArray &block, Block &info)
{
    std::vector<std::pair<int, int>> used;
    info.freeSlots = 0;
    for (int i = 0; i < kSlots; ++i) {
        const Slot s = slotAt(block.constData(), i);
        if (s.unit == 0)
            ++info.freeSlots;
        else
            used.emplace_back(s.unit, s.unit + s.units);
    }
    std::sort(used.begin(), used.end());
    int at = kFirstDataUnit;
    info.largestGap = 0;
    // Sweeps the ranges in order of their start, with at as the first unit behind all seen so far;
    // qMax keeps it from moving back when ranges overlap. With units 21 to 23 and 30 to 39 in use,
    // the gaps are 6 and, after the loop, 216.
    for (const auto &[from, to] : used) {
        info.largestGap = qMax(info.largestGap, from - at);
        at = qMax(at, to);
    }
    info.largestGap = qMax(info.largestGap, kUnitsPerChunk - at);
}

// Hops from block to block by their chunk counts and notes each one in the map. Blocks of type 3
// are the only ones read whole, because their free space shows only in the slot table.
void MemoFile::scan(Transaction &tx)
{
    if (m_scanned)
        return;
    m_blocks.clear();
    m_size = tx.size(Journal::Mb);
    if (m_size < kChunk || tx.read(Journal::Mb, 0, 1)[0] != 0)
        corrupt(QStringLiteral("not a memo file"));
    qint64 offset = kChunk;
    qint64 freeStart = -1;
    while (offset + kChunk <= m_size) {
        const QByteArray head = tx.read(Journal::Mb, offset, 3);
        Block b;
        b.type = uchar(head[0]);
        b.chunks = bytes::le16(head.constData() + 1);
        // A count of zero must be refused, since the loop would then never advance.
        if ((b.type != 2 && b.type != 3 && b.type != 4) || b.chunks < 1 || (b.type == 3 && b.chunks != 1) ||
            offset + qint64(b.chunks) * kChunk > m_size)
            corrupt(QStringLiteral("block at 0x%1 has type %2 and %3 chunks")
                        .arg(offset, 0, 16)
                        .arg(b.type)
                        .arg(b.chunks));
        if (b.type == 3)
            measure(tx.read(Journal::Mb, offset, kChunk), b);
        if (b.type == 4 && freeStart >= 0 && m_blocks[freeStart].chunks + b.chunks <= kMaxChunks) {
            m_blocks[freeStart].chunks += b.chunks; // neighbouring free blocks count as one
        } else {
            m_blocks[offset] = b;
            // Remembers the free block that a following free one may join; a block in use ends the
            // run.
            freeStart = b.type == 4 ? offset : -1;
        }
        offset += qint64(b.chunks) * kChunk;
    }
    // A tail shorter than a chunk is left out, so blocks added at the end stay aligned to 4096.
    m_size = offset;
    m_scanned = true;
}

// Takes the first free block that is long enough, else space at the end. The range returned is no
// longer in the map: the caller must write a block there and enter it in m_blocks.
qint64 MemoFile::takeSpace(Transaction &tx, int chunks)
{
    for (auto &[offset, b] : m_blocks) {
        if (b.type != 4 || b.chunks < chunks)
            continue;
        // Copied, because the erase below destroys the key that offset refers to.
        const qint64 at = offset;
        // The rest needs a head of its own on disk, or a later scan would find no block there.
        // Taking 2 chunks from a free block of 5 at 0x1000 leaves 3 at 0x3000.
        if (b.chunks > chunks) {
            Block rest{4, b.chunks - chunks, 0, 0};
            QByteArray head(3, '\0');
            head[0] = 4;
            bytes::putLe16(head.data() + 1, quint16(rest.chunks));
            tx.write(Journal::Mb, at + qint64(chunks) * kChunk, head);
            m_blocks[at + qint64(chunks) * kChunk] = rest;
        }
        m_blocks.erase(at);
        return at;
    }
    qint64 at = m_size;
    if (!m_blocks.empty()) {
        const auto last = std::prev(m_blocks.end());
        if (last->second.type == 4 && last->first + qint64(last->second.chunks) * kChunk == m_size) {
            at = last->first; // a free block at the end grows into the new space
            m_blocks.erase(last);
        }
    }
    m_size = at + qint64(chunks) * kChunk;
    // Keeps block offsets within the trailer's 32 bits. m_size has already moved at this point, so
    // forget() is needed before the object is used again.
    if (m_size > qint64(0xFFFFFF00))
        throw Error(Error::Category::Constraint, QStringLiteral("%1: memo file is full").arg(m_path));
    return at;
}

quint16 MemoFile::nextModNumber(Transaction &tx)
{
    QByteArray counter = tx.read(Journal::Mb, 3, 2);
    quint16 mod = quint16(bytes::le16(counter.constData()) + 1);
    // After 65535 the counter goes on at 1; number 0 is what store() writes for blobs kept in the
    // record.
    if (mod == 0)
        mod = 1;
    bytes::putLe16(counter.data(), mod);
    tx.write(Journal::Mb, 3, counter);
    return mod;
}

quint32 MemoFile::storeLarge(Transaction &tx, QByteArrayView data, quint16 mod)
{
    const qint64 needed = data.size() + kLargeHeader;
    // Rounds up: 5000 bytes plus the head are 5009, which takes 2 chunks.
    const int chunks = int((needed + kChunk - 1) / kChunk);
    if (chunks > kMaxChunks)
        throw Error(Error::Category::Constraint,
                    QStringLiteral("blob of %1 bytes is too large").arg(data.size()));
    const qint64 at = takeSpace(tx, chunks);
    // The block is written whole and zero-padded, so nothing of the space's earlier contents stays
    // behind the blob.
    QByteArray block(qsizetype(chunks) * kChunk, '\0');
    block[0] = 2;
    bytes::putLe16(block.data() + 1, quint16(chunks));
    bytes::putLe32(block.data() + 3, quint32(data.size()));
    bytes::putLe16(block.data() + 7, mod);
    std::memcpy(block.data() + kLargeHeader, data.data(), size_t(data.size()));
    tx.write(Journal::Mb, at, block);
    m_blocks[at] = Block{2, chunks, 0, 0};
    return quint32(at) | kSingleBlob;
}

// Expects 1 to 2048 bytes, at most 128 units, which a new block with its 235 data units can take.
quint32 MemoFile::storeSmall(Transaction &tx, QByteArrayView data, quint16 mod)
{
    const int units = int((data.size() + kUnit - 1) / kUnit);
    qint64 at = -1;
    for (auto &[offset, b] : m_blocks) {
        // Both conditions are needed: a block can have room but no slot left, or slots but no gap
        // long enough in one piece.
        if (b.type == 3 && b.freeSlots > 0 && b.largestGap >= units) {
            at = offset;
            break;
        }
    }
    QByteArray block;
    if (at < 0) {
        at = takeSpace(tx, 1);
        block = QByteArray(kChunk, '\0');
        block[0] = 3;
        bytes::putLe16(block.data() + 1, 1);
    } else {
        block = tx.read(Journal::Mb, at, kChunk);
    }
    // first gap that fits
    std::vector<std::pair<int, int>> used;
    int slot = -1;
    // Counting down makes the highest free slot win, so the first blob of a new block gets slot
    // 63.
    for (int i = kSlots - 1; i >= 0; --i) {
        const Slot s = slotAt(block.constData(), i);
        if (s.unit != 0)
            used.emplace_back(s.unit, s.unit + s.units);
        else if (slot < 0)
            slot = i;
    }
    std::sort(used.begin(), used.end());
    int unit = kFirstDataUnit;
    // The same sweep as in measure(), stopped at the first gap that is long enough. If none of the
    // gaps between blobs fits, unit ends up behind the last one.
    for (const auto &[from, to] : used) {
        if (from - unit >= units)
            break;
        unit = qMax(unit, to);
    }
    // Holds as long as the map matches the file, since the block was chosen by the slots and gap
    // that measure() found in it.
    Q_ASSERT(slot >= 0 && unit + units <= kUnitsPerChunk);
    std::memcpy(block.data() + qsizetype(unit) * kUnit, data.data(), size_t(data.size()));
    char *s = block.data() + kSlotTable + 5 * slot;
    s[0] = char(unit);
    s[1] = char(units);
    bytes::putLe16(s + 2, mod);
    // A full last unit is written as 16, not 0: 48 bytes give 16 and 35 give 3. view() rejects a 0
    // here.
    s[4] = char(data.size() % kUnit == 0 ? kUnit : data.size() % kUnit);
    tx.write(Journal::Mb, at, block);
    Block info{3, 1, 0, 0};
    // Measured again from the new contents, so that the next search sees the slot and units just
    // taken.
    measure(block, info);
    m_blocks[at] = info;
    return quint32(at) | quint32(slot);
}

// data must not point into out, which is cleared before data is copied. An empty blob ends there,
// with leader and trailer all zero.
void MemoFile::store(Transaction &tx, QByteArrayView data, int leader, FieldType type, char *out)
{
    std::memset(out, 0, size_t(leader) + 10);
    if (data.isEmpty())
        return;
    QByteArray stored = data.toByteArray();
    if (type == FieldType::Graphic) {
        QByteArray prefix(kGraphicPrefix, '\0');
        prefix[0] = 1;
        prefix[3] = 1;
        // Holds the length without the prefix, while the trailer and the block count it: 100 bytes
        // of graphic are stored as 108.
        bytes::putLe32(prefix.data() + 4, quint32(data.size()));
        stored.prepend(prefix);
    }
    // The leader is copied from data and not from stored, so it never contains the graphic prefix.
    std::memcpy(out, data.data(), size_t(qMin<qsizetype>(leader, data.size())));
    if (stored.size() <= leader && type != FieldType::Graphic) {
        putTrailer(out, leader, {0, quint32(stored.size()), 0});
        return;
    }
    // Comes before the counter is changed, because scan() also checks that the file starts with a
    // header block.
    scan(tx);
    const quint16 mod = nextModNumber(tx);
    const quint32 place =
        stored.size() > kSmallLimit ? storeLarge(tx, stored, mod) : storeSmall(tx, stored, mod);
    putTrailer(out, leader, {place, quint32(stored.size()), mod});
}

// Joins the block after it first, then the one before. The second step may erase it, so the caller
// must not use the iterator afterwards.
void MemoFile::mergeFree(std::map<qint64, Block>::iterator it)
{
    // Neighbouring free blocks count as one; the headers on disk are rewritten when the space
    // is handed out again.
    const auto next = std::next(it);
    // Blocks are joined only when they touch and their sum still fits the u16 count; otherwise
    // both stay as separate entries.
    if (next != m_blocks.end() && next->second.type == 4 &&
        it->first + qint64(it->second.chunks) * kChunk == next->first &&
        it->second.chunks + next->second.chunks <= kMaxChunks) {
        it->second.chunks += next->second.chunks;
        m_blocks.erase(next);
    }
    if (it != m_blocks.begin()) {
        const auto prev = std::prev(it);
        if (prev->second.type == 4 && prev->first + qint64(prev->second.chunks) * kChunk == it->first &&
            prev->second.chunks + it->second.chunks <= kMaxChunks) {
            prev->second.chunks += it->second.chunks;
            m_blocks.erase(it);
        }
    }
}

// field must still hold the old trailer, so a caller that overwrites the record in place has to
// keep a copy of it for this call.
void MemoFile::release(Transaction &tx, const char *field, int leader)
{
    if (!usesMemoFile(field, leader))
        return;
    scan(tx);
    const Trailer t = trailerOf(field, leader);
    const qint64 offset = t.place & ~quint32(0xFF);
    const quint32 index = t.place & 0xFF;
    const auto it = m_blocks.find(offset);
    if (it == m_blocks.end())
        return; // nothing we know of; leave the file alone
    // The index and the type of the block must agree; when they do not, nothing is changed.
    if (index == kSingleBlob && it->second.type == 2) {
        QByteArray head(3, '\0');
        head[0] = 4;
        bytes::putLe16(head.data() + 1, quint16(it->second.chunks));
        // Rewriting the three-byte head is enough to free the block; the blob's old bytes stay
        // until the space is used again.
        tx.write(Journal::Mb, offset, head);
        it->second.type = 4;
        mergeFree(it);
    } else if (index < kSlots && it->second.type == 3) {
        QByteArray block = tx.read(Journal::Mb, offset, kChunk);
        const Slot s = slotAt(block.constData(), int(index));
        if (s.unit == 0)
            return;
        std::memset(block.data() + qsizetype(s.unit) * kUnit, 0, size_t(s.units) * kUnit);
        std::memset(block.data() + kSlotTable + 5 * index, 0, 5);
        // Has to follow the clearing of the slot, so that its units count as a gap again.
        measure(block, it->second);
        // With the last blob gone the chunk becomes a free block, which can then serve large blobs
        // too.
        if (it->second.freeSlots == kSlots) {
            block = QByteArray(kChunk, '\0');
            block[0] = 4;
            bytes::putLe16(block.data() + 1, 1);
            it->second = Block{4, 1, 0, 0};
        }
        tx.write(Journal::Mb, offset, block);
        // Left to the end, because mergeFree() may erase the entry that is still read here.
        if (it->second.type == 4)
            mergeFree(it);
    }
}

} // namespace engine
