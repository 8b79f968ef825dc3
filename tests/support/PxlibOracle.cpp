/*
 * Reads and writes Paradox tables through pxlib, giving the tests a second implementation to
 * compare the engine with. Reading opens the .db, optionally attaches its .px after checking that
 * pxlib can cope with it, and turns every record into engine values; writing goes the other way
 * and creates the .mb and .px where the fields and key call for them. A small owner class holds
 * each pxlib document and turns its error codes into exceptions. Field bytes are found by adding
 * up stored lengths, so reader and writer must agree on them, and blank values are zero bytes in
 * both directions.
 */
#include "support/PxlibOracle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

// pxlib's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using engine::FieldType;

namespace testsupport {

namespace {

// Days between 0001-01-01 (Paradox day 1) and the Julian day number origin.
constexpr qint64 julianOffset = 1721425;
// Paradox keeps a timestamp as a double of milliseconds, so this factor separates the day from the
// time of day.
constexpr double msPerDay = 86400000.0;

// Owns one pxlib document and collects the library's error messages.
class PxDoc {
public:
    // The object's own address goes to pxlib as the handler's data, so it must stay in place for
    // the document's whole life. That, and the single PX_delete, is why copying is disabled.
    PxDoc() : m_doc(PX_new3(&PxDoc::onError, nullptr, nullptr, nullptr, this))
    {
        if (!m_doc)
            throw PxlibError("pxlib: PX_new3 failed");
    }
    ~PxDoc() { PX_delete(m_doc); }
    PxDoc(const PxDoc &) = delete;
    PxDoc &operator=(const PxDoc &) = delete;

    pxdoc_t *get() const { return m_doc; }
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // Throws with the collected messages when rc is negative.
    void check(int rc, const char *what)
    {
        if (rc < 0)
            throw PxlibError(std::string("pxlib: ") + what + " failed: " + m_messages);
        // Messages are dropped after a success so that a later failure is not blamed on them.
        m_messages.clear();
    }

private:
    // This runs inside C code, so it just collects text; check() throws once the library call has
    // returned. Warnings are ignored.
    static void onError(pxdoc_t *, int level, const char *msg, void *data)
    {
        auto *self = static_cast<PxDoc *>(data);
        if (self && !self->m_quiet && level != PX_Warning)
            self->m_messages += std::string(msg) + "; ";
    }

