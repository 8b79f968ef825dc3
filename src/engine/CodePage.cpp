/*
 * Converts between bytes and UTF-16 with two tables that the constructor fills for one code page.
 * It asks Qt's converter for the bytes from 0x80 up, one at a time, and keeps each answer in an
 * array by byte and in a list sorted by character. After that decode() reads the array, with a
 * faster path for runs of ASCII, and encode() searches the list through highByte(). forTable()
 * chooses the number to construct with.
 */
#include "engine/CodePage.h"

#include <QStringDecoder>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Widens bytes below 0x80 to UTF-16 sixteen at a time while they come in runs of sixteen; returns
// how many bytes it converted (a multiple of 16, stopping at the first run holding a high byte).
qsizetype widenAsciiRuns(const char *in, qsizetype n, char16_t *out)
{
    // Stays 0 without SSE2, and decode() then takes every byte through its table.
    qsizetype done = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; done + 16 <= n; done += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        // The mask gathers the top bit of each of the sixteen bytes, so it is nonzero as soon as
        // one of them is 0x80 or above.
        if (_mm_movemask_epi8(chunk) != 0)
            break;
        // Interleaving with zero bytes makes little-endian UTF-16: 0x41 becomes the bytes 41 00.
        // The low eight bytes go out first, the high eight follow.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#else
    (void)in;
    (void)n;
    (void)out;
#endif
    return done;
}

QByteArray converterName(int number)
{
    if (number == 437 || number == 850 || number == 852 || number == 865 || number == 866)
        return "IBM" + QByteArray::number(number);
    return "windows-" + QByteArray::number(number);
}

} // namespace

CodePage::CodePage() : CodePage(1252) {}

CodePage::CodePage(int number) : m_number(number)
{
    QStringDecoder decoder(converterName(number).constData(), QStringConverter::Flag::Stateless);
    // m_number changes along with the decoder, so number() reports the code page really in use.
    if (!decoder.isValid()) {
        m_number = 1252;
        decoder = QStringDecoder(converterName(1252).constData(), QStringConverter::Flag::Stateless);
    }
    for (int byte = 0; byte < 0x80; ++byte)
        m_toUnicode[size_t(byte)] = char16_t(byte);
    for (int byte = 0x80; byte < 256; ++byte) {
        const char in = char(byte);
        const QString one = decoder.decode(QByteArrayView(&in, 1));
        // A byte that does not decode to exactly one UTF-16 unit shows as U+FFFD. That character
        // is kept out of m_fromUnicode, so encode() refuses it.
        const char16_t c = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
        m_toUnicode[size_t(byte)] = c;
        // A character some lower byte has already is left to that byte.
        if (c >= 0x80 && c != 0xFFFD && !highByte(c)) {
            const auto at =
                std::lower_bound(m_fromUnicode.begin(), m_fromUnicode.end(), std::pair(c, char(0)));
            // Inserting at the lower bound keeps the list sorted at every step, which highByte()
            // relies on even while this loop runs.
            m_fromUnicode.insert(at, {c, in});
        }
    }
}

std::optional<char> CodePage::highByte(char16_t c) const
{
    // char(-128) is the byte 0x80, the lowest one stored whether char is signed or not, so the
    // search cannot step past the entry for c.
    const auto at = std::lower_bound(m_fromUnicode.cbegin(), m_fromUnicode.cend(), std::pair(c, char(-128)));
    if (at == m_fromUnicode.cend() || at->first != c)
        return std::nullopt;
    return at->second;
}

CodePage CodePage::forTable(const QByteArray &languageDriver, int codePageWord)
{
    // The driver name is tried before the code page word: "INTL850" gives 850 even if the word
    // says 437.
    const QByteArray id = languageDriver.toUpper();
    // Windows (ANSI) drivers: ANSIINTL, ANSII850, ANSISWFN, DBWINUS0, DBWINWE0, BLLT1DE0, ...
    if (id.startsWith("ANSI") || id.startsWith("DBWIN") || id.startsWith("BLLT1") || id.startsWith("BLWIN"))
        return CodePage(1252);
    if (id == "INTL" || id == "SWEDFIN")
        return CodePage(437);
    if (id == "INTL850")
        return CodePage(850);
    if (id == "NORDAN")
        return CodePage(865);
    if (codePageWord == 437 || codePageWord == 850 || codePageWord == 852 || codePageWord == 865 ||
        codePageWord == 866 || (codePageWord >= 1250 && codePageWord <= 1258))
        return CodePage(codePageWord);
    return CodePage(1252);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const char *in = bytes.data();
    const char *end = in + bytes.size();
    while (in != end) {
        // For 40 bytes whose only high byte is at index 20, the first pass widens 16 bytes here
        // and takes 16 through the table; the second finds fewer than 16 left and takes the last 8
        // through the table.
        const qsizetype run = widenAsciiRuns(in, end - in, out);
        in += run;
        out += run;
        // At most one run of sixteen (or the rest) through the table, then try the fast path again.
        for (const char *stop = in + qMin<qsizetype>(16, end - in); in != stop; ++in)
            *out++ = m_toUnicode[uchar(*in)];
    }
    return text;
}

bool CodePage::encode(QStringView text, QByteArray &out) const
{
    // One byte per UTF-16 unit, so the final size is known before the loop.
    out.resize(text.size());
    char *to = out.data();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            *to++ = char(c.unicode());
        } else if (const std::optional<char> byte = highByte(c.unicode())) {
            *to++ = *byte;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace engine
