#include "exchange/VCardReader.h"

#include "exchange/BirthdayText.h"
#include "exchange/CountryCodes.h"
#include "exchange/TextDecoding.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QStringDecoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// Index of the first `wanted` outside double quotes, from `from`; -1 when none.
qsizetype findUnquoted(const QByteArray &text, char wanted, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == wanted && !quoted)
            return i;
    }
    return -1;
}

bool isQuotedPrintableHead(const QByteArray &logical)
{
    const qsizetype colon = findUnquoted(logical, ':');
    return colon > 0 && logical.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Whether the logical line so far ends in a soft line break of quoted-printable.
bool softLineBreak(const QByteArray &logical)
{
    return logical.endsWith('=') && isQuotedPrintableHead(logical);
}

// The content lines of bytes: physical lines (ended by CR LF, LF or CR) joined where a line begins
// with a blank or tab (folding) or the line before ends in a soft line break of quoted-printable.
QByteArrayList logicalLines(const QByteArray &bytes)
{
    QByteArrayList result;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line(bytes.constData() + i, end - i);
        i = end + (end + 1 < n && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        const bool continuation = !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
        if (!result.isEmpty() && continuation) {
            if (softLineBreak(result.last()))
                result.last().chop(1);
            result.last().append(line.sliced(1));
        } else if (!result.isEmpty() && softLineBreak(result.last())) {
            result.last().chop(1);
            result.last().append(line);
        } else if (!line.trimmed().isEmpty()) {
            result << line.toByteArray();
        }
    }
    return result;
}

VCardLine parseLine(const QByteArray &logical)
{
    VCardLine line;
    const qsizetype colon = findUnquoted(logical, ':');
    const QByteArray head = colon < 0 ? logical : logical.left(colon);
    line.value = colon < 0 ? QByteArray() : logical.mid(colon + 1);
    qsizetype start = 0;
    bool first = true;
    while (start <= head.size()) {
        qsizetype end = findUnquoted(head, ';', start);
        if (end < 0)
            end = head.size();
        const QByteArray part = head.mid(start, end - start).trimmed();
        if (first) {
            const qsizetype dot = part.lastIndexOf('.');
            line.name = (dot < 0 ? part : part.mid(dot + 1)).toUpper();
            first = false;
        } else if (!part.isEmpty()) {
            const qsizetype eq = part.indexOf('=');
            if (eq < 0)
                line.params.emplace_back(QByteArray(), part);
            else
                line.params.emplace_back(part.left(eq).toUpper(), part.mid(eq + 1));
        }
        start = end + 1;
    }
    return line;
}

QByteArray unquoted(QByteArray value)
{
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

bool isQuotedPrintable(const VCardLine &line)
{
    for (const auto &[name, value] : line.params)
        if ((name.isEmpty() || name == "ENCODING") && value.toUpper() == "QUOTED-PRINTABLE")
            return true;
    return false;
}

// The line's value as text: quoted-printable decoded, in its CHARSET, else UTF-8 when the bytes
// are valid UTF-8 and Windows-1252 when not.
QString textOf(const VCardLine &line)
{
    const QByteArray bytes = isQuotedPrintable(line) ? decodeQuotedPrintable(line.value) : line.value;
    const QString charset = QString::fromLatin1(unquoted(line.param("CHARSET")));
    if (!charset.isEmpty())
        return decodeCharset(bytes, charset);
    return decodeContactFile(bytes).text;
}

QString unescape(const QString &text)
{
    qsizetype from = 0;
    qsizetype at = text.indexOf(u'\\');
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    while (at >= 0 && at + 1 < text.size()) {
        out.append(QStringView(text).sliced(from, at - from));
        const QChar next = text[at + 1];
        if (next == u'n' || next == u'N')
            out += u'\n';
        else if (next == u',' || next == u';' || next == u':' || next == u'\\')
            out += next;
        else
            out.append(text[at]).append(next);
        from = at + 2;
        at = text.indexOf(u'\\', from);
    }
    out.append(QStringView(text).sliced(from));
    return out;
}

// Splits at every `separator` that no backslash escapes; the parts stay escaped.
QStringList splitEscaped(const QString &text, QChar separator)
{
    QStringList parts{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            parts.last() += text[i];
            parts.last() += text[++i];
        } else if (text[i] == separator) {
            parts << QString();
        } else {
            parts.last() += text[i];
        }
    }
    return parts;
}

// Component i of a structured value, its list values joined with blanks.
QString component(const QStringList &parts, qsizetype i)
{
    if (i >= parts.size())
        return {};
    QStringList values;
    for (const QString &v : splitEscaped(parts[i], u','))
        if (const QString t = unescape(v).trimmed(); !t.isEmpty())
            values << t;
    return values.join(u' ');
}

QString withCrLf(QString text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return text.replace(u"\n"_s, u"\r\n"_s);
}

// The TEL, ADR or EMAIL seen so far with the best rank (lower is better).
struct Candidate {
    int rank = 1000;
    QString value;
    void offer(int r, const QString &v)
    {
        if (r < rank && !v.isEmpty())
            rank = r, value = v;
    }
};

struct CardCollector {
    QStringList n;
    QString fn, org;
    Candidate phone, mobile, fax, email;
    int adrRank = 1000;
    QStringList adr;
    ImportAddress address;

    void take(const VCardLine &line);
    ImportAddress finish();
};

bool preferred(const QStringList &types, const VCardLine &line)
{
    return types.contains(u"pref"_s) || !line.param("PREF").isEmpty();
}

QString phoneNumber(QString value)
{
    if (value.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        value = value.mid(4);
    return value.trimmed().replace(u'/', u'-');
}

void CardCollector::take(const VCardLine &line)
{
    const QString text = textOf(line);
    const QStringList types = line.types();
    const int pref = preferred(types, line) ? 0 : 1;
    if (line.name == "N") {
        n = splitEscaped(text, u';');
    } else if (line.name == "FN") {
        fn = unescape(text).simplified();
    } else if (line.name == "ORG") {
        org = component(splitEscaped(text, u';'), 0);
    } else if (line.name == "ADR") {
        const int rank = types.contains(u"home"_s) ? 0 : types.contains(u"work"_s) ? 4 : 2;
        if (rank + pref < adrRank) {
            adrRank = rank + pref;
            adr = splitEscaped(text, u';');
        }
    } else if (line.name == "TEL") {
        const QString number = phoneNumber(unescape(text));
        if (types.contains(u"cell"_s) || types.contains(u"mobile"_s))
            mobile.offer(pref, number);
        else if (types.contains(u"fax"_s))
            fax.offer((types.contains(u"work"_s) ? 2 : 0) + pref, number);
        else if (!types.contains(u"pager"_s))
            phone.offer((types.contains(u"home"_s) ? 0 : types.contains(u"work"_s) ? 4 : 2) + pref, number);
    } else if (line.name == "EMAIL") {
        email.offer(pref, unescape(text).trimmed());
    } else if (line.name == "BDAY") {
        address.birthdayText = unescape(text).trimmed();
        address.birthday = readBirthday(address.birthdayText);
    } else if (line.name == "NOTE") {
        address[AddressField::Bemerk] = withCrLf(unescape(text));
    }
}

ImportAddress CardCollector::finish()
{
    ImportAddress a = address;
    a[AddressField::Nachname] = component(n, 0);
    a[AddressField::Vorname] = component(n, 1);
    a[AddressField::Vorname2] = component(n, 2);
    if (a[AddressField::Nachname].isEmpty() && a[AddressField::Vorname].isEmpty()) {
        QStringList words = fn.split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            a[AddressField::Nachname] = words.takeLast();
        a[AddressField::Vorname] = words.join(u' ');
        if (a[AddressField::Nachname].isEmpty())
            a[AddressField::Nachname] = org;
    }
    a[AddressField::Strasse] = component(adr, 2).replace(u'\n', u", "_s);
    a[AddressField::Ort] = component(adr, 3);
    a[AddressField::PLZ] = component(adr, 5);
    a[AddressField::Land] = countryCode(component(adr, 6));
    a[AddressField::PTel] = phone.value;
    a[AddressField::Mobil] = mobile.value;
    a[AddressField::PFax] = fax.value;
    a[AddressField::Email] = email.value;
    return a;
}

} // namespace

QByteArray VCardLine::param(const QByteArray &wanted) const
{
    for (const auto &[name, value] : params)
        if (name == wanted)
            return value;
    return {};
}

QStringList VCardLine::types() const
{
    QStringList result;
    for (const auto &[name, value] : params) {
        if (!name.isEmpty() && name != "TYPE")
            continue;
        for (const QByteArray &word : unquoted(value).split(','))
            if (!word.trimmed().isEmpty())
                result << QString::fromLatin1(word.trimmed()).toLower();
    }
    return result;
}

bool VCardReader::looksLikeVCard(const QByteArray &bytes)
{
    const QByteArrayList lines = logicalLines(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return !lines.isEmpty() && lines.first().trimmed().toUpper() == "BEGIN:VCARD";
}

std::vector<VCardLine> VCardReader::contentLines(const QByteArray &bytes)
{
    std::vector<VCardLine> lines;
    for (const QByteArray &logical : logicalLines(bytes))
        lines.push_back(parseLine(logical));
    return lines;
}

std::vector<ImportAddress> VCardReader::read(const QByteArray &bytes)
{
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    std::vector<ImportAddress> addresses;
    std::optional<CardCollector> card;
    int depth = 0;
    for (const QByteArray &logical : logicalLines(body)) {
        const VCardLine line = parseLine(logical);
        const bool vcard =
            (line.name == "BEGIN" || line.name == "END") && line.value.trimmed().toUpper() == "VCARD";
        if (line.name == "BEGIN" && vcard) {
            if (depth++ == 0)
                card.emplace();
        } else if (line.name == "END" && vcard && depth > 0) {
            if (--depth == 0 && card) {
                addresses.push_back(card->finish());
                addresses.back().position = int(addresses.size());
                card.reset();
            }
        } else if (card && depth == 1) {
            card->take(line);
        }
    }
    return addresses;
}

} // namespace exchange
