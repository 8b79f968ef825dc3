/*
 * Holds the data blocks of one table as a single byte buffer with a parallel list of record ids
 * per block, and edits both in step. Loading walks the block chain, checks it and fills the ids,
 * the map from id to place and the counters; a lookup then turns an id into a block and slot, from
 * which the record's address is computed. Inserting and removing shift records within a block,
 * split or free blocks and relink the chain, marking blocks dirty and noting in the delta what an
 * index must follow. To save, call prepareWrite(), write the blocks it names, then clearDirty().
 */
#include "engine/TableData.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/FieldCodec.h"
#include "engine/FileSystem.h"
#include "engine/LargeBuffer.h"

#include <atomic>
#include <cstring>

namespace engine {

namespace {

constexpr int kBlockHeader = 6;
// Links are 16-bit words in which 0 means no block, so 65535 is the highest block number a link
// can hold.
constexpr int kMaxBlocks = 65535;

[[noreturn]] void corrupt(const QString &file, const QString &what)
{
    throw Error(Error::Category::Corrupt, QStringLiteral("%1: %2").arg(file, what));
}

} // namespace

// The increment comes before the return, so the first version is 1 and 0 stays free to mean "not
// known". The counter is atomic because tables on different threads draw from it.
quint64 TableData::nextLeafVersion()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

TableData::TableData(DbHeader header) : m_header(std::move(header)) {}

TableData TableData::load(File &file, RecordId &nextId)
{
    TableData d;
    d.m_header = DbHeader::read(file);
    const DbHeader &h = d.m_header;
    const QString &name = file.path();
    const qint64 size = file.size();
    d.m_fileBlocks = h.fileBlocks();
    const qint64 declared = qint64(d.m_fileBlocks) * h.blockSize();
    // With 3 blocks of 2048 bytes, 6144 bytes are declared: 4097 present bytes pass as a short
    // last block, while 4096 mean that a whole block is missing and the load fails.
    const qint64 dataBytes = qMin(declared, size - h.headerSize());
    // Only the last block may be short (seen in level-4 files); never allocate what is not there.
    if (d.m_fileBlocks > 0 && dataBytes <= declared - h.blockSize())
        corrupt(name, QStringLiteral("header declares %1 blocks but the file ends after %2 bytes")
                          .arg(d.m_fileBlocks)
                          .arg(size));
    if (size - h.headerSize() > declared)
        d.m_problems << QStringLiteral("%1: %2 bytes after the last block")
                            .arg(name)
                            .arg(size - h.headerSize() - declared);
    // Can stay uninitialized because the read and the memset below together write every byte.
    d.m_blocks = QByteArray(declared, Qt::Uninitialized);
    adviseLargeBuffer(d.m_blocks.data(), d.m_blocks.size());
    // Negative only for a table without blocks whose file ends before the header size; the clamp
    // keeps the memset offset valid.
    const qint64 present = qMax<qint64>(dataBytes, 0);
    if (present > 0 && file.read(h.headerSize(), d.m_blocks.data(), present) != present)
        corrupt(name, QStringLiteral("file changed while it was read"));
    std::memset(d.m_blocks.data() + present, 0, size_t(declared - present)); // a short last block

    d.m_ids.resize(size_t(d.m_fileBlocks));
    // Passes the bytes really read, not the declared size, so that records claimed in the
    // zero-filled tail of a short block are rejected.
    d.loadChain(name, qMax<qint64>(dataBytes, 0), nextId);
    return d;
}

// Follows the next links from the header's first block and collects ids, places and counts. Damage
// that makes records unreadable or ambiguous throws; a wrong back link or header counter is only
// noted as a problem, and the values counted here are the ones kept.
void TableData::loadChain(const QString &name, qint64 dataBytes, RecordId &nextId)
{
    const int rs = m_header.recordSize();
    const int cap = capacity();
    // One element more than there are blocks, so that block numbers, which start at 1, index it
    // directly.
    std::vector<bool> inChain(size_t(m_fileBlocks) + 1, false);
    // The header's count is only a hint; the blocks present bound what it may reserve.
    m_blockOf.reserve(qsizetype(qMin<qint64>(m_header.numRecords(), qint64(m_fileBlocks) * cap)));
    int block = m_header.firstBlock();
    int previous = 0;
    if (block != 0 && m_fileBlocks == 0)
        corrupt(name, QStringLiteral("first block %1 but the file has no blocks").arg(block));
    while (block != 0) {
        if (block < 1 || block > m_fileBlocks)
            corrupt(name, QStringLiteral("block link %1 outside 1..%2 (after block %3)")
                              .arg(block)
                              .arg(m_fileBlocks)
                              .arg(previous));
        if (inChain[size_t(block)])
            corrupt(name, QStringLiteral("block chain loops back to block %1").arg(block));
        inChain[size_t(block)] = true;
        // Read as signed because an empty block stores minus the record size.
        const qint16 area = qint16(bytes::le16(blockPtr(block) + 4));
        // With 2048-byte blocks and 100-byte records cap is 20, so the area runs from -100 (empty)
        // to 1900 (full) in steps of 100; 1900 gives (1900 + 100) / 100 = 20 records.
        if (area < -rs || area > (cap - 1) * rs || (area + rs) % rs != 0)
            corrupt(
                name,
                QStringLiteral(
                    "block %1: record area size %2 is not a multiple of the record size %3 within the block")
                    .arg(block)
                    .arg(area)
                    .arg(rs));
        const int count = (area + rs) / rs;
        // Offset just past the block's last record, counted from the start of the first data block
        // like dataBytes, not from the start of the file.
        const qint64 end = qint64(block - 1) * m_header.blockSize() + kBlockHeader + qint64(count) * rs;
        if (end > dataBytes)
            corrupt(name, QStringLiteral("block %1 lies past the end of the file").arg(block));
        if (prev(block) != previous)
            m_problems << QStringLiteral("%1: block %2 links back to %3 instead of %4")
                              .arg(name)
                              .arg(block)
                              .arg(prev(block))
                              .arg(previous);
        auto &blockIds = m_ids[size_t(block - 1)];
        blockIds.reserve(size_t(count));
        for (int slot = 0; slot < count; ++slot) {
            // Counted ids advance the caller's nextId, so tables loaded later with the same
            // counter get different ones.
            const RecordId id = idIsKey() ? keyId(record({block, slot})) : nextId++;
            const bool fresh = m_blockOf.set(id, {block, slot});
            // keyId() gives 0 for a blank key, so the first test catches blank and negative keys.
            // A repeated key would leave two records sharing one entry in the id map.
            if (idIsKey() && (id <= 0 || !fresh))
                corrupt(name, QStringLiteral("block %1 record %2: key %3 is blank or repeated")
                                  .arg(block)
                                  .arg(slot + 1)
                                  .arg(id));
            blockIds.push_back(id);
            m_maxId = qMax(m_maxId, id);
        }
        m_count += count;
        ++m_used;
        m_last = block;
        m_order.push_back(block);
        previous = block;
        block = next(block);
    }
    m_first = m_header.firstBlock();
    m_orderValid = true; // walking the chain again costs a cache miss per block
    if (m_last != m_header.lastBlock())
        m_problems << QStringLiteral("%1: header names block %2 as last, the chain ends at %3")
                          .arg(name)
                          .arg(m_header.lastBlock())
                          .arg(m_last);
    if (m_count != qint64(m_header.numRecords()))
        m_problems << QStringLiteral("%1: header counts %2 records, the blocks hold %3")
                          .arg(name)
                          .arg(m_header.numRecords())
                          .arg(m_count);
    if (m_used != m_header.usedBlocks())
        m_problems << QStringLiteral("%1: header counts %2 blocks in use, the chain has %3")
                          .arg(name)
                          .arg(m_header.usedBlocks())
                          .arg(m_used);
    loadFreeList(name, inChain);
}

// Checks the whole free list before using any of it. A broken list costs no records, so it is only
// reported; with the head at 0, allocateBlock() extends the file instead.
void TableData::loadFreeList(const QString &name, const std::vector<bool> &inChain)
{
    // Starts from the chain's blocks, so a free list that runs into a block in use counts as
    // broken. Otherwise allocateBlock() would zero live records.
    std::vector<bool> seen(inChain);
    int block = m_header.firstFreeBlock();
    while (block != 0) {
        if (block < 1 || block > m_fileBlocks || seen[size_t(block)]) {
            m_problems << QStringLiteral(
                              "%1: free block list is broken at block %2; free blocks are not reused")
                              .arg(name)
                              .arg(block);
            m_freeHead = 0;
            return;
        }
        seen[size_t(block)] = true;
        block = next(block);
    }
    m_freeHead = m_header.firstFreeBlock();
}

// True when the id is the value of the key itself, as with a single Autoinc key field. The field
// count is tested first, so front() is not reached without a key field.
bool TableData::idIsKey() const
{
    return m_header.keyFieldCount() == 1 && m_header.fields().front().type == FieldType::AutoInc;
}

// Key fields are the first fields of a record, so the sum is also the length of the prefix that
// memcmp compares: key fields of 4 and 10 bytes give 14.
int TableData::keyBytes() const
{
    int n = 0;
    for (int i = 0; i < m_header.keyFieldCount(); ++i)
        n += FieldCodec::recordBytes(m_header.fields()[size_t(i)]);
    return n;
}

RecordId TableData::keyId(const char *record) const
{
    return bytes::allZero(record, 4) ? 0 : FieldCodec::decodeInt(record, 4);
}

std::vector<RecordId> TableData::recordIds() const
{
    std::vector<RecordId> ids;
    ids.reserve(size_t(m_count));
    for (const int b : order()) {
        const auto &blockIds = m_ids[size_t(b - 1)];
        ids.insert(ids.end(), blockIds.begin(), blockIds.end());
    }
    return ids;
}

std::vector<int> TableData::chain() const
{
    return order();
}

// Rebuilds the cached chain order from the next links when a link change has made it stale. The
// reference follows later changes, so do not change the chain while iterating over it. Being const
// does not make it read-only: concurrent callers need a lock.
const std::vector<int> &TableData::order() const
{
    if (!m_orderValid) {
        m_order.clear();
        m_order.reserve(size_t(m_used));
        for (int b = m_first; b != 0; b = next(b))
            m_order.push_back(b);
        m_orderValid = true;
    }
    return m_order;
}

std::optional<TableData::Location> TableData::findIn(int block, RecordId id) const
{
    if (block < 1 || size_t(block) > m_ids.size())
        return std::nullopt;
    const auto &ids = m_ids[size_t(block - 1)];
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        if (ids[slot] == id)
            return Location{block, int(slot)};
    }
    return std::nullopt;
}

