/*
 * Reads a CSV file in three steps: readCsv decodes and splits the bytes into headers and rows,
 * mapCsvHeaders gives each header a meaning, and csvAddresses builds one address per row from
 * both. Between the last two steps a caller can change the column meanings. Where several columns
 * feed one field, the column's rank decides, and a lower rank wins. Rows and their line numbers
 * are kept in parallel lists that must stay the same length.
 */
#include "exchange/CsvReader.h"

#include "exchange/BirthdayText.h"
#include "exchange/CountryCodes.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// Counts the candidates in the first line only and outside quotes, so a comma within a quoted
// header does not count. A doubled quote flips the state twice and leaves it as it was. Tabs win a
// tie, and a comma wins against an equal number of semicolons or when there is no separator at
// all, as in a file with one column.
QChar separatorOf(const QString &text, QChar quote)
{
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == quote)
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted) {
            semicolons += c == u';';
            commas += c == u',';
            tabs += c == u'\t';
        }
    }
    if (tabs >= semicolons && tabs >= commas && tabs > 0)
        return u'\t';
    return semicolons > commas ? u';' : u',';
}

// Splits text into rows of values (RFC 4180 with the given separator and quote).
struct CsvSplitter {
    // A reference, so the text has to outlive the splitter and stay unchanged while it runs.
    const QString &text;
    QChar separator;
    QChar quote;
    std::vector<QStringList> rows;
    // The line on which each entry of rows starts, at the same index.
    std::vector<int> lines;

    void run()
    {
        // A row always has at least one value, because row.last() is used before any separator has
        // been seen.
        QStringList row{QString()};
        bool quoted = false;
        int line = 1;
        int rowLine = 1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const bool lineBreak = c == u'\n' || c == u'\r';
            if (c == u'\r' || (c == u'\n' && (i == 0 || text[i - 1] != u'\r')))
                ++line;
            if (quoted) {
                // A doubled quote within a quoted value stands for one quote character: "a ""b"""
                // is read as a "b".
                if (c == quote && i + 1 < text.size() && text[i + 1] == quote) {
                    row.last() += c;
                    ++i;
                } else if (c == quote) {
                    quoted = false;
                } else {
                    row.last() += c;
                }
            } else if (c == quote && row.last().isEmpty()) {
                quoted = true;
            } else if (c == separator) {
                row << QString();
            } else if (lineBreak) {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                // The row gets the line it started on, and only then does rowLine move on to the
                // line counted above.
                finishRow(row, rowLine);
                row = QStringList{QString()};
                rowLine = line;
            } else {
                row.last() += c;
            }
        }
        // The last row may lack a line break. If the text did end with one, this row is blank and
        // finishRow drops it.
        finishRow(row, rowLine);
    }

    // Keeps a row only if some value is more than blanks, so empty lines and lines of separators
    // alone vanish. Both lists grow together here and nowhere else.
    void finishRow(const QStringList &row, int line)
    {
        for (const QString &value : row) {
            if (!value.trimmed().isEmpty()) {
                rows.push_back(row);
                lines.push_back(line);
                return;
            }
        }
    }
};

// Brings different spellings to one key: "E-Mail-Adresse" becomes "emailadresse" and "Straße"
// becomes "strasse". The umlauts have to be spelled out before the comparison, as the known names
// are written that way.
QString normalizedHeader(const QString &header)
{
    QString key = header.toLower();
    key.replace(u"ä"_s, u"ae"_s).replace(u"ö"_s, u"oe"_s).replace(u"ü"_s, u"ue"_s).replace(u"ß"_s, u"ss"_s);
    key.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return key;
}

// The header stays empty because these columns serve only as patterns; mapHeader copies target,
// field and rank from them.
CsvColumn fieldColumn(AddressField f, int rank = kPrivateRank)
{
    return {QString(), CsvTarget::Field, f, 0, rank};
}

