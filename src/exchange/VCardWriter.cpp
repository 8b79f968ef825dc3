/*
 * Builds vCard 4.0 text from addresses: writeVCards runs card over each address, and card appends
 * its properties to one shared byte array. Values are escaped first, then given their property
 * name, and the finished line goes through foldedContentLine last, so folding sees the whole line.
 */
#include "exchange/VCardWriter.h"

#include "exchange/ContentLines.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// Escapes each component before joining, so the separators themselves are not escaped. Empty
// components keep their place: Berg, Ida and three empty ones give "Berg;Ida;;;".
QString structured(const QStringList &components)
{
    QStringList escaped;
    for (const QString &c : components)
        escaped << escapeContentText(c);
    return escaped.join(u';');
}

// Empty parts are skipped, so a missing Vorname2 leaves no double blank.
QString formattedName(const ImportAddress &a)
{
    QStringList words;
    for (const AddressField f : {AddressField::Vorname, AddressField::Vorname2, AddressField::Nachname})
        if (!a[f].isEmpty())
            words << a[f];
    return words.join(u' ');
}

// The 5th of March gives "--0305" when the year is kUnknownBirthYear, and "19800305" for 1980.
QString birthday(const QDate &date)
{
    if (date.year() == kUnknownBirthYear)
        return date.toString(u"--MMdd"_s);
    return date.toString(u"yyyyMMdd"_s);
}

void card(QByteArray &out, const ImportAddress &a)
{
    using F = AddressField;
    const auto line = [&out](const QString &text) { out += foldedContentLine(text); };
    line(u"BEGIN:VCARD"_s);
    line(u"VERSION:4.0"_s);
    line(u"N:"_s + structured({a[F::Nachname], a[F::Vorname], a[F::Vorname2], QString(), QString()}));
    line(u"FN:"_s + escapeContentText(formattedName(a)));
    // One filled field is enough for an ADR; the empty components hold the positions of parts an
    // address does not store.
    if (!(a[F::Strasse].isEmpty() && a[F::Ort].isEmpty() && a[F::PLZ].isEmpty() && a[F::Land].isEmpty()))
        line(u"ADR;TYPE=home:"_s +
             structured({QString(), QString(), a[F::Strasse], a[F::Ort], QString(), a[F::PLZ], a[F::Land]}));
    const std::pair<F, QString> phones[] = {{F::PTel, u"TEL;TYPE=home,voice:"_s},
                                            {F::Mobil, u"TEL;TYPE=cell:"_s},
                                            {F::PFax, u"TEL;TYPE=home,fax:"_s}};
    for (const auto &[field, head] : phones)
        if (!a[field].isEmpty())
            line(head + escapeContentText(a[field]));
    if (!a[F::Email].isEmpty())
        line(u"EMAIL:"_s + escapeContentText(a[F::Email]));
    if (a.birthday.isValid())
        line(u"BDAY:"_s + birthday(a.birthday));
    if (!a[F::Bemerk].isEmpty())
        line(u"NOTE:"_s + escapeContentText(a[F::Bemerk]));
    line(u"END:VCARD"_s);
}

} // namespace

QByteArray writeVCards(const std::vector<ImportAddress> &addresses)
{
    QByteArray out;
    for (const ImportAddress &a : addresses)
        card(out, a);
    return out;
}

} // namespace exchange
