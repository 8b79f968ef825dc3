#include "engine/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Widens bytes below 0x80 to UTF-16 sixteen at a time while they come in runs of sixteen; returns
// how many bytes it converted (a multiple of 16, stopping at the first run holding a high byte).
qsizetype widenAsciiRuns(const char *in, qsizetype n, char16_t *out)
{
    qsizetype done = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; done + 16 <= n; done += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        if (_mm_movemask_epi8(chunk) != 0)
            break;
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

CodePage::CodePage(int number) : m_number(number), m_name(converterName(number))
{
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        m_number = 1252;
        m_name = converterName(1252);
        decoder = QStringDecoder(m_name.constData(), QStringConverter::Flag::Stateless);
    }
    char all[256];
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QString decoded = decoder.decode(QByteArrayView(all, 256));
    for (int byte = 0; byte < 256; ++byte) {
        if (decoded.size() == 256) {
            m_toUnicode[size_t(byte)] = decoded[byte].unicode();
            continue;
        }
        const QString one = decoder.decode(QByteArrayView(all + byte, 1)); // not one char per byte
        m_toUnicode[size_t(byte)] = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
    }
    m_asciiSame = true;
    for (int byte = 0; byte < 0x80; ++byte)
        m_asciiSame = m_asciiSame && m_toUnicode[size_t(byte)] == char16_t(byte);
}

CodePage CodePage::forTable(const QByteArray &languageDriver, int codePageWord)
{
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
        if (m_asciiSame) {
            const qsizetype run = widenAsciiRuns(in, end - in, out);
            in += run;
            out += run;
        }
        // At most one run of sixteen (or the rest) through the table, then try the fast path again.
        for (const char *stop = in + qMin<qsizetype>(16, end - in); in != stop; ++in)
            *out++ = m_toUnicode[uchar(*in)];
    }
    return text;
}

bool CodePage::encode(QStringView text, QByteArray &out) const
{
    // A fresh encoder per call: the error flag of QStringEncoder cannot be reset.
    QStringEncoder encoder(m_name.constData(), QStringConverter::Flag::Stateless);
    out = encoder.encode(text);
    return !encoder.hasError();
}

} // namespace engine
