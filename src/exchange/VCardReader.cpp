/*
 * Reads the cards of a vCard file into addresses, one content line at a time. VCardReader::read()
 * tracks the nesting of cards and passes the lines of the outermost one to a CardCollector, which
 * picks the fields the address has room for. Where a card has several phone numbers, mail
 * addresses or postal addresses, the lowest rank wins, and the first line wins among equals.
 * Values that depend on the whole card, such as the fallback for a missing name, are settled in
 * finish(), which read() calls at the closing END line.
 */
#include "exchange/VCardReader.h"

#include "exchange/BirthdayText.h"
#include "exchange/CountryCodes.h"
#include "exchange/DeferredValue.h"
#include "exchange/StructuredValue.h"
#include "exchange/VCardValues.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// Reduces a number to the form stored: "tel:030/1234" loses its URI prefix and becomes "030-1234".
QString phoneNumber(QString value)
{
    if (value.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        value.remove(0, 4);
    return value.trimmed().replace(u'/', u'-');
}

// The TEL, ADR or EMAIL seen so far with the best rank (lower is better).
struct Candidate {
    // Worse than any rank offered; the highest is 5, a work number without preference (4 + 1).
    int rank = 1000;
    QString value;
    // Offers the value value() gives when rank r beats the best so far (value() is called only
    // then); an empty value is not taken.
    template <typename Value> void offer(int r, Value value)
    {
        // An equal rank is refused too, which keeps the first of several equal lines.
        if (r >= rank)
            return;
        // The rank changes only together with a value, so an empty preferred line does not block a
        // later filled one.
        if (QString v = value(); !v.isEmpty())
            rank = r, this->value = std::move(v);
    }
};

// Home before the others before work (ADR, TEL).
int typeRank(const VCardParams &params)
{
    // The steps of two leave room for the preference (0 or 1) added by the callers, so the type
    // outweighs it: a plain home number (0 + 1) beats a preferred work number (4 + 0). A line
    // marked both home and work counts as home.
    return params.has(VCardParams::Home) ? 0 : params.has(VCardParams::Work) ? 4 : 2;
}

// The properties the address takes, and the lines that begin and end a card.
enum class Property { Other, N, FN, ORG, ADR, TEL, EMAIL, BDAY, NOTE, Begin, End };

Property propertyOf(const VCardLine &line)
{
    static constexpr std::pair<QByteArrayView, Property> names[] = {
        {"N", Property::N},       {"FN", Property::FN},     {"ORG", Property::ORG},
        {"ADR", Property::ADR},   {"TEL", Property::TEL},   {"EMAIL", Property::EMAIL},
        {"BDAY", Property::BDAY}, {"NOTE", Property::NOTE}, {"BEGIN", Property::Begin},
        {"END", Property::End},
    };
    // The longest names in the table have five letters, so longer ones need no comparison; raise
    // this limit when adding a longer name.
    if (line.name.size() > 5)
        return Property::Other;
    for (const auto &[name, property] : names)
        if (line.is(name))
            return property;
    return Property::Other;
}

// The properties of one card that the address takes; values are decoded only for these. N and
// ADR go straight into their fields; FN and ORG are kept until the card ends, as they count only
// when N gives no name.
class CardCollector {
public:
    void take(Property property, const VCardLine &line);
    ImportAddress finish();

private:
    void takeName(const StructuredValue &n);
    void takeAddress(const StructuredValue &adr);
    void takePhone(const VCardLine &line, const VCardParams &params, int pref);
    QString text(const VCardLine &line, const VCardParams &params)
    {
        return valueText(line, params, m_scratch);
    }
    QString unescapedValue(const VCardLine &line, const VCardParams &params)
    {
        return unescapedText(line, params, m_scratch, LineBreaks::Lf);
    }
    template <typename Take> void structured(const VCardLine &line, const VCardParams &params, Take take);

    DeferredValue m_fn, m_org;
    int m_adrRank = 1000;
    Candidate m_phone, m_mobile, m_fax, m_email;
    ImportAddress m_address;
    QByteArray m_scratch;
};

// Calls take(value) with the value of line as a structured value: split on its bytes when it is
// plain.
template <typename Take>
void CardCollector::structured(const VCardLine &line, const VCardParams &params, Take take)
{
    // The StructuredValue is a temporary holding views, so take must copy out what it needs before
    // it returns, as takeName() and takeAddress() do.
    if (isPlainValue(line, params))
        take(StructuredValue(line.value));
    else
        take(StructuredValue(text(line, params)));
}

void CardCollector::take(Property property, const VCardLine &line)
{
    // Leaves before the parameters are parsed, which spares that work for lines the address does
    // not use.
    if (property == Property::Other)
        return;
    const VCardParams params = VCardParams::of(line.params);
    const int pref = params.preferred ? 0 : 1;
    switch (property) {
    case Property::N:
        // A later N line overwrites all three name fields, even with empty components.
        structured(line, params, [this](const StructuredValue &n) { takeName(n); });
        break;
    case Property::FN:
        m_fn = DeferredValue(line, params, m_scratch);
        break;
    case Property::ORG:
        m_org = DeferredValue(line, params, m_scratch);
        break;
    case Property::ADR:
        // The rank is compared before anything is decoded. A better ADR replaces all four fields
        // at once, so street and town never come from different lines.
        if (const int rank = typeRank(params) + pref; rank < m_adrRank) {
            m_adrRank = rank;
            structured(line, params, [this](const StructuredValue &adr) { takeAddress(adr); });
        }
        break;
    case Property::TEL:
        takePhone(line, params, pref);
        break;
    case Property::EMAIL:
        // Home and work play no part here: the first preferred address that is not empty wins,
        // else the first one that is not empty.
        m_email.offer(pref, [&] { return unescapedValue(line, params).trimmed(); });
        break;
    case Property::BDAY:
        // The text as written is kept beside the parsed date.
        m_address.birthdayText = unescapedValue(line, params).trimmed();
        m_address.birthday = readBirthday(m_address.birthdayText);
        break;
    case Property::NOTE:
        m_address[AddressField::Bemerk] = unescapedText(line, params, m_scratch, LineBreaks::CrLf);
        break;
    default:
        break;
    }
}

void CardCollector::takeName(const StructuredValue &n)
{
    m_address[AddressField::Nachname] = n.component(0);
    m_address[AddressField::Vorname] = n.component(1);
    m_address[AddressField::Vorname2] = n.component(2);
}

// Counted from 0, ";;Hauptstr. 5;Köln;;50667;DE" has the street at 2, the town at 3, the postal
// code at 5 and the country at 6. Components 0, 1 and 4 are not taken. Line breaks within the
// street become ", " to keep it on one line.
void CardCollector::takeAddress(const StructuredValue &adr)
{
    m_address[AddressField::Strasse] = adr.component(2).replace(u'\n', u", "_s);
    m_address[AddressField::Ort] = adr.component(3);
    m_address[AddressField::PLZ] = adr.component(5);
    m_address[AddressField::Land] = countryCode(adr.component(6));
}

void CardCollector::takePhone(const VCardLine &line, const VCardParams &params, int pref)
{
    const auto number = [&] { return phoneNumber(unescapedValue(line, params)); };
    // The order of the tests decides for numbers with several types: CELL with WORK is a mobile
    // number, and a pager number is dropped unless it is also marked as cell or fax.
    if (params.has(VCardParams::Cell))
        m_mobile.offer(pref, number);
    else if (params.has(VCardParams::Fax))
        m_fax.offer((params.has(VCardParams::Work) ? 2 : 0) + pref, number);
    else if (!params.has(VCardParams::Pager))
        m_phone.offer(typeRank(params) + pref, number);
}

// Moves the collected values out, so it may be called only once per collector.
ImportAddress CardCollector::finish()
{
    ImportAddress a = std::move(m_address);
    if (a[AddressField::Nachname].isEmpty() && a[AddressField::Vorname].isEmpty()) {
        // The last word becomes the surname: "Anna Maria Schmidt" gives "Schmidt" and "Anna
        // Maria", while a single word "Anna" becomes the surname alone. ORG steps in only when FN
        // has no words.
        QStringList words = unescaped(m_fn.text()).simplified().split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            a[AddressField::Nachname] = words.takeLast();
        a[AddressField::Vorname] = words.join(u' ');
        if (a[AddressField::Nachname].isEmpty())
            a[AddressField::Nachname] = m_org.firstComponent();
    }
    a[AddressField::PTel] = std::move(m_phone.value);
    a[AddressField::Mobil] = std::move(m_mobile.value);
    a[AddressField::PFax] = std::move(m_fax.value);
    a[AddressField::Email] = std::move(m_email.value);
    return a;
}

// The mark is no blank that trimming would remove; left in place, it would become part of the
// first name, BEGIN would not be recognised and the first card would be lost. The result is a
// view, so bytes must outlive it.
QByteArrayView withoutByteOrderMark(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    return view.startsWith("\xEF\xBB\xBF") ? view.sliced(3) : view;
}

bool namesVCard(const VCardLine &line)
{
    return sameWord(line.value.trimmed(), "VCARD");
}

} // namespace

// Decides on the first line that is not blank alone; the rest of the file is not looked at.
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
        const Property property = propertyOf(line);
        if (property == Property::Begin && namesVCard(line)) {
            // A card nested in another raises depth from 1 to 2 and starts no collector of its
            // own. Its lines are passed over until its END brings depth back to 1.
            if (depth++ == 0)
                card.emplace();
        } else if (property == Property::End && namesVCard(line) && depth > 0) {
            if (--depth == 0 && card) {
                addresses.push_back(card->finish());
                // Taken after push_back, so positions count finished cards from 1.
                addresses.back().position = int(addresses.size());
                card.reset();
            }
        } else if (card && depth == 1) {
            // BEGIN and END lines of other objects also arrive here, and take() ignores them.
            card->take(property, line);
        }
    }
    // A card whose END line is missing is not in the list, as only END adds it.
    return addresses;
}

} // namespace exchange
