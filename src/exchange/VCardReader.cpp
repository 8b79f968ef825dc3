#include "exchange/VCardReader.h"

#include "exchange/BirthdayText.h"
#include "exchange/CountryCodes.h"
#include "exchange/TextDecoding.h"
#include "exchange/VCardLines.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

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

// Whether every byte is ASCII, eight at a time.
bool isAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 eight = 0;
        std::memcpy(&eight, p, sizeof eight);
        if ((eight & 0x8080'8080'8080'8080ULL) != 0)
            return false;
    }
    return std::all_of(p, end, [](char c) { return uchar(c) < 0x80; });
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The value of line as text: quoted-printable decoded (in scratch), in its CHARSET, else UTF-8
// when the bytes are valid UTF-8 and Windows-1252 when not.
QString textOf(const VCardLine &line, const VCardParams &params, QByteArray &scratch)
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

// Calls part(view) for every piece of text between separators that no backslash escapes; the
// pieces stay escaped.
template <typename Part> void forEachEscapedPart(QStringView text, QChar separator, Part part)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == separator) {
            part(text.sliced(from, i - from));
            from = i + 1;
        }
    }
    part(text.sliced(from));
}

void appendUnescaped(QString &out, QStringView text)
{
    qsizetype from = 0;
    const QChar backslash(u'\\');
    for (qsizetype at = text.indexOf(backslash); at >= 0 && at + 1 < text.size();
         at = text.indexOf(backslash, from)) {
        out.append(text.sliced(from, at - from));
        const QChar next = text[at + 1];
        if (next == u'n' || next == u'N')
            out += u'\n';
        else if (next == u',' || next == u';' || next == u':' || next == u'\\')
            out += next;
        else
            out.append(text.sliced(at, 2));
        from = at + 2;
    }
    out.append(text.sliced(from));
}

// text with its escapes resolved as appendUnescaped() does, in its own buffer (the result is
// never longer); the runs between backslashes are moved whole.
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

using Components = QVarLengthArray<QStringView, 8>;

// The components of a structured value (N, ADR, ORG), still escaped; views into text.
Components components(QStringView text)
{
    Components parts;
    forEachEscapedPart(text, u';', [&parts](QStringView part) { parts.append(part); });
    return parts;
}

// Component i of a structured value, its list values unescaped, trimmed and joined with blanks.
QString component(const Components &parts, qsizetype i)
{
    if (i >= parts.size())
        return {};
    const QStringView escaped = parts[i];
    if (std::none_of(escaped.begin(), escaped.end(), [](QChar c) { return c == u'\\' || c == u','; }))
        return escaped.trimmed().toString();
    QString out;
    QString value;
    forEachEscapedPart(escaped, u',', [&](QStringView part) {
        value.truncate(0);
        appendUnescaped(value, part);
        if (const QStringView t = QStringView(value).trimmed(); !t.isEmpty())
            (out.isEmpty() ? out : out.append(u' ')).append(t);
    });
    return out;
}

// text with every line break (CR LF, LF or CR) as CR LF. Text with line feeds alone (as the
// escape \n gives them) is copied a run at a time.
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