// Tries the remembered place, then the id map, then a scan of the block the map names. Every
// candidate is compared with the block's id list, which is why inserts and removals need not reset
// the remembered place.
std::optional<TableData::Location> TableData::locate(RecordId id) const
{
    // The fields of one record are read one after the other, and records often in table order:
    // the place found last and the one after it are checked first, then the block of the id.
    if (m_lastFound >= 1 && size_t(m_lastFound) <= m_ids.size()) {
        const auto &ids = m_ids[size_t(m_lastFound - 1)];
        // After a hit in slot 5 this looks at slots 5 and 6, which covers rereading a record and
        // stepping to the next one without a map lookup.
        for (int slot = m_lastSlot; slot <= m_lastSlot + 1 && size_t(slot) < ids.size(); ++slot) {
            if (ids[size_t(slot)] == id)
                return remember(Location{m_lastFound, slot});
        }
    }
    const std::optional<BlockOfId::Place> place = m_blockOf.find(id);
    if (!place)
        return std::nullopt;
    // The place is checked against the block's ids before it is trusted.
    if (place->block >= 1 && size_t(place->block) <= m_ids.size()) {
        const auto &ids = m_ids[size_t(place->block - 1)];
        if (size_t(place->slot) < ids.size() && ids[size_t(place->slot)] == id)
            return remember(Location{place->block, place->slot});
    }
    // If the mapped slot holds another id, the record may still be elsewhere in the same block.
    const auto at = findIn(place->block, id);
    return at ? std::optional(remember(*at)) : std::nullopt;
}