    pxdoc_t *m_doc;
    std::string m_messages;
    bool m_quiet = false;
};

QString fromCp1252(const char *bytes, qsizetype size)
{
    QStringDecoder decoder("windows-1252");
    return decoder(QByteArrayView(bytes, size));
}

// The limit counts encoded bytes, and a negative one means no limit. Text that cannot be encoded
// or is too long throws, so nothing is silently replaced or cut.
QByteArray toCp1252(const QString &text, int maxBytes, const QString &field)
{
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        throw PxlibError("pxlib oracle: text not in code page 1252 for " + field.toStdString());
    if (maxBytes >= 0 && bytes.size() > maxBytes)
        throw PxlibError("pxlib oracle: text longer than field " + field.toStdString());
    return bytes;
}

bool isBlob(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::FmtMemo;
}

// Bytes the field occupies in the record (pxlib's field length).
int storedLength(const engine::FieldDef &f)
{
    return isBlob(f.type) ? f.size + 10 : f.size;
}

// Paradox marks a blank with zero bytes and flips the sign bit of stored numbers, so a real 0 is
// not all zero and stays distinct from blank.
bool allZero(const char *p, int n)
{
    return std::all_of(p, p + n, [](char c) { return c == 0; });
}

QString pxlibPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The result must be kept in a variable while pxlib uses its c_str().
std::string local8(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// A view of one field: it owns neither the document nor the bytes and is valid while both stay
// alive and the record buffer is unchanged.
struct FieldReader {
    PxDoc &doc;
    char *data;
    int len;

    engine::Value alpha() const
    {
        char *value = nullptr;
        if (PX_get_data_alpha(doc.get(), data, len, &value) <= 0 || !value)
            return {};
        const QString text = fromCp1252(value, qsizetype(std::strlen(value)));
        // pxlib allocated this string with the document's allocator, so the same document has to
        // free it.
        doc.get()->free(doc.get(), value);
        return text;
    }
    qint64 integer() const
    {
        long value = 0;
        PX_get_data_long(doc.get(), data, len, &value);
        return qint64(value);
    }
    engine::Value value(FieldType type) const
    {
        if (type == FieldType::Alpha)
            return alpha();
        // Text is handled before this test because pxlib itself reports an empty one; for the
        // other types zero bytes give a blank value.
        if (allZero(data, len))
            return {};
        switch (type) {
        case FieldType::Date:
            // Day 1 becomes Julian day 1721426, which is 0001-01-01.
            return QDate::fromJulianDay(integer() + julianOffset);
        case FieldType::Long:
        case FieldType::AutoInc:
            return integer();
        case FieldType::Short: {
            short value = 0;
            PX_get_data_short(doc.get(), data, len, &value);
            return qint64(value);
        }
        case FieldType::Number:
        case FieldType::Currency:
            return number();
        case FieldType::Logical: {
            char value = 0;
            PX_get_data_byte(doc.get(), data, len, &value);
            return value != 0;
        }
        case FieldType::Time:
            return QTime::fromMSecsSinceStartOfDay(int(integer()));
        case FieldType::Timestamp:
            return timestamp();
        default:
            throw PxlibError("pxlib oracle: unsupported field type");
        }
    }
    double number() const
    {
        double value = 0;
        PX_get_data_double(doc.get(), data, len, &value);
        return value;
    }
    // The whole days are split off first: 129600000 ms is day 1 with 43200000 ms left, so
    // 0001-01-01 at 12:00.
    engine::Value timestamp() const
    {
        const double ms = number();
        const qint64 day = qint64(ms / msPerDay);
        const int msOfDay = int(ms - double(day) * msPerDay);
        return QDateTime(QDate::fromJulianDay(day + julianOffset), QTime::fromMSecsSinceStartOfDay(msOfDay));
    }
    PxlibMemo memo() const
    {
        PxlibMemo memo;
        char *value = nullptr;
        int mod = 0;
        int size = 0;
        doc.setQuiet(true); // without the .mb pxlib complains about every stored memo
        const int rc = PX_get_data_blob(doc.get(), data, len, &mod, &size, &value);
        doc.setQuiet(false);
        // The length is kept even when the full text cannot be fetched, so a caller can tell a
        // shortened leader from a complete memo.
        memo.length = std::max(size, 0);
        if (rc > 0 && value) {
            memo.leader = fromCp1252(value, size);
            doc.get()->free(doc.get(), value);
        } else if (size > 0) {
            // Without the blob, the text comes from the record itself, which holds at most len -
            // 10 bytes: a memo of 500 bytes in a 30-byte field yields the first 20.
            memo.leader = fromCp1252(data, std::min(size, len - 10));
        }
        return memo;
    }
};

std::vector<engine::FieldDef> fieldsOf(pxdoc_t *doc)
{
    std::vector<engine::FieldDef> fields;
    const pxhead_t *head = doc->px_head;
    for (int i = 0; i < head->px_numfields; ++i) {
        const pxfield_t &f = head->px_fields[i];
        const auto type = FieldType(static_cast<unsigned char>(f.px_ftype));
        const QString name = fromCp1252(f.px_fname, qsizetype(std::strlen(f.px_fname)));
        // The inverse of storedLength(): pxlib counts the 10 reference bytes of a memo, the
        // engine's field definition does not.
        fields.push_back({name, type, isBlob(type) ? f.px_flen - 10 : f.px_flen});
    }
    return fields;
}

// The low byte comes first: 00 08 gives 0x0800 = 2048. The casts to uchar keep bytes above 0x7F
// from turning negative. The caller must make sure that both bytes exist.
quint16 le16(const QByteArray &bytes, qint64 at)
{
    return quint16(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8));
}

} // namespace

// Works on the raw bytes, without pxlib, and returns an empty string when the entries found along
// the chain match the header's count.
QString indexChainProblem(const QString &pxPath)
{
    QFile file(pxPath);
    if (!file.open(QIODevice::ReadOnly))
        return u"cannot open "_s + pxPath;
    const QByteArray px = file.readAll();
    // After this check the fixed header offsets read below all lie inside the data.
    if (px.size() < 0x58)
        return u".px shorter than its header"_s;
    const int recordSize = le16(px, 0);
    const qint64 headerSize = le16(px, 2);
    const qint64 blockSize = qint64(uchar(px[5])) * 1024;
    // The count is split into two 16-bit words, low word first: words 1 and 1 mean 65537.
    const qint64 declared = qint64(le16(px, 6)) | (qint64(le16(px, 8)) << 16);
    qint64 onChain = 0;
    int steps = 0;
    // Block 0 ends the chain. The step limit, taken from the header, also ends a chain that runs
    // in a circle.
    for (int block = le16(px, 0x0E); block != 0 && steps <= le16(px, 0x0C); ++steps) {
        // Blocks are numbered from 1: with a 2048-byte header and 1024-byte blocks, block 3 starts
        // at 4096.
        const qint64 at = headerSize + (block - 1) * blockSize;
        // Checked before the block is touched: its first 6 bytes must lie in the file, and the
        // record size is used as a divisor below.
        if (recordSize <= 0 || at < 0 || at + 6 > px.size())
            return u".px block chain leaves the file"_s;
        // The word at offset 4 is the position of the block's last entry. With 10-byte entries, 20
        // means three; an empty block stores -10, which gives 0 and is why the word is read as
        // signed.
        onChain += qint16(le16(px, at + 4)) / recordSize + 1;
        block = le16(px, at);
    }
    if (onChain != declared)
        return u"the .px header counts %1 index entries, its block chain holds %2"_s.arg(declared).arg(
            onChain);
    return {};
}

namespace {

// pxlib double-frees memory when an entry the .px header counts is not on its block chain:
// refuse such a file here instead of crashing.
void checkIndexChain(const QString &pxPath)
{
    const QString problem = indexChainProblem(pxPath);
    if (!problem.isEmpty())
        throw PxlibError("pxlib oracle: " + problem.toStdString() + " (pxlib would crash on this file)");
}

// pxlib 0.6.8 takes the entries of physical block 1 as the upper level of any .px with more
// than one block, so it reads only one-block indexes and two-level ones rooted in block 1.
void checkIndexShape(pxdoc_t *index)
{
    const pxhead_t *head = index->px_head;
    // A single block has no upper level that could be confused with the entries, so any root is
    // accepted.
    if (head->px_fileblocks <= 1 || (head->px_numindexlevels == 2 && head->px_indexroot == 1))
        return;
    throw PxlibError("pxlib oracle: pxlib 0.6.8 misreads a .px with " +
                     std::to_string(head->px_numindexlevels) + " levels rooted in block " +
                     std::to_string(head->px_indexroot) + " (it takes block 1 for the root)");
}

// The order matters: the chain is checked before pxlib sees the file, and the shape after opening,
// when the header is known, but before the index is read. The index document must outlive the
// table's.
void attachIndex(PxDoc &doc, PxDoc &index, const QString &dbPath)
{
    checkIndexChain(companionPath(pxlibPath(dbPath), u".px"_s));
    const std::string px = local8(companionPath(pxlibPath(dbPath), u".px"_s));
    index.check(PX_open_file(index.get(), px.c_str()), "opening the .px");
    checkIndexShape(index.get());
    index.check(PX_read_primary_index(index.get()), "reading the .px");
    doc.check(PX_add_primary_index(doc.get(), index.get()), "attaching the .px");
}

} // namespace

QString companionPath(const QString &dbPath, const QString &ext)
{
    // Tables written on Windows often have upper-case names: follow the case of ".db".
    const QFileInfo info(dbPath);
    // Just an all upper-case suffix counts: "A.B.DB" leads to "A.B.PX", while ".db" and ".Db" keep
    // the extension as given. Inner dots in the name are preserved.
    const bool upper = info.suffix() == u"DB"_s;
    return info.dir().filePath(info.completeBaseName() + (upper ? ext.toUpper() : ext));
}

PxlibTable readWithPxlib(const QString &dbPath, PrimaryIndex index)
{
    PxDoc indexDoc; // must outlive doc, which refers to it once attached
    PxDoc doc;
    const std::string path = local8(pxlibPath(dbPath));
    doc.check(PX_open_file(doc.get(), path.c_str()), "opening the .db");
    if (index == PrimaryIndex::Attach)
        attachIndex(doc, indexDoc, dbPath);

    PxlibTable table;
    const pxhead_t *head = doc.get()->px_head;
    table.fields = fieldsOf(doc.get());
    table.keyFieldCount = head->px_primarykeyfields;
    table.fileVersion = head->px_fileversion;
    table.codePage = head->px_doscodepage;
    table.autoIncrement = head->px_autoinc;

    // One buffer serves all records; the values are copied out of it before the next record
    // overwrites it.
    std::vector<char> buffer(size_t(head->px_recordsize));
    for (int r = 0; r < head->px_numrecords; ++r) {
        if (!PX_get_record(doc.get(), r, buffer.data()))
            throw PxlibError("pxlib: reading record " + std::to_string(r) + " failed");
        // Both lists run parallel to the fields. A memo field fills its place in memos and leaves
        // the one in record blank; other fields do the reverse.
        engine::Record record(table.fields.size());
        std::vector<PxlibMemo> memos(table.fields.size());
        int offset = 0;
        for (size_t f = 0; f < table.fields.size(); ++f) {
            const int len = storedLength(table.fields[f]);
            const FieldReader reader{doc, buffer.data() + offset, len};
            if (isBlob(table.fields[f].type))
                memos[f] = reader.memo();
            else
                record[f] = reader.value(table.fields[f].type);
            // Fields lie back to back, so memos must be stepped over with their full stored
            // length: sizes 20 (text), 20 (memo) and 4 start at 0, 20 and 50.
            offset += len;
        }
        table.records.push_back(std::move(record));
        table.memos.push_back(std::move(memos));
    }
    return table;
}

// The chain check comes first here as well, but the shape is not checked: entries are listed as
// pxlib delivers them, together with the root and level numbers.
PxlibIndex readIndexWithPxlib(const QString &pxPath)
{
    checkIndexChain(pxPath);
    PxDoc doc;
    const std::string path = local8(pxlibPath(pxPath));
    doc.check(PX_open_file(doc.get(), path.c_str()), "opening the .px");
    const pxhead_t *head = doc.get()->px_head;
    PxlibIndex index;
    index.root = head->px_indexroot;
    index.levels = head->px_numindexlevels;
    const auto keys = fieldsOf(doc.get());
    std::vector<char> buffer(size_t(head->px_recordsize));
    for (int e = 0; e < head->px_numrecords; ++e) {
        int deleted = 0;
        pxdatablockinfo_t where{};
        if (!PX_get_record2(doc.get(), e, buffer.data(), &deleted, &where))
            throw PxlibError("pxlib: reading index entry " + std::to_string(e) + " failed");
        PxlibIndexEntry entry;
        // This is the block the entry itself was read from; entry.block, read further down, is the
        // block number stored in the entry.
        entry.inBlock = where.number;
        int offset = 0;
        for (const auto &key : keys) {
            entry.key.push_back(FieldReader{doc, buffer.data() + offset, key.size}.value(key.type));
            offset += key.size;
        }
        // Two 16-bit numbers follow the key fields: the block referred to and a count. The offset
        // has reached them once all key sizes are added.
        short word = 0;
        PX_get_data_short(doc.get(), buffer.data() + offset, 2, &word);
        entry.block = word;
        PX_get_data_short(doc.get(), buffer.data() + offset + 2, 2, &word);
        entry.count = word;
        index.entries.push_back(std::move(entry));
    }
    return index;
}

namespace {

// pxlib prints a line to stderr for every memo it stores; its errors reach us through the error
// handler, so that chatter is dropped.
template <typename Call> int withoutStderr(Call call)
{
    // Text already buffered is written out first, so that it still reaches the real stderr; the
    // flush after the call sends pxlib's output to /dev/null before the stream is restored.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    // If either descriptor could not be obtained, the call still runs, just without being
    // silenced. The redirection affects the whole process, not just this thread.
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    const int rc = call();
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    if (null >= 0)
        ::close(null);
    return rc;
}

// Keeps references to the document and the field list, so both must outlive the writer.
class RecordWriter {
public:
    RecordWriter(PxDoc &doc, const std::vector<engine::FieldDef> &fields) : m_doc(doc), m_fields(fields) {}

