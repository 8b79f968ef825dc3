/*
 * Reads, builds and updates the header of a Paradox table, kept as one raw byte array. read()
 * checks the fixed part before using the sizes in it, then loads the whole header and parses the
 * variable part into fields, offsets and code page. createNew() lays out the same bytes and runs
 * the same parser over them, so both ways end in the same state. Getters and setters work on the
 * raw bytes, leaving no second copy of those numbers to keep in step; the setters change memory
 * only.
 */
#include "engine/DbHeader.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/FieldCodec.h"
#include "engine/FileSystem.h"

#include <cstring>

namespace engine {

namespace {

namespace off {
// Byte positions from the start of the file. Values wider than a byte are little-endian.
constexpr int RecordSize = 0x00;
constexpr int HeaderSize = 0x02;
constexpr int FileType = 0x04;
constexpr int BlockSizeKb = 0x05;
constexpr int NumRecords = 0x06;
constexpr int UsedBlocks = 0x0A;
constexpr int FileBlocks = 0x0C;
constexpr int FirstBlock = 0x0E;
constexpr int LastBlock = 0x10;
constexpr int NumFields = 0x21;
constexpr int KeyFields = 0x23;
constexpr int Encryption1 = 0x25;
constexpr int SortOrder = 0x29;
constexpr int ChangeCount1 = 0x2D;
constexpr int ChangeCount2 = 0x2E;
constexpr int Version = 0x39;
constexpr int MaxBlocks = 0x3A;
constexpr int Unknown3E = 0x3E;
constexpr int AutoInc = 0x49;
constexpr int FirstFree = 0x4D;
constexpr int RealHeaderSize = 0x51;
constexpr int Marker56 = 0x56;
constexpr int VersionWords = 0x58;
constexpr int Encryption2 = 0x5C;
constexpr int UpdateTime = 0x60;
constexpr int HiFieldId = 0x64;
constexpr int FieldNumbersOffset = 0x66;
constexpr int CodePageWord = 0x6A;
constexpr int Marker6C = 0x6C;
constexpr int SortOrderOffset = 0x6E;
constexpr int ChangeCount4 = 0x70;
// The fixed part ends here and the variable part begins, so this is also the smallest header size
// accepted.
constexpr int FieldInfo = 0x78;
} // namespace off

constexpr int kLevel7 = 0x0C;
// The table name fills an area of fixed width that depends on the version; a wrong width would
// shift every field name after it.
constexpr int kTableNameLevel7 = 261;
constexpr int kTableNameOlder = 79;
constexpr int kMaxHeaderSize = 0x10000;
// Found in the first encryption word of a table that is not encrypted; 0 is accepted there too,
// and the second word must then be 0.
constexpr quint32 kEncryptionMarker = 0xFF00FF00;
// Our tables use the Western European Windows driver: code page 1252.
constexpr char kLanguageDriver[] = "DBWINWE0";
constexpr int kLanguageDriverCode = 0x40;

[[noreturn]] void corrupt(const QString &file, const QString &what)
{
    throw Error(Error::Category::Corrupt, QStringLiteral("%1: %2").arg(file, what));
}

bool legalBlockSize(int kb)
{
    // 1 and 3 KiB are accepted when reading, though chooseBlockSizeKb() does not pick them.
    return kb == 1 || kb == 2 || kb == 3 || kb == 4 || kb == 8 || kb == 16 || kb == 32;
}

void checkFixedPart(const QByteArray &b, qint64 fileSize, const QString &name)
{
    // Type and version are judged before the length, so that an index or an old table gets its own
    // message even when it is short. Both bytes are present because read() refuses files under
    // 0x58 bytes.
    const int fileType = uchar(b[off::FileType]);
    const int version = uchar(b[off::Version]);
    if (fileType == 1)
        corrupt(name, QStringLiteral("is a primary index (.px), not a table"));
    if (fileType != 0 && fileType != 2)
        corrupt(name, QStringLiteral("file type %1 is not a table").arg(fileType));
    if (version == 3 || version == 4)
        throw Error(Error::Category::Unsupported,
                    QStringLiteral("%1: Paradox 3.x tables are not supported (version byte 0x%2)")
                        .arg(name)
                        .arg(version, 2, 16, QLatin1Char('0')));
    if (version < 5 || version > kLevel7)
        corrupt(name, QStringLiteral("version byte 0x%1 is not Paradox 4, 5 or 7")
                          .arg(version, 2, 16, QLatin1Char('0')));
    // Files of 0x58 to 0x77 bytes get this far; the second encryption word, at 0x5C, may already
    // lie past their end.
    if (b.size() < off::FieldInfo)
        corrupt(name, QStringLiteral("header cut short (%1 bytes)").arg(fileSize));
    const quint32 enc1 = bytes::le32(b.constData() + off::Encryption1);
    const quint32 enc2 = bytes::le32(b.constData() + off::Encryption2);
    if (enc2 != 0 || (enc1 != 0 && enc1 != kEncryptionMarker))
        throw Error(
            Error::Category::Unsupported,
            QStringLiteral("%1: table is encrypted (password protected); refusing to read it").arg(name));
    const int kb = uchar(b[off::BlockSizeKb]);
    if (!legalBlockSize(kb))
        corrupt(name, QStringLiteral("block size %1 KiB is not 1, 2, 3, 4, 8, 16 or 32").arg(kb));
    const int headerSize = bytes::le16(b.constData() + off::HeaderSize);
    if (headerSize < off::FieldInfo || headerSize > kMaxHeaderSize)
        corrupt(name, QStringLiteral("header size %1 out of range").arg(headerSize));
    // Without this, read() would ask for more bytes than the file holds.
    if (headerSize > fileSize)
        corrupt(name, QStringLiteral("header size %1 past the end of the file (%2 bytes)")
                          .arg(headerSize)
                          .arg(fileSize));
    // Read as signed, so a word of 0xFFFF becomes -1 and fails the lower bound.
    const int numFields = qint16(bytes::le16(b.constData() + off::NumFields));
    const int keyFields = qint16(bytes::le16(b.constData() + off::KeyFields));
    if (numFields < 1 || numFields > 255)
        corrupt(name, QStringLiteral("field count %1 outside 1..255").arg(numFields));
    if (keyFields < 0 || keyFields > numFields)
        corrupt(name, QStringLiteral("key field count %1 outside 0..%2").arg(keyFields).arg(numFields));
    // Type 0 is a table with a key and type 2 one without: type 0 with no key fields is refused,
    // and so is type 2 with one.
    if ((keyFields > 0) != (fileType == 0))
        corrupt(
            name,
            QStringLiteral("file type %1 does not match key field count %2").arg(fileType).arg(keyFields));
    // Each block starts with 6 bytes of its own, so a 2 KiB block leaves 2048 - 6 = 2042 bytes for
    // records.
    const int recordSize = bytes::le16(b.constData() + off::RecordSize);
    if (recordSize < 1 || recordSize > kb * 1024 - 6)
        corrupt(name, QStringLiteral("record size %1 does not fit a %2 KiB block").arg(recordSize).arg(kb));
}

// Reads NUL-terminated strings and fixed areas from the variable part, never past its end.
class Cursor {
public:
    Cursor(const QByteArray &b, int pos, QString name) : m_b(b), m_pos(pos), m_name(std::move(name)) {}
    const char *take(int n)
    {
        // The full length is checked before the position moves, so a caller may index all n bytes.
        // The pointer leads into the header array and is valid only while that stays unchanged.
        if (n < 0 || m_pos + n > m_b.size())
            corrupt(m_name,
                    QStringLiteral("header variable part runs past the header size %1").arg(m_b.size()));
        const char *p = m_b.constData() + m_pos;
        m_pos += n;
        return p;
    }
    QByteArray string()
    {
        // The search covers only the bytes left. At the very end that is 0 bytes, nothing is
        // found, and the name counts as unterminated.
        const char *start = m_b.constData() + m_pos;
        const auto *nul =
            static_cast<const char *>(std::memchr(start, 0, size_t(qMax(0, int(m_b.size()) - m_pos))));
        if (!nul)
            corrupt(m_name, QStringLiteral("unterminated name in the header"));
        const int len = int(nul - start);
        // Steps over the terminator as well, so an empty name still uses one byte.
        m_pos += len + 1;
        return QByteArray(start, len);
    }
    [[nodiscard]] int pos() const { return m_pos; }

private:
    // Held by reference: the array must outlive this object.
    const QByteArray &m_b;
    int m_pos;
    QString m_name;
};

} // namespace

DbHeader DbHeader::read(File &file)
{
    const QString &name = file.path();
    const qint64 size = file.size();
    if (size < off::VersionWords)
        corrupt(name, size == 0 ? QStringLiteral("file is empty")
                                : QStringLiteral("header cut short (%1 bytes)").arg(size));
    DbHeader h;
    // The full length is known only from the fixed part, so that is read first. The minimum lets a
    // shorter file through to checkFixedPart(), which reports it.
    h.m_raw = file.readExactly(0, qMin<qint64>(size, off::FieldInfo));
    checkFixedPart(h.m_raw, size, name);
    // headerSize() is evaluated on the bytes just read, before they are replaced. Reading from 0
    // again keeps every offset valid in the longer array.
    h.m_raw = file.readExactly(0, h.headerSize());
    h.parseVariablePart(name);
    return h;
}

void DbHeader::parseVariablePart(const QString &name)
{
    const int n = qint16(bytes::le16(m_raw.constData() + off::NumFields));
    // The areas are taken strictly in file order; even those not used must be stepped over by
    // their exact length, matching what createNew() writes.
    Cursor c(m_raw, off::FieldInfo, name);
    const char *info = c.take(2 * n);
    c.take(4 + 4 * n);
    c.take(versionId() >= kLevel7 ? kTableNameLevel7 : kTableNameOlder);
    // Kept as raw bytes for now, because the driver name that determines their code page comes
    // later in the header.
    std::vector<QByteArray> names;
    for (int i = 0; i < n; ++i)
        names.push_back(c.string());
    c.take(2 * n);
    m_languageDriver = c.string();
    m_codePage = std::make_shared<CodePage>(
        CodePage::forTable(m_languageDriver, bytes::le16(m_raw.constData() + off::CodePageWord)));

    // Offsets are running sums: fields of 4, 20 and 8 bytes start at 0, 4 and 24, and the total of
    // 32 must equal the stored record size.
    int offset = 0;
    m_fields.clear();
    m_offsets.clear();
    for (int i = 0; i < n; ++i) {
        FieldDef f = FieldCodec::fromHeader(uchar(info[2 * i]), uchar(info[2 * i + 1]),
                                            QStringLiteral("%1: field %2").arg(name).arg(i + 1));
        f.name = m_codePage->decode(names[size_t(i)]);
        m_offsets.push_back(offset);
        offset += FieldCodec::recordBytes(f);
        m_fields.push_back(std::move(f));
    }
    // With a different sum the offsets would cut records in the wrong places.
    if (offset != recordSize())
        corrupt(name, QStringLiteral("record size %1 differs from the sum of the field sizes (%2)")
                          .arg(recordSize())
                          .arg(offset));
    for (int i = 0; i < keyFieldCount(); ++i) {
        if (FieldCodec::isBlob(m_fields[size_t(i)].type))
            corrupt(name, QStringLiteral("key field %1 is a blob field").arg(m_fields[size_t(i)].name));
    }
}

int DbHeader::chooseBlockSizeKb(int recordSize)
{
    // Takes the smallest block that holds eight records. For 300 bytes, 2042 / 300 = 6 is too few,
    // while 4090 / 300 = 13 settles on 4 KiB. recordSize must not be 0.
    for (const int kb : {2, 4, 8, 16, 32}) {
        if ((kb * 1024 - 6) / recordSize >= 8)
            return kb;
    }
    // Records of 4096 bytes or more do not fit eight times even here and get the largest block.
    return 32;
}

DbHeader DbHeader::createNew(const std::vector<FieldDef> &fields, int keyFieldCount, int blockSizeKb,
                             const QString &tableName)
{
    DbHeader h;
    // Serves to encode the names; parseVariablePart() replaces it at the end.
    h.m_codePage = std::make_shared<CodePage>();
    const int n = int(fields.size());
    std::vector<QByteArray> names;
    int recordSize = 0;
    int namesBytes = 0;
    for (const FieldDef &f : fields) {
        QByteArray encoded;
        (void)h.m_codePage->encode(f.name, encoded);
        namesBytes += int(encoded.size()) + 1;
        names.push_back(encoded);
        recordSize += FieldCodec::recordBytes(f);
    }
    // This sum must list the same areas in the same order as the writes further down, or the
    // stored offsets would miss their targets.
    const int fieldNumbersAt = off::FieldInfo + 2 * n + 4 + 4 * n + kTableNameLevel7 + namesBytes;
    const int sortOrderAt = fieldNumbersAt + 2 * n;
    // sizeof counts the terminating NUL, which string() needs to find the end of the driver name.
    const int realSize = sortOrderAt + int(sizeof kLanguageDriver);
    // Rounds up to a multiple of 2048: 2048 stays, 2049 becomes 4096.
    const int headerSize = (realSize + 0x7FF) / 0x800 * 0x800;

    QByteArray &b = h.m_raw;
    // The zeros do part of the work: record and block counts, the second encryption word, the name
    // terminators and the areas skipped below are not written again.
    b = QByteArray(headerSize, '\0');
    char *p = b.data();
    bytes::putLe16(p + off::RecordSize, quint16(recordSize));
    bytes::putLe16(p + off::HeaderSize, quint16(headerSize));
    p[off::FileType] = char(keyFieldCount > 0 ? 0 : 2);
    p[off::BlockSizeKb] = char(blockSizeKb);
    bytes::putLe16(p + off::NumFields, quint16(n));
    bytes::putLe16(p + off::KeyFields, quint16(keyFieldCount));
    bytes::putLe32(p + off::Encryption1, kEncryptionMarker);
    p[off::SortOrder] = char(kLanguageDriverCode);
    p[off::ChangeCount1] = 2;
    p[off::ChangeCount2] = 1;
    p[off::Version] = char(kLevel7);
    p[off::Unknown3E] = 0x1F;
    p[off::Unknown3E + 1] = 0x0F;
    bytes::putLe16(p + off::RealHeaderSize, quint16(realSize));
    p[off::Marker56] = 0x20;
    bytes::putLe16(p + off::VersionWords, 0x010C);
    bytes::putLe16(p + off::VersionWords + 2, 0x010C);
    bytes::putLe16(p + off::HiFieldId, quint16(n + 1));
    // Stored offsets count from VersionWords at 0x58, not from the start of the file: a list at
    // 0x200 is stored as 0x1A8.
    bytes::putLe16(p + off::FieldNumbersOffset, quint16(fieldNumbersAt - off::VersionWords));
    bytes::putLe16(p + off::CodePageWord, 1252);
    p[off::Marker6C] = 1;
    p[off::Marker6C + 1] = 1;
    bytes::putLe16(p + off::SortOrderOffset, quint16(sortOrderAt - off::VersionWords));

    int pos = off::FieldInfo;
    for (const FieldDef &f : fields) {
        p[pos++] = char(f.type);
        p[pos++] = char(FieldCodec::headerSizeByte(f));
    }
    pos += 4 + 4 * n;
    QByteArray encodedTable;
    (void)h.m_codePage->encode(tableName, encodedTable);
    // At most 260 of the 261 bytes are copied, so a zero always ends the name.
    std::memcpy(p + pos, encodedTable.constData(),
                size_t(qMin<qsizetype>(encodedTable.size(), kTableNameLevel7 - 1)));
    pos += kTableNameLevel7;
    for (const QByteArray &name : names) {
        std::memcpy(p + pos, name.constData(), size_t(name.size()));
        // The extra byte is the zero left as terminator.
        pos += int(name.size()) + 1;
    }
    for (int i = 0; i < n; ++i, pos += 2)
        bytes::putLe16(p + pos, quint16(i + 1));
    std::memcpy(p + pos, kLanguageDriver, sizeof kLanguageDriver);
    // Parsing the finished bytes fills the fields and offsets and rejects a blob in the key.
    // checkFixedPart() is not run here, so counts, record size and block size must already be in
    // range.
    h.parseVariablePart(tableName);
    return h;
}

// The getters decode the raw bytes on each call, so they show a setter's change at once. They need
// only the fixed part, which is why read() can use headerSize() early.
int DbHeader::recordSize() const
{
    return bytes::le16(m_raw.constData() + off::RecordSize);
}
int DbHeader::headerSize() const
{
    return bytes::le16(m_raw.constData() + off::HeaderSize);
}
int DbHeader::blockSize() const
{
    return uchar(m_raw[off::BlockSizeKb]) * 1024;
}
int DbHeader::versionId() const
{
    return uchar(m_raw[off::Version]);
}
int DbHeader::keyFieldCount() const
{
    return qint16(bytes::le16(m_raw.constData() + off::KeyFields));
}
bool DbHeader::keyed() const
{
    return keyFieldCount() > 0;
}
int DbHeader::sortOrderCode() const
{
    return uchar(m_raw[off::SortOrder]);
}
quint32 DbHeader::numRecords() const
{
    return bytes::le32(m_raw.constData() + off::NumRecords);
}
int DbHeader::usedBlocks() const
{
    return bytes::le16(m_raw.constData() + off::UsedBlocks);
}
int DbHeader::fileBlocks() const
{
    return bytes::le16(m_raw.constData() + off::FileBlocks);
}
int DbHeader::firstBlock() const
{
    return bytes::le16(m_raw.constData() + off::FirstBlock);
}
int DbHeader::lastBlock() const
{
    return bytes::le16(m_raw.constData() + off::LastBlock);
}
quint32 DbHeader::autoIncrement() const
{
    return bytes::le32(m_raw.constData() + off::AutoInc);
}
int DbHeader::firstFreeBlock() const
{
    return bytes::le16(m_raw.constData() + off::FirstFree);
}
int DbHeader::changeCount1() const
{
    return uchar(m_raw[off::ChangeCount1]);
}

void DbHeader::setNumRecords(quint32 n)
{
    bytes::putLe32(m_raw.data() + off::NumRecords, n);
}

void DbHeader::setBlocks(int used, int inFile, int first, int last, int firstFree)
{
    // Each value is stored in 16 bits and must fit. The file's block count goes into two words,
    // which are kept equal here.
    char *p = m_raw.data();
    bytes::putLe16(p + off::UsedBlocks, quint16(used));
    bytes::putLe16(p + off::FileBlocks, quint16(inFile));
    bytes::putLe16(p + off::MaxBlocks, quint16(inFile));
    bytes::putLe16(p + off::FirstBlock, quint16(first));
    bytes::putLe16(p + off::LastBlock, quint16(last));
    bytes::putLe16(p + off::FirstFree, quint16(firstFree));
}

void DbHeader::setAutoIncrement(quint32 value)
{
    bytes::putLe32(m_raw.data() + off::AutoInc, value);
}

void DbHeader::touch(quint32 unixTime)
{
    char *p = m_raw.data();
    // Read as unsigned, since a signed 0xFF would count as -1 and the wrap below would not happen.
    // The sequence runs 254, 255, 2, 3.
    int count = uchar(p[off::ChangeCount1]) + 1;
    if (count > 255)
        count = 2; // stays >= 2, the value other engines want before trusting the index
    p[off::ChangeCount1] = char(count);
    if (versionId() >= 5) {
        bytes::putLe32(p + off::UpdateTime, unixTime);
        // This counter is a full word and, unlike the byte above, goes from 65535 back to 0.
        bytes::putLe16(p + off::ChangeCount4, quint16(bytes::le16(p + off::ChangeCount4) + 1));
    }
}

} // namespace engine
