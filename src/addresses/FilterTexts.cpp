/*
 * Turns a search value and an entry of the search box into a record filter text, or into a German
 * message saying why there is none. searchFilterText is the way in: it asks searchKind for the
 * kind of search, then uses BirthdayPatterns, AgeFilterText or a plain "begins with" comparison.
 * The birthday search hands its three patterns back as one string, which searchFilterText splits
 * again, so both must agree on the separators ";" and ":". Nothing is remembered between calls,
 * and the current date comes in as an argument.
 */
#include "addresses/FilterTexts.h"

#include "calendar/ExtrWork.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

void reduceDoubleDots(QString &text)
{
    // One pass can leave a new pair, so this repeats: "...." becomes ".." and only then ".".
    while (text.contains(u".."_s))
        text.replace(u".."_s, u"."_s);
}

// Takes the text up to the next "." (or the end) off the front of rest.
QString takePart(QString &rest)
{
    // The dot stays at the front of rest, where takeDot looks for it: "5.3." gives "5" and leaves
    // ".3.".
    const qsizetype dot = rest.indexOf(u'.');
    const QString part = dot < 0 ? rest : rest.left(dot);
    rest.remove(0, part.size());
    return part;
}

// Takes the "." that begins rest, if any.
QString takeDot(QString &rest)
{
    if (!rest.startsWith(u'.'))
        return {};
    rest.remove(0, 1);
    return u"."_s;
}

QString quoted(const QString &text)
{
    return u"\""_s + text + u"\""_s;
}

QString rangeMessage(const QString &value, const char *what)
{
    return u"Die Eingabe "_s + quoted(value) + u" ist kein gültiger "_s + QString::fromLatin1(what) + u"."_s;
}

bool isEmptyOrZero(const QString &part)
{
    return part.isEmpty() || part == u"0"_s;
}

// A day or month part: padded to two digits, the typed form with "*" for one digit.
struct DatePart {
    QString padded;
    QString raw;
    bool ok = true;
};

DatePart datePart(const QString &digits, int highest)
{
    DatePart part{digits, {}, true};
    // A part left out or typed as "0" passes without a range check, and its raw form stays empty.
    if (isEmptyOrZero(digits))
        return part;
    // With highest 12, "3" gives padded "03" and raw "3*", "12" gives "12" for both, and "13"
    // keeps its digits for the message but clears ok.
    part.raw = digits.size() == 1 ? digits + u'*' : digits;
    bool ok = false;
    const int value = digits.toInt(&ok);
    part.padded = ok ? ExtrWork::ZeroPad(value, 2) : digits;
    part.ok = ok && value >= 1 && value <= highest;
    return part;
}

QString pattern(const QString &x, const QString &sep1, const QString &y, const QString &sep2,
                const QString &year, bool keepFinalDot)
{
    // The closing dot is appended in every case, so that chop below removes a dot and never a
    // digit. For the value "5" the text runs from "05.." to "05." to "05".
    QString p = x + sep1 + y + sep2 + year + u'.';
    reduceDoubleDots(p);
    if (!keepFinalDot)
        p.chop(1);
    return p;
}

// The constant goes between the single quotes unchanged, so a caller whose text may hold an
// apostrophe has to double it first.
QString comparison(const QString &column, const QString &op, const QString &constant)
{
    return u"("_s + column + u" "_s + op + u" '"_s + constant + u"')"_s;
}

// The latest birth date in year whose age on today counts that year as completed: today's day
// and month in that year. On 28 February of a common year (and on 29 February) someone born on
// 29 February has completed the year too (their age goes up on 28 February in common years),
// so 29 February is the bound where that year has it, else 28 February.
QDate lastBirthCompleting(const QDate &today, int year)
{
    // The invalid date tells AgeFilterText that the age leads to a year it cannot use.
    if (year < 1 || year > 9999)
        return {};
    const bool endOfFebruary =
        today.month() == 2 && (today.day() == 29 || (today.day() == 28 && !QDate::isLeapYear(today.year())));
    // Copying day 29 into a common year would give an invalid date. With today 28 February 2023,
    // year 2020 gives 29 February 2020 and year 2019 gives 28 February 2019.
    if (endOfFebruary)
        return QDate(year, 2, QDate::isLeapYear(year) ? 29 : 28);
    return QDate(year, today.month(), today.day());
}

} // namespace

SearchKind searchKind(const QString &entry)
{
    if (entry.compare(u"Alter"_s, Qt::CaseInsensitive) == 0)
        return SearchKind::Age;
    if (entry.compare(u"Geburtstag"_s, Qt::CaseInsensitive) == 0)
        return SearchKind::Birthday;
    return SearchKind::Text;
}

QString searchColumn(const QString &entry)
{
    static const std::pair<QString, QString> renamed[] = {{u"Vorname 2"_s, u"Vorname2"_s},
                                                          {u"E-Mail"_s, u"Email"_s},
                                                          {u"Telefon"_s, u"PTel"_s},
                                                          {u"Fax"_s, u"PFax"_s}};
    for (const auto &[shown, column] : renamed) {
        if (entry.compare(shown, Qt::CaseInsensitive) == 0)
            return column;
    }
    return entry;
}

