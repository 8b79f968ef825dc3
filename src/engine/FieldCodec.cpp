/*
 * Translates between Value and the fixed-width bytes of a record field, and checks field
 * definitions against the sizes a table header may hold. encode() and decode() choose the form by
 * field type and use recordBytes() for the width. Integers, dates and times share encodeInt() and
 * decodeInt(), while numbers and timestamps share the double helpers. Both forms compare as plain
 * bytes in value order and keep zero distinct from blank, which is all zero bytes. Faults in
 * stored bytes are thrown as Corrupt, faults in a caller's value as Constraint.
 */
#include "engine/FieldCodec.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr qint64 kJulianDayOfDayZero = 1721425; // day 1 = 0001-01-01
constexpr qint64 kMaxDay = 3652059;             // 9999-12-31
constexpr qint64 kMsPerDay = 86400000;
constexpr int kBcdBytes = 17;
constexpr int kBlobTrailer = 10;

[[noreturn]] void corrupt(const FieldDef &field, const QString &what)
{
    throw Error(Error::Category::Corrupt, QStringLiteral("field %1: %2").arg(field.name, what));
}

[[noreturn]] void constraint(const FieldDef &field, const QString &what)
{
    throw Error(Error::Category::Constraint, QStringLiteral("%1: %2").arg(field.name, what));
}

// Demands exactly the type T and converts nothing: a qint64 given to a Number field throws instead
// of becoming a double. The returned reference points into `value` and lives only as long as it
// does.
template <typename T> const T &expect(const FieldDef &field, const Value &value, const char *typeName)
{
    const T *v = std::get_if<T>(&value);
    if (!v)
        constraint(field, QStringLiteral("value is not a %1").arg(QLatin1StringView(typeName)));
    return *v;
}

