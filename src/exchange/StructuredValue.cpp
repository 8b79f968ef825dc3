#include "exchange/StructuredValue.h"

#include "exchange/VCardValues.h"

#include <algorithm>

namespace exchange {

namespace {

bool isBackslash(char c)
{
    return c == '\\';
}

bool isBackslash(QChar c)
{
    return c == u'\\';
}

// Calls part(view) for every piece of text between separators that no backslash escapes; the
// pieces stay escaped. View is QByteArrayView or QStringView.
template <typename View, typename Char, typename Part>
void forEachEscapedPart(View text, Char separator, Part part)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBackslash(text[i]) && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == separator) {
            part(text.sliced(from, i - from));
            from = i + 1;
        }
    }
    part(text.sliced(from));
}

// An escaped component of decoded text, its list values unescaped, trimmed and joined with blanks.
QString textComponent(QStringView escaped)
{
    if (std::none_of(escaped.begin(), escaped.end(), [](QChar c) { return c == u'\\' || c == u','; }))
        return escaped.trimmed().toString();
    QString out;
    forEachEscapedPart(escaped, u',', [&](QStringView part) {
        const QString value = unescaped(part.toString());
        if (const QStringView t = QStringView(value).trimmed(); !t.isEmpty())
            (out.isEmpty() ? out : out.append(u' ')).append(t);
    });
    return out;
}

// text without the blanks QString::trimmed() takes away; bytes trimmed of ASCII blanks before
// they were decoded leave only the rarer ones (no-break space and the like).
QString trimmedText(QString text)
{
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        return std::move(text).trimmed();
    return text;
}

// The same as textComponent(plainText(escaped)), without decoding what is trimmed away.
QString plainComponent(QByteArrayView escaped)
{
    if (std::any_of(escaped.begin(), escaped.end(), [](char c) { return c == '\\' || c == ','; }))
        return textComponent(plainText(escaped));
    return trimmedText(plainText(trimmedWord(escaped)));
}

} // namespace

StructuredValue::StructuredValue(QByteArrayView bytes)
{
    forEachEscapedPart(bytes, ';', [this](QByteArrayView part) { m_plainParts.append(part); });
}

StructuredValue::StructuredValue(QString text) : m_text(std::move(text))
{
    forEachEscapedPart(QStringView(m_text), u';', [this](QStringView part) { m_textParts.append(part); });
}

QString StructuredValue::component(qsizetype i) const
{
    if (!m_textParts.isEmpty())
        return i < m_textParts.size() ? textComponent(m_textParts[i]) : QString();
    return i < m_plainParts.size() ? plainComponent(m_plainParts[i]) : QString();
}

} // namespace exchange