// Call this after the block's id list has been edited, since it copies the slots from there into
// the map.
void TableData::placeFrom(int block, int slot)
{
    const auto &ids = m_ids[size_t(block - 1)];
    for (size_t s = size_t(slot); s < ids.size(); ++s)
        m_blockOf.set(ids[s], {block, int(s)});
}

TableData::Location TableData::remember(Location at) const
{
    m_lastFound = at.block;
    m_lastSlot = at.slot;
    return at;
}

// Block 3, slot 2 with 2048-byte blocks and 100-byte records lies at 2 * 2048 + 6 + 200 = 4302.
// Nothing is range checked, and the pointer goes stale when allocateBlock() grows the buffer.
const char *TableData::record(Location at) const
{
    return blockPtr(at.block) + kBlockHeader + qsizetype(at.slot) * m_header.recordSize();
}

// Counts the id list, not the area word in the block, so code that edits the list must also call
// setCount() to keep the stored bytes in agreement.
int TableData::blockCount(int block) const
{
    return int(m_ids[size_t(block - 1)].size());
}

char *TableData::blockPtr(int block)
{
    return m_blocks.data() + qsizetype(block - 1) * m_header.blockSize();
}

const char *TableData::blockPtr(int block) const
{
    return m_blocks.constData() + qsizetype(block - 1) * m_header.blockSize();
}

