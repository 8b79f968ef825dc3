#include "exchange/Cp1252Text.h"

#include "engine/CodePage.h"

#include <QHash>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

const engine::CodePage &cp1252()
{
    static const engine::CodePage page;
    return page;
}

inline bool sameInLatin1(char16_t c)
{
    return c < 0x80 || (c >= 0xA0 && c < 0x100);
}

// Whether the eight characters at p are all Latin-1 outside the C1 controls: c <= 0x7F, or
// c - 0xA0 <= 0x5F in unsigned 16-bit arithmetic.
bool plainLatin1(const char16_t *p)
{
#if defined(__SSE2__)
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(c, _mm_set1_epi16(0x7F)), zero);
    const __m128i upper =
        _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16(0xA0)), _mm_set1_epi16(0x5F)), zero);
    return _mm_movemask_epi8(_mm_or_si128(ascii, upper)) == 0xFFFF;
#else
    return std::all_of(p, p + 8, sameInLatin1);
#endif
}

// Index of the first character at or after from that is not Latin-1 outside the C1 controls
// (which Windows-1252 holds with the same code); text.size() when there is none. Looks at eight
// characters at a time while they are such characters, the common case.
qsizetype beyondLatin1(QStringView text, qsizetype from)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *p = begin + from;
    for (; end - p >= 8; p += 8) {
        if (plainLatin1(p))
            continue;
        for (int i = 0; i < 8; ++i)
            if (!sameInLatin1(p[i]))
                return p + i - begin;
    }
    for (; p != end; ++p)
        if (!sameInLatin1(*p))
            break;
    return p - begin;
}

// Only the characters beyond Latin-1 are looked up in the code page.
bool fits(QStringView text)
{
    QByteArray out;
    for (qsizetype i = beyondLatin1(text, 0); i < text.size(); i = beyondLatin1(text, i + 1))
        if (!cp1252().encode(text.sliced(i, 1), out))
            return false;
    return true;
}

// Letters without a decomposition into a base letter and an accent.
const QHash<QChar, QString> &specialLetters()
{
    static const QHash<QChar, QString> map{
        {u'ł', u"l"_s}, {u'Ł', u"L"_s},  {u'đ', u"d"_s},      {u'Đ', u"D"_s},      {u'ı', u"i"_s},
        {u'ħ', u"h"_s}, {u'Ħ', u"H"_s},  {u'ŧ', u"t"_s},      {u'Ŧ', u"T"_s},      {u'ĸ', u"k"_s},
        {u'ŉ', u"n"_s}, {u'‐', u"-"_s},  {u'‑', u"-"_s},      {u'‒', u"-"_s},      {u'―', u"-"_s},
        {u'′', u"'"_s}, {u'″', u"\""_s}, {u'\u00A0', u" "_s}, {u'\u2009', u" "_s}, {u'\u202F', u" "_s},
        {u'√', u"?"_s},
    };
    return map;
}

QString replacementOf(QChar c)
{
    if (const auto found = specialLetters().constFind(c); found != specialLetters().constEnd())
        return *found;
    QString base;
    for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
        if (d.category() != QChar::Mark_NonSpacing && fits(QStringView(&d, 1)))
            base += d;
    return base.isEmpty() ? u"?"_s : base;
}

} // namespace

bool fitsCp1252(const QString &text)
{
    return fits(text);
}

QString closestCp1252(const QString &text, std::vector<CharReplacement> *replaced)
{
    if (fits(text))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            ++i; // a character beyond the basic plane: no counterpart
            out += u'?';
            if (replaced)
                replaced->push_back({QChar::ReplacementCharacter, u"?"_s});
            continue;
        }
        if (fits(QStringView(&c, 1))) {
            out += c;
            continue;
        }
        const QString to = replacementOf(c);
        out += to;
        if (replaced &&
            std::none_of(replaced->begin(), replaced->end(), [c](const auto &r) { return r.from == c; }))
            replaced->push_back({c, to});
    }
    return out;
}

} // namespace exchange
