#include "exchange/Cp1252Text.h"

#include "engine/CodePage.h"

#include <QHash>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

const engine::CodePage &cp1252()
{
    static const engine::CodePage page;
    return page;
}

bool sameInLatin1(char16_t c)
{
    return c < 0x80 || (c >= 0xA0 && c < 0x100);
}

// Whether every character is Latin-1 outside the C1 controls, which Windows-1252 holds with the
// same code: four characters at a time while they are ASCII, the common case.
bool latin1Only(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; end - p >= 4; p += 4) {
        quint64 four = 0;
        std::memcpy(&four, p, sizeof four);
        if ((four & 0xFF80'FF80'FF80'FF80ULL) == 0)
            continue;
        if (!(sameInLatin1(p[0]) && sameInLatin1(p[1]) && sameInLatin1(p[2]) && sameInLatin1(p[3])))
            return false;
    }
    return std::all_of(p, end, sameInLatin1);
}

bool fits(QStringView text)
{
    if (latin1Only(text))
        return true;
    QByteArray out; // only the characters beyond Latin-1 are looked up in the code page
    return std::all_of(text.begin(), text.end(), [&out](QChar c) {
        return sameInLatin1(c.unicode()) || cp1252().encode(QStringView(&c, 1), out);
    });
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