int TableData::next(int block) const
{
    return bytes::le16(blockPtr(block));
}
int TableData::prev(int block) const
{
    return bytes::le16(blockPtr(block) + 2);
}

// Writes both links at once; a caller that changes one passes the current value of the other. The
// cached order becomes invalid here, and linkAfter() restores it for a plain append.
void TableData::setLinks(int block, int nextBlock, int prevBlock)
{
    bytes::putLe16(blockPtr(block), quint16(nextBlock));
    bytes::putLe16(blockPtr(block) + 2, quint16(prevBlock));
    m_dirty.insert(block);
    m_orderValid = false;
    touchLeaf();
}

// Stores the count less one: with 100-byte records, 0 records are written as -100, 1 as 0 and 3 as
// 200. The id list is left to the caller.
void TableData::setCount(int block, int count)
{
    bytes::putLe16(blockPtr(block) + 4, quint16(qint16((count - 1) * m_header.recordSize())));
    m_dirty.insert(block);
    touchEntry(block);
}

// Skips only immediate repeats, so touching blocks 4, 4, 7, 4 records 4, 7, 4.
void TableData::touchEntry(int block)
{
    touchLeaf();
    if (m_delta.changed.empty() || m_delta.changed.back() != block)
        m_delta.changed.push_back(block);
}

void TableData::clearDirty()
{
    m_dirty.clear();
    m_delta = LeafDelta{m_leafVersion, {}, {}, false};
}

int TableData::capacity() const
{
    return (m_header.blockSize() - kBlockHeader) / m_header.recordSize();
}

// Takes the head of the free list or, if that is empty, adds a block at the end of the file image.
// The block comes back empty and outside the chain; the caller links it. A full table throws
// before anything has changed.
int TableData::allocateBlock()
{
    int block = m_freeHead;
    if (block != 0) {
        // Must be read before the memset below wipes the link.
        m_freeHead = next(block);
    } else {
        if (m_fileBlocks >= kMaxBlocks)
            throw Error(Error::Category::Constraint,
                        QStringLiteral("table is full (%1 blocks)").arg(kMaxBlocks));
        block = ++m_fileBlocks;
        m_blocks.resize(qsizetype(m_fileBlocks) * m_header.blockSize(), '\0');
        m_ids.resize(size_t(m_fileBlocks));
    }
    std::memset(blockPtr(block), 0, size_t(m_header.blockSize()));
    // A zeroed area word would mean one record, so the count of 0 has to be written explicitly.
    setCount(block, 0);
    ++m_used;
    return block;
}

