/*
 * Finds the people whose birthday falls within a span of days and words the result for display.
 * The query compares only day and month, as text; dayInSpan() then assigns each row to a date of
 * the span, and the rows are sorted by that date. The same LeapDayRule has to reach both steps,
 * otherwise rows for 29 February would be selected and then dropped.
 */
#include "overview/BirthdayList.h"

#include "calendar/ExtrWork.h"
#include "dataset/Field.h"
#include "dataset/QueryDataSet.h"
#include "overview/BirthdaySearch.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace overview {

namespace {

// With 7 birthdays the body has five lines followed by "und 2 weitere".
constexpr int MaxNamesInBody = 5;

// "24.12" becomes gbs LIKE "24.12.%", which matches that day in any year.
QString likeOf(const QString &dayMonth)
{
    return u"gbs LIKE \""_s % dayMonth % u".%\""_s;
}

// The day of the span the birthday of `born` falls on; invalid when none.
QDate dayInSpan(const QList<QDate> &days, const QDate &born, LeapDayRule rule)
{
    // The first match wins, so in a span longer than a year a person is listed once, on the
    // earliest day.
    for (const QDate &day : days) {
        if (day.month() == born.month() && day.day() == born.day())
            return day;
        // Under this rule someone born on 29 February falls on 28 February in 2023, but on the
        // 29th itself in the leap year 2024.
        if (rule == LeapDayRule::OnTwentyEighthInstead && isCommonYearTwentyEighth(day) &&
            born.month() == 2 && born.day() == 29)
            return day;
    }
    return {};
}

QList<QDate> daysFromTo(const QDate &from, const QDate &to)
{
    QList<QDate> days;
    // Both ends are included. A from later than to, or an invalid from, gives an empty list.
    for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1))
        days << day;
    return days;
}

QString personName(const dataset::QueryDataSet &query)
{
    const QStringList parts{query.fieldByName(u"vorname"_s).asString(),
                            query.fieldByName(u"vorname2"_s).asString(),
                            query.fieldByName(u"nachname"_s).asString()};
    // simplified() removes the gap an empty part leaves: "Anna", "" and "Muster" give "Anna
    // Muster" with a single space.
    return parts.join(u' ').simplified();
}

} // namespace

bool isCommonYearTwentyEighth(const QDate &day)
{
    return day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year());
}

QString birthdayStatement(const QList<QDate> &days, LeapDayRule rule)
{
    QStringList conditions;
    for (const QDate &day : days) {
        // The first five characters are day and month: "05.03.2024" gives "05.03".
        const QString dayMonth = ExtrWork::dateToText(day).left(5);
        // A span of more than a year meets the same day and month again; the test keeps the
        // statement from repeating the condition.
        if (!conditions.contains(likeOf(dayMonth)))
            conditions << likeOf(dayMonth);
        if (rule == LeapDayRule::OnTwentyEighthInstead && isCommonYearTwentyEighth(day) &&
            !conditions.contains(likeOf(u"29.02"_s)))
            conditions << likeOf(u"29.02"_s);
    }
    // Without days the parentheses below would be empty, which is not valid SQL.
    if (conditions.isEmpty())
        conditions << u"gbs = \"\""_s;
    // The line breaks also matter to birthdaysBetween(), which splits the text at them into the
    // lines for setSql().
    return u"SELECT geburtstag, Nr, nachname, vorname, vorname2, email FROM KXAdressen.db\n"
           u"WHERE ("_s %
           conditions.join(u" OR "_s) %
           u")\n"
           u"AND gbsi >= \"0\"\n"
           u"ORDER BY gbsi ASC, Geburtstag ASC"_s;
}

QList<Birthday> birthdaysBetween(dataset::Session &session, const QString &folder, const QDate &from,
                                 const QDate &to, LeapDayRule rule)
{
    const QList<QDate> days = daysFromTo(from, to);
    QList<Birthday> found;
    if (days.isEmpty())
        return found;
    dataset::QueryDataSet query(session);
    query.setDatabaseName(folder);
    query.setSql(birthdayStatement(days, rule).split(u'\n'));
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        Birthday birthday;
        birthday.born = query.fieldByName(u"geburtstag"_s).asDate();
        // The statement selected the row by the text in gbs, while the day is worked out from the
        // date in geburtstag. A row whose date fits no day of the span is skipped.
        birthday.day = dayInSpan(days, birthday.born, rule);
        if (!birthday.day.isValid())
            continue;
        birthday.nr = query.fieldByName(u"Nr"_s).asInteger();
        birthday.name = personName(query);
        birthday.email = query.fieldByName(u"email"_s).asString();
        found << birthday;
    }
    query.close();
    // The query sorts by gbsi, not by the span. For 30 December to 2 January the December
    // birthdays must come first, which comparing the full dates achieves. The stable sort keeps
    // the query's order among people on the same day.
    std::stable_sort(found.begin(), found.end(),
                     [](const Birthday &a, const Birthday &b) { return a.day < b.day; });
    return found;
}

QString birthdayText(const Birthday &birthday)
{
    // An age below 1 is left out, so the text is then the name alone; otherwise it reads like
    // "Anna Muster (40)".
    const int age = birthday.age();
    return age >= 1 ? birthday.name % u" ("_s % QString::number(age) % u")"_s : birthday.name;
}

// lineOf decides the wording of a line, so one body can serve texts such as birthdayText() and
// missedBirthdayText(). An empty list gives an empty text.
QString notificationBody(const QList<Birthday> &birthdays, QString (*lineOf)(const Birthday &))
{
    QStringList lines;
    for (qsizetype i = 0; i < birthdays.size() && i < MaxNamesInBody; ++i)
        lines << lineOf(birthdays[i]);
    if (birthdays.size() > MaxNamesInBody)
        lines << u"und "_s % QString::number(birthdays.size() - MaxNamesInBody) % u" weitere"_s;
    return lines.join(u'\n');
}

// Weekday and date are those of the day within the span, not of the date of birth.
QString missedBirthdayText(const Birthday &birthday)
{
    return weekdayNameOf(birthday.day) % u", "_s % ExtrWork::dateToText(birthday.day) % u"   "_s %
           birthdayText(birthday);
}

} // namespace overview