// The names must be written as normalizedHeader returns them, in lower case with letters and
// digits only, or they will never match. A name listed twice would take the meaning of the later
// entry.
const QHash<QString, CsvColumn> &knownHeaders()
{
    static const QHash<QString, CsvColumn> map = [] {
        QHash<QString, CsvColumn> m;
        const auto add = [&m](const CsvColumn &column, std::initializer_list<const char16_t *> names) {
            for (const char16_t *name : names)
                m.insert(QString::fromUtf16(name), column);
        };
        using F = AddressField;
        add(fieldColumn(F::Nachname),
            {u"nachname", u"familienname", u"zuname", u"lastname", u"surname", u"familyname", u"name1"});
        add(fieldColumn(F::Vorname), {u"vorname", u"firstname", u"givenname"});
        add(fieldColumn(F::Vorname2), {u"vorname2", u"weiterevornamen", u"zweitervorname", u"mittelname",
                                       u"middlename", u"additionalname"});
        add(fieldColumn(F::Land), {u"land", u"landregionprivat", u"landprivat", u"country", u"homecountry",
                                   u"homecountryregion", u"countryregion", u"address1country"});
        add(fieldColumn(F::PLZ), {u"plz", u"postleitzahl", u"postleitzahlprivat", u"postalcode", u"zip",
                                  u"zipcode", u"homezipcode", u"homepostalcode", u"address1postalcode"});
        add(fieldColumn(F::Ort),
            {u"ort", u"stadt", u"wohnort", u"ortprivat", u"city", u"homecity", u"address1city"});
        add(fieldColumn(F::Strasse), {u"strasse", u"str", u"strasseprivat", u"adresse", u"street",
                                      u"homestreet", u"homeaddress", u"streetaddress", u"address1street"});
        add(fieldColumn(F::PTel), {u"ptel", u"telefon", u"tel", u"telefonnummer", u"telefonprivat", u"phone",
                                   u"telephone", u"homephone", u"phonenumber"});
        add(fieldColumn(F::Email), {u"email", u"mail", u"emailadresse", u"email1", u"emailaddress",
                                    u"primaryemail", u"email1value", u"email1address"});
        add(fieldColumn(F::Mobil), {u"mobil", u"handy", u"mobiltelefon", u"mobilnummer", u"mobile",
                                    u"mobilephone", u"cellphone", u"mobilenumber", u"cell"});
        add(fieldColumn(F::PFax), {u"pfax", u"fax", u"faxprivat", u"telefax", u"homefax", u"faxnumber"});
        // Second, other and business numbers and addresses of Outlook (English and German) and
        // Google exports: taken when the row has no private one.
        add(fieldColumn(F::PTel, kOtherRank), {u"homephone2", u"telefonprivat2", u"primaryphone",
                                               u"haupttelefon", u"otherphone", u"weiterestelefon"});
        add(fieldColumn(F::PTel, kBusinessRank),
            {u"businessphone", u"businessphone2", u"telefongeschaeftlich", u"telefongeschaeftlich2",
             u"workphone"});
        add(fieldColumn(F::PFax, kOtherRank), {u"otherfax", u"weiteresfax"});
        add(fieldColumn(F::PFax, kBusinessRank), {u"businessfax", u"faxgeschaeftlich", u"workfax"});
        add(fieldColumn(F::Email, kOtherRank),
            {u"email2address", u"email2adresse", u"email2value", u"email2", u"secondemail", u"email3address",
             u"email3adresse", u"email3value", u"email3"});
        add(fieldColumn(F::Strasse, kBusinessRank),
            {u"businessstreet", u"strassegeschaeftlich", u"workaddress", u"workstreet"});
        add(fieldColumn(F::Ort, kBusinessRank), {u"businesscity", u"ortgeschaeftlich", u"workcity"});
        add(fieldColumn(F::PLZ, kBusinessRank),
            {u"businesspostalcode", u"postleitzahlgeschaeftlich", u"workzipcode", u"workpostalcode"});
        add(fieldColumn(F::Land, kBusinessRank),
            {u"businesscountryregion", u"landregiongeschaeftlich", u"workcountry"});
        add(fieldColumn(F::Bemerk), {u"bemerk", u"bemerkung", u"bemerkungen", u"notiz", u"notizen",
                                     u"kommentar", u"notes", u"note", u"comment", u"comments"});
        add({QString(), CsvTarget::Birthday},
            {u"geburtstag", u"geburtsdatum", u"birthday", u"birthdate", u"dateofbirth"});
        add({QString(), CsvTarget::BirthYear}, {u"birthyear", u"geburtsjahr"});
        add({QString(), CsvTarget::BirthMonth}, {u"birthmonth", u"geburtsmonat"});
        add({QString(), CsvTarget::FullName}, {u"name", u"displayname", u"fullname", u"anzeigename"});
        add({QString(), CsvTarget::Ignore}, {u"nr", u"gbs", u"gbsi", u"alter", u"vornamen", u"wochentag"});
        return m;
    }();
    return map;
}