    // Blank values are skipped, so their bytes stay as the caller left them. The buffer must
    // therefore be zeroed beforehand and be as long as the table's record.
    void put(char *data, const engine::Record &record)
    {
        if (record.size() != m_fields.size())
            throw PxlibError("pxlib oracle: record has the wrong number of values");
        for (size_t f = 0; f < m_fields.size(); ++f) {
            const int len = storedLength(m_fields[f]);
            if (!engine::isBlank(record[f]))
                putValue(data, len, m_fields[f], record[f]);
            data += len;
        }
    }

private:
    // The value must hold the type that belongs to the field; std::get throws
    // std::bad_variant_access otherwise.
    void putValue(char *data, int len, const engine::FieldDef &field, const engine::Value &v)
    {
        pxdoc_t *doc = m_doc.get();
        switch (field.type) {
        case FieldType::Alpha: {
            QByteArray bytes = toCp1252(std::get<QString>(v), len, field.name);
            PX_put_data_alpha(doc, data, len, bytes.data());
            break;
        }
        case FieldType::Memo:
        case FieldType::FmtMemo: {
            // The limit for a memo is a fixed 2048 bytes, not the field's size, which covers just
            // the leader in the record.
            QByteArray bytes = toCp1252(std::get<QString>(v), 2048, field.name);
            const int rc = withoutStderr(
                [&] { return PX_put_data_blob(doc, data, len, bytes.data(), int(bytes.size())); });
            m_doc.check(rc, "writing a memo");
            break;
        }
        case FieldType::Date:
            PX_put_data_long(doc, data, len, int(std::get<QDate>(v).toJulianDay() - julianOffset));
            break;
        case FieldType::Long:
        case FieldType::AutoInc:
            PX_put_data_long(doc, data, len, int(std::get<qint64>(v)));
            break;
        case FieldType::Short:
            PX_put_data_short(doc, data, len, short(std::get<qint64>(v)));
            break;
        case FieldType::Number:
        case FieldType::Currency:
            PX_put_data_double(doc, data, len, std::get<double>(v));
            break;
        case FieldType::Logical:
            PX_put_data_byte(doc, data, len, std::get<bool>(v) ? 1 : 0);
            break;
        case FieldType::Time:
            PX_put_data_long(doc, data, len, std::get<QTime>(v).msecsSinceStartOfDay());
            break;
        case FieldType::Timestamp: {
            const QDateTime t = std::get<QDateTime>(v);
            const double day = double(t.date().toJulianDay() - julianOffset);
            // The counterpart of FieldReader::timestamp(): 0001-01-02 at 00:00:01 becomes 2 *
            // 86400000 + 1000 = 172801000.
            PX_put_data_double(doc, data, len, day * msPerDay + t.time().msecsSinceStartOfDay());
            break;
        }
        default:
            throw PxlibError("pxlib oracle: unsupported field type for " + field.name.toStdString());
        }
    }