QString filteredGridHint(const QString &value, const QString &entry)
{
    return u"Übersicht aller Adressen, begrenzt durch Suchfilter:  "_s + ExtrWork::UpperCaseDE(entry) +
           u" = "_s + quoted(value);
}

FilterText BirthdayPatterns(const QString &value)
{
    // Has to be read from value itself, since rest gets a dot of its own in the next step. A typed
    // final dot stays in the patterns, so "5.3." does not match as widely as "5.3".
    const bool endsWithDot = value.endsWith(u'.');
    QString rest = value + u'.';
    reduceDoubleDots(rest);
    // The calls on rest must keep this order, as each one consumes the front of it: day, dot,
    // month, dot, year. The day is checked against 31 whatever the month.
    const DatePart day = datePart(ExtrWork::OnlyDigits(takePart(rest)), 31);
    if (!day.ok)
        return {{}, rangeMessage(day.padded, "Tageswert")};
    const QString sep1 = takeDot(rest);
    const DatePart month = datePart(ExtrWork::OnlyDigits(takePart(rest)), 12);
    if (!month.ok)
        return {{}, rangeMessage(month.padded, "Monatswert")};
    const QString sep2 = takeDot(rest);
    const QString year = ExtrWork::OnlyDigits(takePart(rest));
    if (!isEmptyOrZero(year)) {
        bool ok = false;
        const int y = year.toInt(&ok);
        if (!ok || y < 0 || y > 9999)
            return {{}, rangeMessage(year, "Jahreswert")};
    }
    // For "5.3.1980" the three are "05.03.1980", "05.3*.1980" and "5*.3*.1980": both parts padded,
    // then only the day, then neither.
    const QString a = pattern(day.padded, sep1, month.padded, sep2, year, endsWithDot);
    const QString b = pattern(day.padded, sep1, month.raw, sep2, year, endsWithDot);
    const QString c = pattern(day.raw, sep1, month.raw, sep2, year, endsWithDot);
    return {a + u';' + b + u':' + c, {}};
}

FilterText AgeFilterText(const QString &value, const QString &entry, const QDate &today)
{
    bool ok = false;
    const int age = value.toInt(&ok);
    // With today 15 June 2024 and age 30, upper is 15 June 1994 and before is 15 June 1993. Those
    // born on or up to before are already 31, so the range begins one day later, on 16 June 1993.
    const QDate upper = ok ? lastBirthCompleting(today, today.year() - age) : QDate();
    const QDate before = ok ? lastBirthCompleting(today, today.year() - age - 1) : QDate();
    if (!upper.isValid() || !before.isValid()) {
        return {{},
                u"Eingabefehler!\r\rDie Eingabe "_s + quoted(value) + u" im Suchfeld "_s +
                    ExtrWork::UpperCaseDE(entry) + u"\r"_s + u"ist kein gültiger Zahlenwert."_s + u"\r\r"_s +
                    u"Verwenden Sie ausschließlich ganzzahlige Werte"_s + u"\r"_s +
                    u"ohne jegliche Zusätze z.B. \"30\"."_s};
    }
    const QDate lower = before.addDays(1);
    return {comparison(u"Geburtstag"_s, u">="_s, ExtrWork::dateToText(lower)) + u" AND "_s +
                comparison(u"Geburtstag"_s, u"<="_s, ExtrWork::dateToText(upper)),
            {}};
}

FilterText searchFilterText(const QString &value, const QString &entry, const QDate &today)
{
    FilterText result;
    switch (searchKind(entry)) {
    case SearchKind::Birthday: {
        const FilterText patterns = BirthdayPatterns(value);
        if (!patterns.ok())
            return patterns;
        // The patterns consist of digits, dots and "*", so the first ";" and the ":" after it are
        // the separators.
        const qsizetype semicolon = patterns.filter.indexOf(u';');
        const qsizetype colon = patterns.filter.indexOf(u':', semicolon + 1);
        const QString a = patterns.filter.left(semicolon);
        const QString b = patterns.filter.mid(semicolon + 1, colon - semicolon - 1);
        // Ten characters are the length of "dd.mm.yyyy"; a final dot typed after a full date, as
        // in "5*.3*.1980.", is cut off here.
        const QString c = patterns.filter.mid(colon + 1, 10);
        QStringList parts;
        for (const QString &p : {a, b, c})
            parts << comparison(u"GBS"_s, u"="_s, p + u'*');
        result.filter = parts.join(u" OR "_s);
        break;
    }
    case SearchKind::Age:
        result = AgeFilterText(value, entry, today);
        if (!result.ok())
            return result;
        break;
    case SearchKind::Text: {
        QString constant = value;
        // A doubled apostrophe stands for one inside the quoted constant; a single one, as in
        // "O'Neil", would end it early.
        constant.replace(u"'"_s, u"''"_s);
        result.filter = comparison(searchColumn(entry), u"="_s, constant + u'*');
        break;
    }
    }
    // Pairs arise where a pattern already ends in "*", as "5*" does for the day alone, or where
    // the user typed one. Repeating the pass also shrinks longer runs.
    while (result.filter.contains(u"**"_s))
        result.filter.replace(u"**"_s, u"*"_s);
    return result;
}

QString valueTooLongMessage()
{
    return u"Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."_s;
}

} // namespace addresses
