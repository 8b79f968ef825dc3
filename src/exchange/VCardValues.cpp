#include "exchange/VCardValues.h"

#include "exchange/TextDecoding.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void decodeQuotedPrintable(QByteArrayView in, QByteArray &out)
{
    out.truncate(0);
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            const int high = hexDigit(in[i + 1]);
            const int low = hexDigit(in[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
}

// Whether the eight bytes at p are all ASCII.
bool eightAscii(const uchar *p)
{
    quint64 eight = 0;
    std::memcpy(&eight, p, sizeof eight);
    return (eight & 0x8080'8080'8080'8080ULL) == 0;
}

bool isAscii(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = p + bytes.size();
    for (; end - p >= 8; p += 8)
        if (!eightAscii(p))
            return false;
    return std::all_of(p, end, [](uchar c) { return c < 0x80; });
}

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the plain UTF-8 sequence at p (before end), 0 when it is none: a two-byte
// sequence (lead byte C2 to DF) or a three-byte one for U+0800 to U+CFFF or U+E000 to U+EFFF
// (lead byte E0 to EE but ED, no overlong forms). Surrogates, the byte-order mark and U+F000 and
// above are left to the decoder.
int plainSequence(const uchar *p, const uchar *end)
{
    if (*p >= 0xC2 && *p <= 0xDF)
        return end - p >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (*p < 0xE0 || *p > 0xEE || *p == 0xED || end - p < 3)
        return 0;
    const bool overlong = *p == 0xE0 && p[1] < 0xA0;
    return isContinuation(p[1]) && isContinuation(p[2]) && !overlong ? 3 : 0;
}

// Whether bytes hold only ASCII and plain UTF-8 sequences (see plainSequence).
bool isPlainUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8 && eightAscii(p)) {
            p += 8;
        } else if (*p < 0x80) {
            ++p;
        } else {
            const int length = plainSequence(p, end);
            if (length == 0)
                return false;
            p += length;
        }
    }
    return true;
}

// Decodes the plain UTF-8 sequence at p (checked before) and moves p past it.
char16_t decodeSequence(const uchar *&p)
{
    if (*p < 0xE0) {
        const auto unit = char16_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
        return unit;
    }
    const auto unit = char16_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    p += 3;
    return unit;
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QString decodedText(const VCardLine &line, const VCardParams &params, QByteArray &scratch)
{
    QByteArrayView bytes = line.value;
    if (params.quotedPrintable) {
        decodeQuotedPrintable(bytes, scratch);
        bytes = scratch;
    }
    if (!params.charset.isEmpty())
        return decodeCharset(bytes.toByteArray(), QString::fromLatin1(params.charset));
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (!startsWithByteOrderMark(bytes)) {
        // Valid UTF-8 decodes without a replacement character, so one pass settles nearly every
        // value; the bytes are checked only when the text holds one, which they may spell
        // themselves.
        QString text = QString::fromUtf8(bytes);
        if (!text.contains(QChar::ReplacementCharacter) || bytes.isValidUtf8())
            return text;
    }
    return decodeContactFile(QByteArray::fromRawData(bytes.data(), bytes.size())).text;
}

// Copies the ASCII bytes from p on to out as UTF-16, sixteen at a time, up to the first byte that
// is not ASCII (or is a backslash, with stopAtBackslash) or fewer than sixteen bytes before end.
// Writes sixteen units at out each step: out must have room for as many units as bytes are left.
void copyAsciiRun([[maybe_unused]] const uchar *&p, [[maybe_unused]] const uchar *end,
                  [[maybe_unused]] char16_t *&out, [[maybe_unused]] bool stopAtBackslash)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        int stops = _mm_movemask_epi8(bytes);
        if (stopAtBackslash)
            stops |= _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        const int copied = stops == 0 ? 16 : __builtin_ctz(unsigned(stops));
        p += copied;
        out += copied;
        if (copied < 16)
            return;
    }
#endif
}

// The escape that the two bytes at p (a backslash and the byte after it) stand for; 0 for none.
char16_t escaped(const uchar *p)
{
    switch (p[1]) {
    case 'n':
    case 'N':
        return u'\n';
    case ',':
    case ';':
    case ':':
    case '\\':
        return char16_t(p[1]);
    default:
        return 0;
    }
}

