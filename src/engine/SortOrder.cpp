/*
 * Sorts rows by turning the keys of each row into one byte string whose unsigned byte order is the
 * wanted record order. sort() fetches a row's values with keyValues(), encodes them with
 * appendSortBytes() into one shared buffer, and then sorts small entries that refer to that
 * buffer. The encoding carries all the rules on blanks, types and direction, so the comparison
 * itself knows nothing of values. The key vectors are held by pointer and must stay in place until
 * sort() returns.
 */
#include "engine/SortOrder.h"

#include "engine/Collation.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

namespace {

// Appends the big-endian bytes of an unsigned number.
void appendBigEndian(std::string &bytes, quint64 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(char((value >> shift) & 0xFF));
}

// Bytes of a number whose unsigned order is the numeric order.
quint64 orderedBits(qint64 value)
{
    // Flipping the sign bit moves negatives below positives: -1 becomes 0x7FFF...FF and 0 becomes
    // 0x8000...00.
    return quint64(value) ^ (quint64(1) << 63);
}

// Among negative doubles a larger magnitude has larger bits, so all bits are inverted; others just
// get the top bit set. -1.0 (0xBFF0...00) becomes 0x400F...FF and 1.0 (0x3FF0...00) becomes
// 0xBFF0...00.
quint64 orderedBits(double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

// The primary (dictionary) part of one key: a marker byte (blank 0x01 sorts before a value
// 0x02), then the value's bytes; texts end with 0x00, which sorts before any key byte.
void appendPrimary(std::string &bytes, const Value &value)
{
    if (isBlank(value)) {
        bytes.push_back(char(0x01));
        return;
    }
    bytes.push_back(char(0x02));
    if (const auto *text = std::get_if<QString>(&value)) {
        Collation::appendSortKey(bytes, *text);
        bytes.push_back(char(0x00));
    } else if (const auto *integer = std::get_if<qint64>(&value)) {
        // The double comes first so that integers and reals can be compared within one key. The
        // exact integer after it separates those that round to the same double, such as 2^53 and
        // 2^53 + 1.
        appendBigEndian(bytes, orderedBits(double(*integer)), 8);
        appendBigEndian(bytes, orderedBits(*integer), 8);
    } else if (const auto *real = std::get_if<double>(&value)) {
        appendBigEndian(bytes, orderedBits(*real), 8);
        // Fills a real up to the 16 bytes of an integer, so that the next key starts at the same
        // place for both.
        appendBigEndian(bytes, orderedBits(qint64(0)), 8);
    } else if (const auto *date = std::get_if<QDate>(&value)) {
        appendBigEndian(bytes, orderedBits(date->toJulianDay()), 8);
    } else if (const auto *flag = std::get_if<bool>(&value)) {
        bytes.push_back(char(*flag ? 1 : 0));
    } else if (const auto *time = std::get_if<QTime>(&value)) {
        appendBigEndian(bytes, orderedBits(qint64(time->msecsSinceStartOfDay())), 8);
    } else if (const auto *stamp = std::get_if<QDateTime>(&value)) {
        appendBigEndian(bytes, orderedBits(stamp->toMSecsSinceEpoch()), 8);
    } else if (const auto *blob = std::get_if<QByteArray>(&value)) {
        for (char c : *blob) { // 0x00 escaped as 0x01 0x01, other bytes b as 0x01+..: keep order
            const auto b = quint8(c);
            // Moving each byte up by one keeps 0x00 free for the end mark: 0x41 is written as
            // 0x42. 0xFE and 0xFF share the lead byte 0xFF and are told apart by a second byte,
            // 0x00 or 0x01.
            bytes.push_back(char(b < 0xFF ? b + 1 : 0xFF));
            if (b >= 0xFE)
                bytes.push_back(char(b - 0xFE));
        }
        bytes.push_back(char(0x00));
    }
}

// The exact part of a text key: its code units, big-endian, ending with 0x0000.
void appendExact(std::string &bytes, const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value)) {
        for (QChar c : *text)
            appendBigEndian(bytes, c.unicode(), 2);
        appendBigEndian(bytes, 0, 2);
    }
}

