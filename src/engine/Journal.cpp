/*
 * Turns the original bytes of a table's files into one checksummed image on disk and puts them
 * back after an interrupted write. write() builds payload and header in memory, and parse() reads
 * the same layout back, accepting it only when both checksums match and the entries fill the
 * payload exactly. hot() looks at the first eight bytes alone, so recover() runs the full check
 * before it touches a file. The methods share only the path and the file behind it; each opens
 * that file anew.
 */
#include "engine/Journal.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/FileSystem.h"

#include <array>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr char kMagic[] = "TRMXJRN1";
// Magic, entry count, payload size, payload CRC, identity size and three file sizes add up to 52
// bytes, so the sizes start at 28 and the identity at 52.
constexpr int kFixedHeader = 8 + 4 + 8 + 4 + 4 + 3 * 8;
constexpr int kEntryHead = 1 + 8 + 4;
constexpr int kMaxIdentity = 64;

// CRC-32 (IEEE, reflected) tables for eight bytes at a time: table k gives the effect of a byte
// followed by k zero bytes.
const std::array<std::array<quint32, 256>, 8> &crcTables()
{
    static const auto tables = [] {
        std::array<std::array<quint32, 256>, 8> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // Pushes one more zero byte through the previous table's value: shift right by eight, then
        // fold the dropped low byte back in through table 0.
        for (size_t k = 1; k < t.size(); ++k) {
            for (size_t i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
        return t;
    }();
    return tables;
}

struct Parsed {
    bool valid = false;
    Journal::Sizes sizes{};
    QByteArray identity;
    std::vector<Journal::Entry> entries;
};

// Stops at the first check that fails and leaves valid false. Sizes, identity and some entries may
// be filled by then, so valid has to be tested before anything else is used.
Parsed parse(const QByteArray &data)
{
    Parsed out;
    // 56 bytes is a header with an empty identity plus its CRC; anything shorter would make the
    // fixed-offset reads below run past the data.
    if (data.size() < kFixedHeader + 4 || !data.startsWith(QByteArrayView(kMagic, 8)))
        return out;
    const char *p = data.constData();
    const quint32 count = bytes::le32(p + 8);
    const quint64 payloadSize = bytes::le64(p + 12);
    const quint32 payloadCrc = bytes::le32(p + 20);
    const quint32 idSize = bytes::le32(p + 24);
    // Checked before the header CRC, because this size decides where that CRC lies.
    if (idSize > kMaxIdentity)
        return out;
    const qsizetype headerSize = kFixedHeader + qsizetype(idSize) + 4;
    if (data.size() < headerSize ||
        Journal::crc32(QByteArrayView(p, headerSize - 4)) != bytes::le32(p + headerSize - 4))
        return out;
    // Bytes after the payload are left over from a longer earlier journal.
    if (payloadSize > quint64(data.size() - headerSize))
        return out;
    const QByteArrayView payload(p + headerSize, qsizetype(payloadSize));
    if (Journal::crc32(payload) != payloadCrc)
        return out;
    for (int i = 0; i < 3; ++i)
        out.sizes[size_t(i)] = qint64(bytes::le64(p + 28 + 8 * i));
    out.identity = QByteArray(p + kFixedHeader, idSize);
    qsizetype pos = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (pos + kEntryHead > payload.size())
            return out;
        const int role = uchar(payload[pos]);
        const qint64 offset = qint64(bytes::le64(payload.data() + pos + 1));
        const quint32 len = bytes::le32(payload.data() + pos + 9);
        pos += kEntryHead;
        // recover() uses the role as an index into three files, so 3 or more must not get through.
        // The length is compared with what is left of the payload, which cannot overflow.
        if (role > 2 || offset < 0 || qint64(len) > payload.size() - pos)
            return out;
        out.entries.push_back({Journal::Role(role), offset, QByteArray(payload.data() + pos, len)});
        pos += len;
    }
    out.valid = pos == payload.size();
    return out;
}

} // namespace

Journal::Journal(FileSystem &fs, QString path) : m_fs(fs), m_path(std::move(path)) {}

QString Journal::pathFor(const QString &dbPath)
{
    return dbPath + QStringLiteral("-journal");
}

bool Journal::hot() const
{
    if (m_fs.sizeOf(m_path) <= 0)
        return false;
    try {
        char magic[8] = {};
        auto file = m_fs.open(m_path, OpenFlag::ReadOnly);
        // A short read leaves zeros in the rest of the buffer, and those cannot equal the magic.
        return file->read(0, magic, 8) > 0 && std::memcmp(magic, kMagic, 8) == 0;
    } catch (const Error &e) {
        if (e.category() == Error::Category::NotFound)
            return false; // removed meanwhile by the last handle closing the table
        throw;
    }
}