// The block must already be out of the chain and its id list empty: its links are overwritten here
// to make it the new head of the free list. The file image does not shrink.
void TableData::freeBlock(int block)
{
    std::memset(blockPtr(block), 0, size_t(m_header.blockSize()));
    setLinks(block, m_freeHead, 0);
    setCount(block, 0);
    m_freeHead = block;
    --m_used;
}

void TableData::unlink(int block)
{
    m_orderValid = false;
    m_delta.relinked = true;
    touchLeaf();
    // Removing 5 from the chain 2, 5, 7 makes 2 point on to 7 and 7 back to 2. Removing the only
    // block leaves m_first and m_last at 0.
    const int p = prev(block);
    const int n = next(block);
    if (p != 0)
        setLinks(p, n, prev(p));
    else
        m_first = n;
    if (n != 0)
        setLinks(n, next(n), p);
    else
        m_last = p;
}

void TableData::linkAfter(int block, int after)
{
    // Appending to the chain keeps the known order valid; anything else rebuilds it.
    const bool atEnd = after != 0 && after == m_last;
    const bool appending = m_orderValid && atEnd;
    if (atEnd)
        m_delta.appended.push_back(block);
    else
        m_delta.relinked = true;
    relink(block, after);
    if (appending) {
        m_order.push_back(block);
        m_orderValid = true;
    }
}

// An `after` of 0 makes the block the whole chain, so it may be passed only while the chain is
// empty.
void TableData::relink(int block, int after)
{
    m_orderValid = false;
    if (after == 0) {
        setLinks(block, 0, 0);
        m_first = m_last = block;
        return;
    }
    // Read first, because the link from `after` is about to point to the new block.
    const int n = next(after);
    setLinks(block, n, after);
    setLinks(after, block, prev(after));
    if (n != 0)
        setLinks(n, next(n), block);
    else
        m_last = block;
}

// Finds the block and slot for a new record without changing anything; block 0 means that the
// chain is empty. The slot may lie just past the last record of a full block, which insert()
// resolves. Keys are compared as raw bytes, so the table's key order is the byte order of the
// encoded fields.
TableData::Location TableData::insertPosition(const QByteArray &bytes) const
{
    if (m_last == 0)
        return {};
    if (!m_header.keyed())
        return {m_last, blockCount(m_last)};
    const int kb = keyBytes();
    const int lastCount = blockCount(m_last);
    if (lastCount > 0 && std::memcmp(record({m_last, lastCount - 1}), bytes.constData(), size_t(kb)) < 0)
        return {m_last, lastCount}; // the usual case: a new highest key
    // Picks the last block that does not start above the new key. With first keys 10, 20 and 30,
    // key 25 goes to the second block and key 5 stays with the first; key 20 reaches the second
    // block too, where the search finds the duplicate.
    int target = m_first;
    for (int b = next(m_first); b != 0; b = next(b)) {
        if (blockCount(b) > 0 && std::memcmp(record({b, 0}), bytes.constData(), size_t(kb)) > 0)
            break;
        target = b;
    }
    // Among keys 10, 20, 30 the search for 25 looks at 20 (lo becomes 2), then at 30 (hi becomes
    // 2) and ends with slot 2.
    int lo = 0;
    int hi = blockCount(target);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = std::memcmp(record({target, mid}), bytes.constData(), size_t(kb));
        if (c == 0)
            throw Error(Error::Category::Constraint, QStringLiteral("key violation: the key exists already"));
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {target, lo};
}