// Inverts the bytes from start on, so that a descending key sorts backwards.
void invertFrom(std::string &bytes, size_t start)
{
    for (size_t i = start; i < bytes.size(); ++i)
        bytes[i] = char(~quint8(bytes[i]));
}

// Refers to the bytes by offset, not by pointer, since the buffer may move while it grows.
struct Entry {
    quint64 head; // the first eight bytes, big-endian, for quick comparisons
    quint32 offset;
    quint32 length;
    Row row;
};

// Missing bytes count as zero: 02 01 gives 0x0201000000000000. Strings that differ just by such
// zeros get equal heads and are told apart by length.
quint64 headOf(const std::string &bytes, size_t offset, size_t length)
{
    quint64 head = 0;
    for (size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < length ? quint8(bytes[offset + i]) : 0);
    return head;
}

} // namespace

void SortOrder::addKey(const std::vector<Value> &valuesByRow, bool descending)
{
    m_keys.push_back({&valuesByRow, {}, descending, false});
}

void SortOrder::addKeyByPosition(const std::vector<Value> &valuesByPosition, bool descending)
{
    m_keys.push_back({&valuesByPosition, {}, descending, true});
}

void SortOrder::addKeyReader(std::function<Value(Row)> read, bool descending)
{
    // The null pointer is what makes keyValues() call the reader.
    m_keys.push_back({nullptr, std::move(read), descending, false});
}

// Pointers into scratch hold until the next call, which overwrites it; the caller must encode one
// row before fetching the next.
void SortOrder::keyValues(Row row, size_t position, std::vector<Value> &scratch,
                          std::vector<const Value *> &values) const
{
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const Key &key = m_keys[k];
        if (key.values) {
            values[k] = &(*key.values)[key.byPosition ? position : row];
        } else {
            scratch[k] = key.read(row);
            values[k] = &scratch[k];
        }
    }
}

// Two keys give primary 1, primary 2, exact 1, exact 2. The exact spelling of the first key
// therefore counts only when the second key is equal in dictionary order too.
void SortOrder::appendSortBytes(std::string &bytes, const std::vector<const Value *> &values) const
{
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const size_t start = bytes.size();
        appendPrimary(bytes, *values[k]);
        if (m_keys[k].descending)
            invertFrom(bytes, start);
    }
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const size_t start = bytes.size();
        appendExact(bytes, *values[k]);
        if (m_keys[k].descending)
            invertFrom(bytes, start);
    }
}

void SortOrder::sort(std::vector<Row> &rows) const
{
    std::string bytes;
    bytes.reserve(rows.size() * 32 * m_keys.size()); // grows when the keys are longer
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    std::vector<Value> scratch(m_keys.size());
    std::vector<const Value *> values(m_keys.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        keyValues(rows[i], i, scratch, values);
        const size_t offset = bytes.size();
        appendSortBytes(bytes, values);
        entries.push_back({0, quint32(offset), quint32(bytes.size() - offset), rows[i]});
    }
    for (Entry &entry : entries)
        entry.head = headOf(bytes, entry.offset, entry.length);

    // Taken after the last append, because growth could have moved the buffer.
    const char *data = bytes.data();
    std::sort(entries.begin(), entries.end(), [data](const Entry &a, const Entry &b) {
        if (a.head != b.head)
            return a.head < b.head;
        // Equal heads settle the first eight bytes, so memcmp starts at the ninth and is skipped
        // when the shorter string has no more.
        const quint32 n = std::min(a.length, b.length);
        if (n > 8) {
            const int c = std::memcmp(data + a.offset + 8, data + b.offset + 8, n - 8);
            if (c != 0)
                return c < 0;
        }
        if (a.length != b.length)
            return a.length < b.length;
        // The row number is outside the encoded bytes, so ties stay ascending even under
        // descending keys. It also gives distinct rows a fixed order, which std::sort alone would
        // not keep.
        return a.row < b.row;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        rows[i] = entries[i].row;
}

} // namespace engine