// The inversions at entry and exit cancel between calls, so passing an earlier result as crc
// continues that checksum over the next piece of data.
quint32 Journal::crc32(QByteArrayView data, quint32 crc)
{
    const auto &t = crcTables();
    crc = ~crc;
    const char *p = data.data();
    qsizetype n = data.size();
    for (; n >= 8; p += 8, n -= 8) {
        const quint32 lo = bytes::le32(p) ^ crc;
        const quint32 hi = bytes::le32(p + 4);
        // The first of the eight bytes still has seven after it and goes through table 7, the last
        // has none and goes through table 0. The running CRC is already mixed into the first four.
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n > 0; ++p, --n)
        crc = t[0][(crc ^ uchar(*p)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Journal::write(const QByteArray &identity, const Sizes &sizes, const std::vector<Entry> &entries)
{
    QByteArray payload;
    for (const Entry &e : entries) {
        char head[kEntryHead];
        head[0] = char(e.role);
        bytes::putLe64(head + 1, quint64(e.offset));
        bytes::putLe32(head + 9, quint32(e.original.size()));
        payload.append(head, kEntryHead);
        payload.append(e.original);
    }
    // recover() cuts its identity to the same length, so longer ones still compare equal on their
    // first 64 bytes.
    const QByteArray id = identity.left(kMaxIdentity);
    QByteArray header(kFixedHeader + id.size() + 4, '\0');
    char *p = header.data();
    std::copy_n(kMagic, 8, p);
    bytes::putLe32(p + 8, quint32(entries.size()));
    bytes::putLe64(p + 12, quint64(payload.size()));
    bytes::putLe32(p + 20, crc32(payload));
    bytes::putLe32(p + 24, quint32(id.size()));
    for (int i = 0; i < 3; ++i)
        bytes::putLe64(p + 28 + 8 * i, quint64(sizes[size_t(i)]));
    std::copy_n(id.constData(), id.size(), p + kFixedHeader);
    // Has to be filled in last, since it covers every header byte before it, the payload CRC
    // included.
    bytes::putLe32(p + header.size() - 4, crc32(QByteArrayView(p, header.size() - 4)));
    std::unique_ptr<File> file;
    try {
        bool created = false;
        try {
            file = m_fs.open(m_path, OpenFlag::ReadWrite);
        } catch (const Error &e) {
            if (e.category() != Error::Category::NotFound)
                throw;
            file = m_fs.open(m_path, OpenFlag::Create);
            created = true;
        }
        // Written over the previous journal in place: the file keeps its size and allocation,
        // so syncing it costs no change of file metadata.
        file->write(0, header + payload);
        file->sync();
        // A new file's name must reach the disk as well, or a power loss could lose the journal
        // although its bytes were synced.
        if (created)
            m_fs.syncFolderOf(m_path);
    } catch (const Error &) {
        // Blanks the magic as a best effort. A second error is swallowed here so that the caller
        // gets the first one; file is null when opening failed.
        try {
            if (file)
                file->write(0, QByteArray(8, '\0'));
        } catch (const Error &) {
            // An unsynced journal is recognised as incomplete by recover().
        }
        throw;
    }
}

void Journal::commit()
{
    // Blanking the magic is the commit point: one small overwrite, synced, no metadata change.
    std::unique_ptr<File> file;
    try {
        file = m_fs.open(m_path, OpenFlag::ReadWrite);
    } catch (const Error &e) {
        if (e.category() == Error::Category::NotFound)
            return;
        throw;
    }
    // Blanking an empty file would only grow it to eight bytes.
    if (file->size() == 0)
        return;
    file->write(0, QByteArray(8, '\0'));
    file->sync();
}

bool Journal::recover(const Files &files, const QByteArray &identity)
{
    if (!hot())
        return false;
    QByteArray data;
    {
        // The inner scope ends this handle before commit() opens the file again.
        auto file = m_fs.open(m_path, OpenFlag::ReadOnly);
        data = file->readExactly(0, file->size());
    }
    const Parsed parsed = parse(data);
    if (!parsed.valid || parsed.identity != identity.left(kMaxIdentity)) {
        commit();
        return false;
    }
    for (const Entry &e : parsed.entries) {
        // Throwing here skips commit(), so the next call starts over and rewrites the entries
        // already restored with the same bytes.
        File *file = files[size_t(e.role)];
        if (!file)
            throw Error(Error::Category::Io,
                        QStringLiteral("%1: needed to undo an interrupted write, but the file is missing")
                            .arg(m_path));
        file->write(e.offset, e.original);
    }
    for (int i = 0; i < 3; ++i) {
        File *file = files[size_t(i)];
        if (file && parsed.sizes[size_t(i)] >= 0) {
            if (file->size() != parsed.sizes[size_t(i)])
                file->truncate(parsed.sizes[size_t(i)]);
            // Must come before commit(): otherwise the journal could be blank on disk while the
            // restored bytes are not there yet.
            file->sync();
        }
    }
    commit();
    return true;
}

} // namespace engine