// Moves record bytes only; ids, places, counts and dirty marks are the caller's job. Slot 0 on
// either side may change a block's first key, hence the touched entries. Within one block the
// ranges overlap, which memmove allows.
void TableData::moveRecords(int from, int fromSlot, int to, int toSlot, int n)
{
    if (fromSlot == 0)
        touchEntry(from);
    if (toSlot == 0)
        touchEntry(to);
    touchLeaf();
    const int rs = m_header.recordSize();
    std::memmove(blockPtr(to) + kBlockHeader + qsizetype(toSlot) * rs,
                 blockPtr(from) + kBlockHeader + qsizetype(fromSlot) * rs, size_t(n) * size_t(rs));
}

// A duplicate key or a full table throws before any change, because the position is searched and a
// block allocated first.
void TableData::insert(const QByteArray &bytes, RecordId id)
{
    Location at = insertPosition(bytes);
    if (at.block == 0) {
        at.block = allocateBlock();
        linkAfter(at.block, 0);
    } else if (blockCount(at.block) == capacity()) {
        const int fresh = allocateBlock();
        linkAfter(fresh, at.block);
        const int count = blockCount(at.block);
        if (at.slot < count || next(fresh) != 0) {
            // Not an append at the very end: split half and half; the new record then goes to
            // whichever half holds its place.
            const int keep = (count + 1) / 2;
            moveRecords(at.block, keep, fresh, 0, count - keep);
            // Taken only after allocateBlock(), which may resize m_ids and would leave earlier
            // references dangling.
            auto &ids = m_ids[size_t(at.block - 1)];
            auto &moved = m_ids[size_t(fresh - 1)];
            moved.assign(ids.begin() + keep, ids.end());
            ids.resize(size_t(keep));
            placeFrom(fresh, 0);
            std::memset(blockPtr(at.block) + kBlockHeader + qsizetype(keep) * m_header.recordSize(), 0,
                        size_t(count - keep) * size_t(m_header.recordSize()));
            setCount(at.block, keep);
            setCount(fresh, count - keep);
            if (at.slot > keep)
                at = {fresh, at.slot - keep};
        } else {
            // The old block stays full and the record starts the new one, so records added in
            // ascending order pack the blocks instead of leaving them half empty.
            at = {fresh, 0};
        }
    }
    insertAt(at, bytes, id);
}

// The block must have room for one more record. The id goes into the list before placeFrom() and
// setCount(), since the first reads that list and the second must match it.
void TableData::insertAt(Location at, const QByteArray &bytes, RecordId id)
{
    auto &ids = m_ids[size_t(at.block - 1)];
    const int count = int(ids.size());
    moveRecords(at.block, at.slot, at.block, at.slot + 1, count - at.slot);
    std::memcpy(blockPtr(at.block) + kBlockHeader + qsizetype(at.slot) * m_header.recordSize(),
                bytes.constData(), size_t(m_header.recordSize()));
    ids.insert(ids.begin() + at.slot, id);
    placeFrom(at.block, at.slot);
    setCount(at.block, count + 1);
    ++m_count;
    m_maxId = qMax(m_maxId, id);
}

void TableData::replace(RecordId id, const QByteArray &bytes)
{
    const auto at = locate(id);
    // The id must be in the table; Q_ASSERT checks this in debug builds only.
    Q_ASSERT(at);
    char *target = blockPtr(at->block) + kBlockHeader + qsizetype(at->slot) * m_header.recordSize();
    if (at->slot == 0 && std::memcmp(target, bytes.constData(), size_t(keyBytes())) != 0)
        touchEntry(at->block); // the block's first key is an index entry
    std::memcpy(target, bytes.constData(), size_t(m_header.recordSize()));
    m_dirty.insert(at->block);
}

