/*
 * Turns addresses into iCalendar text with one yearly all-day event for each valid birthday. The
 * clock is read once, so all events of a calendar share one stamp and one idea of today. Free text
 * is escaped first, then each line is folded as it is appended to the common byte array. The
 * leap-day rule used for the age text has to agree with the recurrence rule written into the
 * event.
 */
#include "exchange/BirthdayCalendar.h"

#include "calendar/ExtrWork.h"
#include "exchange/ContentLines.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

bool isLeapDay(const QDate &d)
{
    return d.month() == 2 && d.day() == 29;
}

QString icsDate(const QDate &d)
{
    return d.toString(u"yyyyMMdd"_s);
}

QString fullName(const ImportAddress &a)
{
    QStringList words;
    for (const AddressField f : {AddressField::Vorname, AddressField::Vorname2, AddressField::Nachname})
        if (!a[f].isEmpty())
            words << a[f];
    return words.join(u' ');
}

// The age is the plain difference of the years, because next is already the day on which the age
// goes up: born in 1990 and next celebrated in 2026 gives 36.
QString description(const ImportAddress &a, const QDate &today)
{
    const QDate next = nextCelebration(a.birthday, today);
    if (a.birthday.year() == kUnknownBirthYear)
        return u"%1 hat am %2 Geburtstag (Geburtsjahr unbekannt)."_s.arg(fullName(a),
                                                                         ExtrWork::dateToText(next));
    return u"%1 wird am %2 %3 Jahre alt."_s.arg(fullName(a), ExtrWork::dateToText(next))
        .arg(next.year() - a.birthday.year());
}

void event(QByteArray &out, const ImportAddress &a, const QDateTime &stamp, const CalendarOptions &options)
{
    const auto line = [&out](const QString &text) { out += foldedContentLine(text); };
    // A year before the calendar reform would make clients count from the 17th century; a birthday
    // without year starts in 2000 (a leap year, so that 29 February is kept).
    const QDate start = a.birthday.year() == kUnknownBirthYear
                            ? QDate(2000, a.birthday.month(), a.birthday.day())
                            : a.birthday;
    line(u"BEGIN:VEVENT"_s);
    line(u"UID:geburtstag-%1@termello-rix"_s.arg(a.position));
    line(u"DTSTAMP:"_s + stamp.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s));
    line(u"DTSTART;VALUE=DATE:"_s + icsDate(start));
    // DTEND is exclusive, so an event on 13 February ends on the 14th.
    line(u"DTEND;VALUE=DATE:"_s + icsDate(start.addDays(1)));
    // A plain yearly rule starting on 29 February would skip common years. Day -1 is the last of
    // February, 28 or 29, which matches celebrationInYear.
    line(isLeapDay(start) ? u"RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1"_s : u"RRULE:FREQ=YEARLY"_s);
    line(u"SUMMARY:"_s + escapeContentText(u"Geburtstag: "_s + fullName(a)));
    // Today is the date of stamp as the clock gave it, not the UTC date that DTSTAMP shows.
    line(u"DESCRIPTION:"_s + escapeContentText(description(a, stamp.date())));
    line(u"CATEGORIES:Geburtstag"_s);
    line(u"TRANSP:TRANSPARENT"_s);
    // Tests whether a value is present, not whether it is zero: 0 still writes an alarm, and 3
    // gives -P3D.
    if (options.alarmDaysAhead) {
        line(u"BEGIN:VALARM"_s);
        line(u"ACTION:DISPLAY"_s);
        line(u"DESCRIPTION:"_s + escapeContentText(u"Geburtstag: "_s + fullName(a)));
        line(*options.alarmDaysAhead == 0 ? u"TRIGGER:PT0S"_s
                                          : u"TRIGGER:-P%1D"_s.arg(*options.alarmDaysAhead));
        line(u"END:VALARM"_s);
    }
    line(u"END:VEVENT"_s);
}

} // namespace

QDate celebrationInYear(const QDate &birth, int year)
{
    // 29 February of a common year would be an invalid QDate.
    if (isLeapDay(birth) && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, birth.month(), birth.day());
}

QDate nextCelebration(const QDate &birth, const QDate &today)
{
    const QDate thisYear = celebrationInYear(birth, today.year());
    return thisYear >= today ? thisYear : celebrationInYear(birth, today.year() + 1);
}

QByteArray writeBirthdayCalendar(const std::vector<ImportAddress> &addresses, const calendar::Clock &clock,
                                 const CalendarOptions &options)
{
    QByteArray out;
    const auto line = [&out](const QString &text) { out += foldedContentLine(text); };
    line(u"BEGIN:VCALENDAR"_s);
    line(u"VERSION:2.0"_s);
    line(u"PRODID:-//Velcora//Termello Rix 2.4//DE"_s);
    line(u"CALSCALE:GREGORIAN"_s);
    line(u"X-WR-CALNAME:Geburtstage"_s);
    const QDateTime now = clock.now();
    for (const ImportAddress &a : addresses)
        if (a.birthday.isValid())
            event(out, a, now, options);
    line(u"END:VCALENDAR"_s);
    return out;
}

} // namespace exchange