quint64 doubleBits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Undoes encodeDouble(): a set top bit marks a non-negative number and is cleared, otherwise every
// bit is inverted back.
double decodeDouble(const char *bytes)
{
    quint64 bits = bytes::be(bytes, 8);
    bits = (bits & (quint64(1) << 63)) ? (bits & ~(quint64(1) << 63)) : ~bits;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void encodeDouble(const FieldDef &field, char *out, double value)
{
    if (!std::isfinite(value))
        constraint(field, QStringLiteral("number is not finite"));
    if (value == 0.0)
        value = 0.0; // no negative zero: it would sort below every other zero
    quint64 bits = doubleBits(value);
    // Makes byte order match number order. A non-negative number gets its top bit set, so 1.0 (3F
    // F0 ...) is stored as BF F0 .... A negative one is inverted whole, so -1.0 (BF F0 ...)
    // becomes 40 0F FF ... and larger magnitudes sort lower. Zero is stored as 80 followed by zero
    // bytes, and no finite number gives eight zero bytes.
    bits = (bits & (quint64(1) << 63)) ? ~bits : (bits | (quint64(1) << 63));
    bytes::putBe(out, 8, bits);
}

// Counts days from 0001-01-01 as day 1, so 2000-01-01 (Julian day 2451545) is day 730120.
qint64 dayOf(const QDate &date)
{
    return date.toJulianDay() - kJulianDayOfDayZero;
}

QDate dateOfDay(const FieldDef &field, qint64 day)
{
    if (day < 1 || day > kMaxDay)
        corrupt(field, QStringLiteral("date day number %1 outside 01.01.0001..31.12.9999").arg(day));
    return QDate::fromJulianDay(day + kJulianDayOfDayZero);
}

qint64 checkedDay(const FieldDef &field, const QDate &date)
{
    // An invalid date becomes day 0, which the range check below refuses along with real dates
    // that are out of range.
    const qint64 day = date.isValid() ? dayOf(date) : 0;
    if (day < 1 || day > kMaxDay)
        constraint(field, QStringLiteral("date outside 01.01.0001..31.12.9999"));
    return day;
}

// The first byte holds the sign in its top bit and the number of decimals in its low six bits; the
// other 16 bytes hold 32 digits, inverted for negative numbers. The decimals come from the stored
// byte, not from field.size.
Value decodeBcd(const FieldDef &field, const char *bytes)
{
    const uchar head = uchar(bytes[0]);
    if (head == 0)
        return {};
    const bool positive = head & 0x80;
    const int decimals = head & 0x3F;
    if (decimals > 32)
        corrupt(field, QStringLiteral("BCD value with %1 decimals").arg(decimals));
    QByteArray digits;
    digits.reserve(34);
    for (int i = 1; i < kBcdBytes; ++i) {
        const uchar b = positive ? uchar(bytes[i]) : uchar(~uchar(bytes[i]));
        for (const int nibble : {b >> 4, b & 0x0F})
            digits.append(char('0' + qMin(nibble, 9))); // digits past the precision may hold junk
    }
    // The digits are right-aligned, so the point goes `decimals` places from the end: with 2
    // decimals, digits ending in 12345 read as 123.45.
    digits.insert(32 - decimals, '.');
    const double magnitude = std::strtod(digits.constData(), nullptr);
    return positive ? magnitude : -magnitude;
}

void encodeBcd(const FieldDef &field, const Value &value, char *out)
{
    const double v = expect<double>(field, value, "number");
    if (!std::isfinite(v))
        constraint(field, QStringLiteral("number is not finite"));
    const int decimals = field.size;
    // Rounds to the field's decimals; dropping the point then leaves a whole number of the
    // smallest unit. With 2 decimals, -1.5 gives 150, is padded to 32 digits, and its last two
    // bytes 01 50 are stored inverted as FE AF.
    QByteArray text = QByteArray::number(std::fabs(v), 'f', decimals);
    text.replace(".", "");
    if (text.size() > 32)
        constraint(field, QStringLiteral("number too large for the field"));
    text = QByteArray(32 - text.size(), '0') + text;
    // A value that rounds to zero is stored as positive: -0.001 with 2 decimals has only zero
    // digits left.
    const bool negative = v < 0 && text.count('0') != text.size();
    // The 0x40 bit keeps the first byte of a negative number without decimals from being 0, which
    // decodeBcd() reads as blank.
    out[0] = char((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int i = 0; i < 16; ++i) {
        const uchar b = uchar(((text[2 * i] - '0') << 4) | (text[2 * i + 1] - '0'));
        out[1 + i] = char(negative ? uchar(~b) : b);
    }
}

Value decodeText(const char *bytes, int size, const CodePage &codePage)
{
    if (bytes[0] == 0)
        return {};
    // Text that fills the whole field has no terminating NUL, so the field width ends it.
    const auto end = static_cast<const char *>(std::memchr(bytes, 0, size_t(size)));
    const qsizetype len = end ? end - bytes : size;
    return codePage.decode(QByteArrayView(bytes, len));
}

void encodeText(const FieldDef &field, const Value &value, char *out, const CodePage &codePage)
{
    const QString &text = expect<QString>(field, value, "text");
    // decodeText() stops at the first NUL, so anything behind one would be lost on reading.
    if (text.contains(QChar(0)))
        constraint(field, QStringLiteral("text contains a NUL character"));
    QByteArray encoded;
    if (!codePage.encode(text, encoded))
        constraint(field,
                   QStringLiteral("text contains a character outside code page %1").arg(codePage.number()));
    // The limit applies to the encoded bytes, so it can only be checked after the conversion. The
    // rest of the field keeps the zero bytes that encode() put there.
    if (encoded.size() > field.size)
        constraint(field, QStringLiteral("text longer than %1 characters").arg(field.size));
    std::memcpy(out, encoded.constData(), size_t(encoded.size()));
}

void encodeIntValue(const FieldDef &field, const Value &value, char *out, int size, qint64 low, qint64 high)
{
    const qint64 v = expect<qint64>(field, value, "whole number");
    if (v < low || v > high)
        constraint(field, QStringLiteral("number %1 outside %2..%3").arg(v).arg(low).arg(high));
    FieldCodec::encodeInt(out, size, v);
}

} // namespace

bool FieldCodec::isBlob(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

// Takes the raw code so that fromHeader() can check it before casting it to FieldType.
bool FieldCodec::isKnownType(int code)
{
    switch (code) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x09:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

int FieldCodec::recordBytes(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return field.size;
    case FieldType::Logical:
        return 1;
    case FieldType::Short:
        return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Bcd:
        return kBcdBytes;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        // The record holds the leader plus a 10-byte trailer: a Memo with size 20 takes 30 bytes.
        return field.size + kBlobTrailer;
    }
    return 0;
}

int FieldCodec::headerSizeByte(const FieldDef &field)
{
    // The width of a Bcd field never varies, so its size byte carries the decimals instead. For
    // blob types the byte includes the trailer, which fromHeader() subtracts again.
    return field.type == FieldType::Bcd ? field.size : recordBytes(field);
}

// Leaves the name of the returned field empty, for the caller to fill in.
FieldDef FieldCodec::fromHeader(int typeCode, int sizeByte, const QString &where)
{
    if (!isKnownType(typeCode))
        throw Error(
            Error::Category::Corrupt,
            QStringLiteral("%1: unknown field type 0x%2").arg(where).arg(typeCode, 2, 16, QLatin1Char('0')));
    FieldDef field;
    field.type = FieldType(typeCode);
    // A blob size byte below 10 gives a negative size here, which the range checks below refuse.
    field.size = isBlob(field.type) ? sizeByte - kBlobTrailer : sizeByte;
    bool legal = false;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        legal = sizeByte >= 1 && sizeByte <= 255;
        break;
    case FieldType::Bcd:
        legal = sizeByte <= 32;
        break;
    case FieldType::Memo:
        // Memo needs at least one leader byte, so its size byte runs from 11 to 250; the other
        // blob types may have none and start at 10.
        legal = field.size >= 1 && field.size <= 240;
        break;
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        legal = field.size >= 0 && field.size <= 240;
        break;
    default:
        legal = sizeByte == recordBytes(field);
        break;
    }
    if (!legal)
        throw Error(Error::Category::Corrupt, QStringLiteral("%1: size %2 is not legal for field type 0x%3")
                                                  .arg(where)
                                                  .arg(sizeByte)
                                                  .arg(typeCode, 2, 16, QLatin1Char('0')));
    return field;
}

QString FieldCodec::checkDefinition(const FieldDef &field)
{
    if (!isKnownType(int(field.type)))
        return QStringLiteral("%1: unknown field type").arg(field.name);
    FieldDef probe = field;
    const bool fixed = !isBlob(field.type) && field.type != FieldType::Alpha &&
                       field.type != FieldType::Bytes && field.type != FieldType::Bcd;
    if (fixed && field.size == 0)
        probe.size = recordBytes(field);
    // Runs the definition through the check used for reading headers, so that both share one set
    // of size rules, and turns the exception into a returned text.
    try {
        const FieldDef back = fromHeader(int(probe.type), headerSizeByte(probe), field.name);
        Q_UNUSED(back);
    } catch (const Error &) {
        return QStringLiteral("%1: size %2 is not legal for its type").arg(field.name).arg(field.size);
    }
    return {};
}

// Flips the top bit back and then extends the sign to 64 bits. For two bytes, 7F FF becomes FFFF,
// whose top bit is set, so the upper bits are filled with ones and the result is -1. `size` must
// be 1 to 8, or the shift is undefined.
qint64 FieldCodec::decodeInt(const char *bytes, int size)
{
    const quint64 raw = bytes::be(bytes, size);
    const quint64 sign = quint64(1) << (8 * size - 1);
    const quint64 flipped = raw ^ sign;
    // sign-extend from `size` bytes
    const quint64 extended = (flipped & sign) ? (flipped | ~(sign | (sign - 1))) : flipped;
    return qint64(extended);
}

// Flipping the top bit makes negative numbers sort below positive ones as bytes: in two bytes, -1
// is 7F FF, 0 is 80 00 and 5 is 80 05. The range is not checked here, so the caller must make sure
// that the value fits.
void FieldCodec::encodeInt(char *out, int size, qint64 value)
{
    const quint64 sign = quint64(1) << (8 * size - 1);
    bytes::putBe(out, size, quint64(value) ^ sign);
}

Value FieldCodec::decode(const FieldDef &field, const char *bytes, const CodePage &codePage)
{
    const int size = recordBytes(field);
    // Alpha and Bcd go before the all-zero test because their first byte alone decides whether
    // they are blank, whatever follows it.
    if (field.type == FieldType::Alpha)
        return decodeText(bytes, size, codePage);
    if (field.type == FieldType::Bcd)
        return decodeBcd(field, bytes);
    // Numbers, dates, times and logical values set at least one bit even for zero or false, so
    // nothing is lost here. A Bytes value made up only of zero bytes does come back as blank.
    if (bytes::allZero(bytes, size))
        return {};
    switch (field.type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return decodeInt(bytes, size);
    case FieldType::Date:
        return dateOfDay(field, decodeInt(bytes, 4));
    case FieldType::Time: {
        const qint64 ms = decodeInt(bytes, 4);
        if (ms < 0 || ms >= kMsPerDay)
            corrupt(field, QStringLiteral("time of %1 ms outside one day").arg(ms));
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case FieldType::Timestamp: {
        const double total = decodeDouble(bytes);
        // The value is milliseconds counted with the day numbers above, so day 1 begins at
        // 86400000. The upper bound is the midnight after the last day and is itself excluded.
        if (!std::isfinite(total) || total < kMsPerDay || total >= double(kMaxDay + 1) * kMsPerDay)
            corrupt(field, QStringLiteral("timestamp out of range"));
        qint64 day = qint64(std::floor(total / kMsPerDay));
        qint64 ms = std::llround(total - double(day) * kMsPerDay);
        // Rounding can reach the next midnight: a remainder of 86399999.6 ms becomes 86400000,
        // which QTime cannot hold, so it is carried into the day. If that passes the last day,
        // dateOfDay() throws.
        if (ms >= kMsPerDay) {
            ++day;
            ms -= kMsPerDay;
        }
        // UTC is only a label that keeps the stored clock time free of daylight saving gaps; no
        // time zone is stored.
        return QDateTime(dateOfDay(field, day), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
    }
    case FieldType::Currency:
    case FieldType::Number:
        return decodeDouble(bytes);
    case FieldType::Logical:
        if (uchar(bytes[0]) != 0x80 && uchar(bytes[0]) != 0x81)
            corrupt(field, QStringLiteral("logical byte 0x%1").arg(uchar(bytes[0]), 2, 16, QLatin1Char('0')));
        return uchar(bytes[0]) == 0x81;
    case FieldType::Bytes:
        return QByteArray(bytes, size);
    default:
        corrupt(field, QStringLiteral("blob field decoded as a fixed field"));
    }
}

void FieldCodec::encode(const FieldDef &field, const Value &value, char *out, const CodePage &codePage)
{
    const int size = recordBytes(field);
    // Clearing first provides both the blank value and the padding behind short Alpha and Bytes
    // values. `out` is therefore already wiped when a later check throws.
    std::memset(out, 0, size_t(size));
    if (isBlank(value))
        return;
    switch (field.type) {
    case FieldType::Alpha:
        encodeText(field, value, out, codePage);
        return;
    case FieldType::Short:
        // The lowest value is left out on purpose: -32768 would be encoded as 00 00 and read back
        // as blank. The 4-byte types below leave out -2147483648 for the same reason.
        encodeIntValue(field, value, out, 2, -32767, 32767);
        return;
    case FieldType::Long:
    case FieldType::AutoInc:
        encodeIntValue(field, value, out, 4, -2147483647, 2147483647);
        return;
    case FieldType::Date:
        encodeInt(out, 4, checkedDay(field, expect<QDate>(field, value, "date")));
        return;
    case FieldType::Time: {
        const QTime &t = expect<QTime>(field, value, "time");
        if (!t.isValid())
            constraint(field, QStringLiteral("invalid time"));
        encodeInt(out, 4, t.msecsSinceStartOfDay());
        return;
    }
    case FieldType::Timestamp: {
        const QDateTime &dt = expect<QDateTime>(field, value, "timestamp");
        const qint64 day = checkedDay(field, dt.date());
        if (!dt.time().isValid())
            constraint(field, QStringLiteral("invalid time"));
        // Takes date and time as the QDateTime shows them, without converting to UTC. The largest
        // sum is about 3.2e14, well below 2^53, so a double holds every millisecond exactly.
        encodeDouble(field, out, double(day) * kMsPerDay + dt.time().msecsSinceStartOfDay());
        return;
    }
    case FieldType::Currency:
    case FieldType::Number:
        encodeDouble(field, out, expect<double>(field, value, "number"));
        return;
    case FieldType::Bcd:
        encodeBcd(field, value, out);
        return;
    case FieldType::Logical:
        // False is 0x80 rather than 0, which would mean blank.
        out[0] = char(expect<bool>(field, value, "logical value") ? 0x81 : 0x80);
        return;
    case FieldType::Bytes: {
        const QByteArray &b = expect<QByteArray>(field, value, "byte string");
        if (b.size() > size)
            constraint(field, QStringLiteral("more than %1 bytes").arg(size));
        std::memcpy(out, b.constData(), size_t(b.size()));
        return;
    }
    default:
        // Only a value that is not blank gets here; a blank blob field has already been written as
        // zero bytes above.
        constraint(field, QStringLiteral("blob field encoded as a fixed field"));
    }
}

} // namespace engine