// Closes the gap in the block and, when its last record goes, takes a block out of the chain.
// m_maxId is not lowered, so it can exceed the ids still present.
void TableData::remove(RecordId id)
{
    const auto at = locate(id);
    Q_ASSERT(at);
    auto &ids = m_ids[size_t(at->block - 1)];
    const int count = int(ids.size());
    const int rs = m_header.recordSize();
    moveRecords(at->block, at->slot + 1, at->block, at->slot, count - at->slot - 1);
    // The slot freed at the end still holds a copy of the last record, or the removed one itself.
    std::memset(blockPtr(at->block) + kBlockHeader + qsizetype(count - 1) * rs, 0, size_t(rs));
    ids.erase(ids.begin() + at->slot);
    m_blockOf.remove(id);
    placeFrom(at->block, at->slot);
    setCount(at->block, count - 1);
    --m_count;
    if (count > 1)
        return;
    const int block = at->block;
    const int n = next(block);
    // With the chain 3, 5, 8, emptying 3 moves the records of 5 into it and frees 5, leaving 3, 8.
    if (block == m_first && n != 0) {
        // The first block stays; the records of the second move into it and that block goes.
        const int moving = blockCount(n);
        moveRecords(n, 0, block, 0, moving);
        auto &movedIds = m_ids[size_t(n - 1)];
        ids = std::move(movedIds);
        // A moved-from vector has unspecified contents, and blockCount() must give 0 for the freed
        // block.
        movedIds.clear();
        placeFrom(block, 0);
        setCount(block, moving);
        unlink(n);
        freeBlock(n);
        return;
    }
    unlink(block);
    freeBlock(block);
}

// Rewrites the id lists in chain order and rebuilds the map and m_maxId from them. Ids that are
// keys are refused, since they have to match the record bytes.
bool TableData::adoptIds(const std::vector<RecordId> &ids)
{
    if (idIsKey() || qint64(ids.size()) != m_count)
        return false;
    m_blockOf.clear();
    m_maxId = 0;
    size_t next = 0;
    for (int b = m_first; b != 0; b = this->next(b)) {
        for (RecordId &id : m_ids[size_t(b - 1)]) {
            id = ids[next++];
            m_maxId = qMax(m_maxId, id);
        }
        placeFrom(b, 0);
    }
    return true;
}

std::vector<TableData::IndexEntry> TableData::indexEntries() const
{
    std::vector<IndexEntry> entries;
    const auto &blocks = order();
    entries.reserve(blocks.size());
    if (idIsKey())
        m_keys.resize(qsizetype(blocks.size()) * 4);
    for (size_t i = 0; i < blocks.size(); ++i)
        entries.push_back(entryOf(blocks[i], idIsKey() ? m_keys.data() + 4 * i : nullptr));
    return entries;
}

TableData::IndexEntry TableData::indexEntry(int block) const
{
    return entryOf(block, m_oneKey.data());
}

// idKey is a 4-byte buffer for the encoded id and may be null when ids are not keys. Otherwise the
// view points straight at the first record, or at a shared blank key for an empty block.
TableData::IndexEntry TableData::entryOf(int block, char *idKey) const
{
    const int count = blockCount(block);
    if (count > 0 && idIsKey()) {
        // The key is the id: no need to touch the block (a cache miss per block in a walk).
        FieldCodec::encodeInt(idKey, 4, m_ids[size_t(block - 1)].front());
        return {QByteArrayView(idKey, 4), block, count};
    }
    const int kb = keyBytes();
    if (count == 0 && m_blankKey.size() != kb)
        m_blankKey = QByteArray(kb, '\0');
    return {QByteArrayView(count > 0 ? record({block, 0}) : m_blankKey.constData(), kb), block, count};
}

// The block numbers come out ascending because m_dirty is a std::set. The set is not cleared here,
// so the blocks stay marked until clearDirty(). The header bytes change on each call and have to
// be written as well.
std::vector<int> TableData::prepareWrite(quint32 unixTime)
{
    m_header.setNumRecords(quint32(m_count));
    m_header.setBlocks(m_used, m_fileBlocks, m_first, m_last, m_freeHead);
    m_header.touch(unixTime);
    return {m_dirty.begin(), m_dirty.end()};
}

// Returns a deep copy of the full block, which later changes to the table do not affect.
QByteArray TableData::blockBytes(int block) const
{
    return QByteArray(blockPtr(block), m_header.blockSize());
}

} // namespace engine