    PxDoc &m_doc;
    const std::vector<engine::FieldDef> &m_fields;
};

// Field array in pxlib's own memory: the document frees it.
pxfield_t *pxFields(PxDoc &doc, const std::vector<engine::FieldDef> &fields, size_t count)
{
    pxdoc_t *d = doc.get();
    auto *out = static_cast<pxfield_t *>(d->malloc(d, count * sizeof(pxfield_t), "oracle fields"));
    // Takes the first count fields, which must not exceed the list. The index uses this to pass
    // just the key, so key fields have to come first in a table.
    for (size_t i = 0; i < count; ++i) {
        const QByteArray name = toCp1252(fields[i].name, -1, fields[i].name);
        // The encoded name lives for one pass of the loop, so pxlib gets its own copy, again in
        // the document's memory.
        out[i].px_fname = PX_strdup(d, name.constData());
        out[i].px_ftype = char(fields[i].type);
        out[i].px_flen = storedLength(fields[i]);
        out[i].px_fdc = 0;
    }
    return out;
}

// Blank values are passed over, and the result is 0 when there is no such field or no positive
// number in it.
int largestAutoInc(const std::vector<engine::FieldDef> &fields, const std::vector<engine::Record> &records)
{
    qint64 largest = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].type != FieldType::AutoInc)
            continue;
        for (const auto &r : records)
            if (const auto *n = std::get_if<qint64>(&r[f]))
                largest = std::max(largest, *n);
    }
    return int(largest);
}