CsvColumn mapHeader(const QString &header)
{
    static const QRegularExpression phone(u"^phone (\\d+) - (type|label|value)$"_s);
    const QString simple = header.simplified().toLower();
    CsvColumn column{header};
    // "Phone 2 - Value" gets group 2, which ties it to the type column with the same number. A
    // label column is treated as a type column.
    if (const auto m = phone.match(simple); m.hasMatch()) {
        column.target = m.captured(2) == u"value"_s ? CsvTarget::PhoneValue : CsvTarget::PhoneType;
        column.group = m.captured(1).toInt();
        return column;
    }
    // Has to come before the lookup: without its blank "birth day" would become "birthday", the
    // header of a full date.
    if (simple == u"birth day"_s || simple == u"geburtstag (tag)"_s) {
        column.target = CsvTarget::BirthDay;
        return column;
    }
    // A header that is not found keeps the target a new CsvColumn starts with.
    const auto found = knownHeaders().constFind(normalizedHeader(header));
    if (found != knownHeaders().constEnd()) {
        column.target = found->target;
        column.field = found->field;
        column.rank = found->rank;
    }
    return column;
}

QString cleanValue(AddressField field, const QString &value)
{
    switch (field) {
    case AddressField::Bemerk: {
        // All breaks become LF first and CR LF afterwards; replacing LF directly would double the
        // CR of a CR LF. Notes are not trimmed, unlike the other fields.
        QString t = value;
        t.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        return t.replace(u"\n"_s, u"\r\n"_s);
    }
    case AddressField::PTel:
    case AddressField::Mobil:
    case AddressField::PFax:
        return value.trimmed().replace(u'/', u'-');
    case AddressField::Land:
        return countryCode(value);
    default:
        return value.trimmed();
    }
}

// The values of one row being collected, each with the rank of the column it came from.
struct RowFields {
    ImportAddress address;
    std::array<int, kAddressFieldCount> ranks{};

    void offer(AddressField field, const QString &value, int rank)
    {
        QString &current = address[field];
        // An equal rank does not replace a value, so among columns of the same rank the leftmost
        // filled one stays.
        if (!current.isEmpty() && rank >= ranks[size_t(field)])
            return;
        // Tested after cleaning, so a value that cleans to nothing, such as an unknown long
        // country name, leaves the field open for a later column.
        if (QString clean = cleanValue(field, value); !clean.isEmpty()) {
            current = std::move(clean);
            ranks[size_t(field)] = rank;
        }
    }

    // Street, postcode, place and country of one address only: those of the lowest rank present.
    void keepOneAddress()
    {
        static constexpr AddressField parts[] = {AddressField::Strasse, AddressField::PLZ, AddressField::Ort,
                                                 AddressField::Land};
        // One above the business rank means that no part has been found; clearing the parts then
        // changes nothing.
        int best = kBusinessRank + 1;
        for (const AddressField f : parts)
            if (!address[f].isEmpty())
                best = std::min(best, ranks[size_t(f)]);
        for (const AddressField f : parts)
            if (ranks[size_t(f)] != best)
                address[f].clear();
    }
};

// The field and rank of a numbered phone column by the text of its type column.
std::pair<AddressField, int> phoneTarget(const QString &type)
{
    const QString t = type.toLower();
    // Business words are tested first, so "Work Mobile" goes to the mobile field with the business
    // rank. An empty type falls through to a telephone number with the other rank.
    const int rank = t.contains(u"work"_s) || t.contains(u"business"_s) || t.contains(u"gesch"_s)
                         ? kBusinessRank
                     : t.contains(u"home"_s) || t.contains(u"privat"_s) || t.contains(u"mobil"_s) ||
                             t.contains(u"cell"_s) || t.contains(u"handy"_s)
                         ? kPrivateRank
                         : kOtherRank;
    if (t.contains(u"mobil"_s) || t.contains(u"cell"_s) || t.contains(u"handy"_s))
        return {AddressField::Mobil, rank};
    return {t.contains(u"fax"_s) ? AddressField::PFax : AddressField::PTel, rank};
}