QString phoneNumber(QString value)
{
    if (value.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        value.remove(0, 4);
    return value.trimmed().replace(u'/', u'-');
}

// The TEL, ADR or EMAIL seen so far with the best rank (lower is better).
struct Candidate {
    int rank = 1000;
    QString value;
    // Offers the value value() gives when rank r beats the best so far (value() is called only
    // then); an empty value is not taken.
    template <typename Value> void offer(int r, Value value)
    {
        if (r >= rank)
            return;
        if (QString v = value(); !v.isEmpty())
            rank = r, this->value = std::move(v);
    }
};

// Home before the others before work (ADR, TEL).
int typeRank(const VCardParams &params)
{
    return params.has(VCardParams::Home) ? 0 : params.has(VCardParams::Work) ? 4 : 2;
}

// The properties of one card that the address takes; values are decoded only for these.
class CardCollector {
public:
    void take(const VCardLine &line);
    ImportAddress finish();

private:
    void takePhone(const VCardLine &line, const VCardParams &params, int pref);
    QString text(const VCardLine &line, const VCardParams &params) { return textOf(line, params, m_scratch); }

    QString m_n, m_fn, m_org, m_adr; // decoded, still escaped
    int m_adrRank = 1000;
    Candidate m_phone, m_mobile, m_fax, m_email;
    ImportAddress m_address;
    QByteArray m_scratch;
};

// The properties the address takes.
enum class Property { Other, N, FN, ORG, ADR, TEL, EMAIL, BDAY, NOTE };

Property propertyOf(const VCardLine &line)
{
    static constexpr std::pair<QByteArrayView, Property> names[] = {
        {"N", Property::N},       {"FN", Property::FN},     {"ORG", Property::ORG},
        {"ADR", Property::ADR},   {"TEL", Property::TEL},   {"EMAIL", Property::EMAIL},
        {"BDAY", Property::BDAY}, {"NOTE", Property::NOTE},
    };
    if (line.name.size() > 5)
        return Property::Other;
    for (const auto &[name, property] : names)
        if (line.is(name))
            return property;
    return Property::Other;
}

void CardCollector::take(const VCardLine &line)
{
    const Property property = propertyOf(line);
    if (property == Property::Other)
        return;
    const VCardParams params = VCardParams::of(line.params);
    const int pref = params.preferred ? 0 : 1;
    switch (property) {
    case Property::N:
        m_n = text(line, params);
        break;
    case Property::FN:
        m_fn = text(line, params);
        break;
    case Property::ORG:
        m_org = text(line, params);
        break;
    case Property::ADR:
        if (const int rank = typeRank(params) + pref; rank < m_adrRank) {
            m_adrRank = rank;
            m_adr = text(line, params);
        }
        break;
    case Property::TEL:
        takePhone(line, params, pref);
        break;
    case Property::EMAIL:
        m_email.offer(pref, [&] { return unescaped(text(line, params)).trimmed(); });
        break;
    case Property::BDAY:
        m_address.birthdayText = unescaped(text(line, params)).trimmed();
        m_address.birthday = readBirthday(m_address.birthdayText);
        break;
    case Property::NOTE:
        m_address[AddressField::Bemerk] = withCrLf(unescaped(text(line, params)));
        break;
    case Property::Other:
        break;
    }
}

void CardCollector::takePhone(const VCardLine &line, const VCardParams &params, int pref)
{
    const auto number = [&] { return phoneNumber(unescaped(text(line, params))); };
    if (params.has(VCardParams::Cell))
        m_mobile.offer(pref, number);
    else if (params.has(VCardParams::Fax))
        m_fax.offer((params.has(VCardParams::Work) ? 2 : 0) + pref, number);
    else if (!params.has(VCardParams::Pager))
        m_phone.offer(typeRank(params) + pref, number);
}

ImportAddress CardCollector::finish()
{
    ImportAddress a = std::move(m_address);
    const Components n = components(m_n);
    a[AddressField::Nachname] = component(n, 0);
    a[AddressField::Vorname] = component(n, 1);
    a[AddressField::Vorname2] = component(n, 2);
    if (a[AddressField::Nachname].isEmpty() && a[AddressField::Vorname].isEmpty()) {
        QStringList words = unescaped(m_fn).simplified().split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            a[AddressField::Nachname] = words.takeLast();
        a[AddressField::Vorname] = words.join(u' ');
        if (a[AddressField::Nachname].isEmpty())
            a[AddressField::Nachname] = component(components(m_org), 0);
    }
    const Components adr = components(m_adr);
    a[AddressField::Strasse] = component(adr, 2).replace(u'\n', u", "_s);
    a[AddressField::Ort] = component(adr, 3);
    a[AddressField::PLZ] = component(adr, 5);
    a[AddressField::Land] = countryCode(component(adr, 6));
    a[AddressField::PTel] = std::move(m_phone.value);
    a[AddressField::Mobil] = std::move(m_mobile.value);
    a[AddressField::PFax] = std::move(m_fax.value);
    a[AddressField::Email] = std::move(m_email.value);
    return a;
}

QByteArrayView withoutByteOrderMark(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    return view.startsWith("\xEF\xBB\xBF") ? view.sliced(3) : view;
}

bool isCardBoundary(const VCardLine &line, QByteArrayView upper)
{
    return line.is(upper) && sameWord(line.value.trimmed(), "VCARD");
}

} // namespace

bool VCardReader::looksLikeVCard(const QByteArray &bytes)
{
    VCardLineReader reader(withoutByteOrderMark(bytes));
    QByteArrayView first;
    return reader.nextLogical(first) && sameWord(first.trimmed(), "BEGIN:VCARD");
}

std::vector<ImportAddress> VCardReader::read(const QByteArray &bytes)
{
    std::vector<ImportAddress> addresses;
    std::optional<CardCollector> card;
    int depth = 0;
    VCardLineReader reader(withoutByteOrderMark(bytes));
    VCardLine line;
    while (reader.next(line)) {
        if (isCardBoundary(line, "BEGIN")) {
            if (depth++ == 0)
                card.emplace();
        } else if (isCardBoundary(line, "END") && depth > 0) {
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