enum class Escapes { Kept, Resolved, ResolvedCrLf };

// Decodes plain bytes into text; with Resolved, their escapes resolved as unescaped() does, and
// with ResolvedCrLf also the line breaks as CR LF. False, with text undefined, when the bytes are
// not plain after all.
bool decodePlain(QByteArrayView bytes, Escapes escapes, QString &text)
{
    text = QString(bytes.size(), Qt::Uninitialized); // the text is never longer than the bytes
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = p + bytes.size();
    const bool resolve = escapes != Escapes::Kept;
    while (p < end) {
        copyAsciiRun(p, end, out, resolve);
        if (p == end)
            break;
        if (*p >= 0x80) {
            if (plainSequence(p, end) == 0)
                return false;
            *out++ = decodeSequence(p);
        } else if (const char16_t e = resolve && *p == '\\' && end - p >= 2 ? escaped(p) : 0; e != 0) {
            if (e == u'\n' && escapes == Escapes::ResolvedCrLf)
                *out++ = u'\r';
            *out++ = e;
            p += 2;
        } else {
            *out++ = *p++;
        }
    }
    text.truncate(out - begin);
    return true;
}

// Whether the value of line may be plain: neither quoted-printable nor in a named charset.
bool mayBePlain(const VCardParams &params)
{
    return !params.quotedPrintable && params.charset.isEmpty();
}

} // namespace

bool isPlainValue(const VCardLine &line, const VCardParams &params)
{
    return mayBePlain(params) && isPlainUtf8(line.value);
}

QString plainText(QByteArrayView bytes)
{
    QString text;
    decodePlain(bytes, Escapes::Kept, text);
    return text;
}

QString unescapedText(const VCardLine &line, const VCardParams &params, QByteArray &scratch,
                      LineBreaks breaks)
{
    const bool crLf = breaks == LineBreaks::CrLf;
    if (QString text;
        mayBePlain(params) && decodePlain(line.value, crLf ? Escapes::ResolvedCrLf : Escapes::Resolved, text))
        return text;
    QString text = unescaped(decodedText(line, params, scratch));
    return crLf ? withCrLf(text) : text;
}

QString valueText(const VCardLine &line, const VCardParams &params, QByteArray &scratch)
{
    if (QString text; mayBePlain(params) && decodePlain(line.value, Escapes::Kept, text))
        return text;
    return decodedText(line, params, scratch);
}

// The escapes are resolved in the text's own buffer (the result is never longer); the runs
// between backslashes are moved whole.
QString unescaped(QString text)
{
    qsizetype i = text.indexOf(QChar(u'\\'));
    if (i < 0)
        return text;
    QChar *const chars = text.data();
    const qsizetype n = text.size();
    qsizetype out = i;
    while (i < n) { // chars[i] is a backslash
        const QChar next = i + 1 < n ? chars[i + 1] : QChar();
        if (next == u'n' || next == u'N') {
            chars[out++] = u'\n';
            i += 2;
        } else if (next == u',' || next == u';' || next == u':' || next == u'\\') {
            chars[out++] = next;
            i += 2;
        } else {
            chars[out++] = u'\\'; // kept, with the character after it (or alone at the end)
            ++i;
        }
        qsizetype end = QStringView(chars, n).indexOf(QChar(u'\\'), i);
        if (end < 0)
            end = n;
        std::memmove(chars + out, chars + i, size_t(end - i) * sizeof(QChar));
        out += end - i;
        i = end;
    }
    text.truncate(out);
    return text;
}

// Text with line feeds alone (as the escape \n gives them) is copied a run at a time.
QString withCrLf(const QString &text)
{
    const bool carriageReturns = text.contains(QChar(u'\r'));
    qsizetype lineFeed = text.indexOf(QChar(u'\n'));
    if (lineFeed < 0 && !carriageReturns)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype from = 0;
    if (!carriageReturns) {
        for (; lineFeed >= 0; lineFeed = text.indexOf(QChar(u'\n'), from)) {
            out.append(QStringView(text).sliced(from, lineFeed - from)).append(u"\r\n");
            from = lineFeed + 1;
        }
        return out.append(QStringView(text).sliced(from));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(QStringView(text).sliced(from, i - from)).append(u"\r\n");
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    return out.append(QStringView(text).sliced(from));
}

} // namespace exchange