ImportAddress rowAddress(const QStringList &row, const std::vector<CsvColumn> &columns)
{
    RowFields fields;
    ImportAddress &a = fields.address;
    QString year, month, day, fullName;
    QHash<int, QString> phoneTypes;
    // A row may be shorter or longer than the header line: missing values stay empty and surplus
    // ones are not read.
    for (size_t i = 0; i < columns.size() && qsizetype(i) < row.size(); ++i) {
        const QString &value = row[qsizetype(i)];
        const CsvColumn &c = columns[i];
        switch (c.target) {
        case CsvTarget::Field:
            fields.offer(c.field, value, c.rank);
            break;
        case CsvTarget::Birthday:
            // The first column with a real date wins; placeholders such as "00.00.0000" are passed
            // over.
            if (a.birthdayText.isEmpty() && !isEmptyDate(value))
                a.birthdayText = value.trimmed();
            break;
        case CsvTarget::BirthYear:
            year = value;
            break;
        case CsvTarget::BirthMonth:
            month = value;
            break;
        case CsvTarget::BirthDay:
            day = value;
            break;
        case CsvTarget::FullName:
            fullName = value.simplified();
            break;
        case CsvTarget::PhoneType:
            // Only remembered here. The type column has to stand to the left of its value column,
            // as the value is assigned as soon as it is reached.
            phoneTypes.insert(c.group, value);
            break;
        case CsvTarget::PhoneValue:
            // One cell can hold several numbers joined by ":::". They share one type and rank, so
            // the first usable one is kept if the field was empty.
            for (const QString &number : value.split(u":::"_s))
                if (!number.trimmed().isEmpty()) {
                    const auto [field, rank] = phoneTarget(phoneTypes.value(c.group));
                    fields.offer(field, number, rank);
                }
            break;
        case CsvTarget::Unknown:
        case CsvTarget::Ignore:
            break;
        }
    }
    fields.keepOneAddress();
    // The separate parts count only without a full date, and a year alone is not enough. Day 13,
    // month 2 and no year give the text "13.2." and a birthday of unknown year. The text is kept
    // even when the parts form no valid date.
    if (a.birthdayText.isEmpty() && !(isEmptyDate(month) && isEmptyDate(day))) {
        a.birthdayText = u"%1.%2.%3"_s.arg(day.trimmed(), month.trimmed(), year.trimmed());
        a.birthday = birthdayFromParts(year, month, day);
    } else {
        a.birthday = readBirthday(a.birthdayText);
    }
    // The full name is used only if neither name field is filled. It is split at the last blank:
    // "Anna Maria Schmidt" gives the surname "Schmidt" and the first names "Anna Maria", and a
    // single word becomes the surname.
    if (a[AddressField::Nachname].isEmpty() && a[AddressField::Vorname].isEmpty() && !fullName.isEmpty()) {
        const qsizetype blank = fullName.lastIndexOf(u' ');
        a[AddressField::Nachname] = fullName.mid(blank + 1);
        a[AddressField::Vorname] = blank < 0 ? QString() : fullName.left(blank);
    }
    // The reference a points into fields, so without the move the address would be copied.
    return std::move(a);
}

} // namespace

CsvTable readCsv(const QByteArray &bytes)
{
    DecodedText decoded = decodeContactFile(bytes);
    CsvTable table;
    table.encoding = decoded.encoding;
    // A first line "sep=;" (written by spreadsheets) names the separator.
    static const QRegularExpression hint(u"^sep=(.)\\r?\\n?"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch separatorHint = hint.match(decoded.text);
    // Removed before the quote and separator are looked for, so that the hint is not taken for the
    // header row.
    if (separatorHint.hasMatch())
        decoded.text.remove(0, separatorHint.capturedLength());
    // Single quotes are assumed only if the text begins with one; this has to be known before
    // separatorOf can skip quoted parts.
    table.quote = decoded.text.startsWith(u'\'') ? u'\'' : u'"';
    table.separator =
        separatorHint.hasMatch() ? separatorHint.captured(1).front() : separatorOf(decoded.text, table.quote);
    CsvSplitter splitter{decoded.text, table.separator, table.quote, {}, {}};
    splitter.run();
    // A file without any filled row returns early with no headers, which also keeps front() and
    // begin() + 1 valid below.
    if (splitter.rows.empty())
        return table;
    for (const QString &h : splitter.rows.front())
        table.headers << h.trimmed();
    // The first filled row is the header, so both lists drop their first entry and stay in step.
    table.rows.assign(splitter.rows.begin() + 1, splitter.rows.end());
    table.rowLines.assign(splitter.lines.begin() + 1, splitter.lines.end());
    return table;
}

std::vector<CsvColumn> mapCsvHeaders(const QStringList &headers)
{
    std::vector<CsvColumn> columns;
    for (const QString &h : headers)
        columns.push_back(mapHeader(h));
    return columns;
}

std::vector<ImportAddress> csvAddresses(const CsvTable &table, const std::vector<CsvColumn> &columns)
{
    std::vector<ImportAddress> addresses;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        addresses.push_back(rowAddress(table.rows[i], columns));
        // The position is the line in the file where the row starts, not its index, so it has gaps
        // after blank lines and notes of several lines.
        addresses.back().position = table.rowLines[i];
    }
    return addresses;
}

} // namespace exchange
