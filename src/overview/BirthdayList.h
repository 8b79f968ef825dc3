#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace dataset {
class Session;
}

// The birthdays of a span of days, read from the address table, and the texts a reminder shows
// of them (the desktop notification and the list of missed birthdays).
namespace overview {

// One birthday on one day.
struct Birthday {
    qint64 nr = 0; // record number
    QDate day;     // the day the birthday fell on
    QDate born;    // birth date
    QString name;  // first names and last name
    QString email;
    [[nodiscard]] int age() const { return born.isValid() ? day.year() - born.year() : 0; }
};

// How a 29 February birthday counts in a year without that day.
enum class LeapDayRule {
    OnlyOnLeapDay,        // as the today and look-ahead grids: not at all
    OnTwentyEighthInstead // on 28 February, the day the age goes up
};

// 28 February of a year without 29 February: the day those born on 29 February get older.
[[nodiscard]] bool isCommonYearTwentyEighth(const QDate &day);

// The SELECT for the birthdays on any of these days (their day and month). With
// OnTwentyEighthInstead a 28 February of a common year also asks for 29 February.
[[nodiscard]] QString birthdayStatement(const QList<QDate> &days, LeapDayRule rule);

// The birthdays from `from` to `to` (both included) in the table of folder, ordered by day, then
// by birth date. Failures of the table (missing, locked, damaged) are thrown.
[[nodiscard]] QList<Birthday> birthdaysBetween(dataset::Session &session, const QString &folder,
                                               const QDate &from, const QDate &to, LeapDayRule rule);

// "Hans Peter Müller (50)": first names and last name, the age reached in brackets (left out
// below 1).
[[nodiscard]] QString birthdayText(const Birthday &birthday);

// The body of a notification: one line per person (birthdayText unless told), at most five,
// then "und N weitere".
[[nodiscard]] QString notificationBody(const QList<Birthday> &birthdays,
                                       QString (*lineOf)(const Birthday &) = birthdayText);

// A line of the list of missed birthdays: "Sonntag, 06.12.2026   Hans Müller (50)".
[[nodiscard]] QString missedBirthdayText(const Birthday &birthday);

} // namespace overview