void writePrimaryIndex(PxDoc &doc, const std::vector<engine::FieldDef> &fields, int keyFieldCount,
                       const QString &dbPath)
{
    PxDoc index;
    const std::string px = local8(companionPath(pxlibPath(dbPath), u".px"_s));
    // The key fields are allocated from the index document, not the table's, because each document
    // frees its own fields.
    pxfield_t *keys = pxFields(index, fields, size_t(keyFieldCount));
    index.check(PX_create_file(index.get(), keys, keyFieldCount, px.c_str(), pxfFileTypPrimIndex),
                "creating the .px");
    index.check(PX_write_primary_index(doc.get(), index.get()), "writing the .px");
}

} // namespace

void writeWithPxlib(const QString &dbPath, const std::vector<engine::FieldDef> &fields, int keyFieldCount,
                    const std::vector<engine::Record> &records)
{
    // Companions of an earlier table are removed first: a new table without key or memos would
    // otherwise be left with a .px or .mb that does not belong to it.
    for (const QString &ext : {u".px"_s, u".mb"_s})
        QFile::remove(companionPath(dbPath, ext));
    PxDoc doc;
    const std::string path = local8(pxlibPath(dbPath));
    pxfield_t *pxf = pxFields(doc, fields, fields.size());
    doc.check(PX_create_file(doc.get(), pxf, int(fields.size()), path.c_str(),
                             keyFieldCount > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB),
              "creating the .db");
    if (keyFieldCount > 0)
        doc.check(PX_set_value(doc.get(), "numprimkeys", float(keyFieldCount)), "setting the key");
    // The blob file has to be there before the first record, because memos are written to it while
    // a record is being filled.
    if (std::any_of(fields.begin(), fields.end(), [](const auto &f) { return isBlob(f.type); })) {
        const std::string mb = local8(companionPath(pxlibPath(dbPath), u".mb"_s));
        doc.check(PX_create_blob_file(PX_new_blob(doc.get()), mb.c_str()), "creating the .mb");
    }
    // Set by hand in the header, so the counter matches the numbers in the given records;
    // readWithPxlib() returns it as autoIncrement.
    doc.get()->px_head->px_autoinc = largestAutoInc(fields, records);

    RecordWriter writer(doc, fields);
    std::vector<char> buffer(size_t(doc.get()->px_head->px_recordsize));
    for (const auto &record : records) {
        // Clears what the previous record left, since blank fields are not written and would
        // otherwise show its values.
        std::fill(buffer.begin(), buffer.end(), 0);
        writer.put(buffer.data(), record);
        doc.check(PX_put_record(doc.get(), buffer.data()), "writing a record");
    }
    // The index is built from the table's records, so it comes after the last of them is written.
    if (keyFieldCount > 0)
        writePrimaryIndex(doc, fields, keyFieldCount, dbPath);
}

} // namespace testsupport
