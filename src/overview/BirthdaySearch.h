#pragma once

#include "state/AppState.h"

#include <QDate>
#include <QList>
#include <QString>

// The texts of the three birthday searches: the day table, the SQL statements, the headings
// and counters above the grids, and the day indexes the result cursors are placed by.
// Pure functions of their arguments; "today" is always passed in.
namespace overview {

// The day table for `size` days from today on: entry i is today + i days with the LIKE pattern
// "dd.mm.%" and the text "dd.mm". Month and year ends need no care because every entry is
// formed from its own date. Empty for a size below 1 or an invalid date.
[[nodiscard]] QList<TTagRec> dayTable(const QDate &today, int size);

// The month pattern of the day table's first entry: "__" followed by its pattern without the
// first two characters ("13.12.%" gives "__.12.%").
[[nodiscard]] QString monthPatternOfDay(const TTagRec &today);

// The month pattern of a month number: "__." + two-digit month + ".%" ("__.03.%" for 3).
[[nodiscard]] QString monthPatternOf(int month);

// The month number in a month pattern ("__.03.%" gives 3); 0 when the text has none.
[[nodiscard]] int monthOfPattern(const QString &pattern);

// The today search for the day table's first entry (lines joined with "\n").
[[nodiscard]] QString todayStatement(const TTagRec &today);

// The look-ahead search: one LIKE line for every entry after the first.
// Precondition: days has at least two entries.
[[nodiscard]] QString aheadStatement(const QList<TTagRec> &days);

// The month search for a month pattern.
[[nodiscard]] QString monthStatement(const QString &pattern);

// "Heute   (Sonntag, 13. Dezember)": weekday, day without leading zero, month name.
[[nodiscard]] QString todayHeading(const QDate &today);

// "6-Tage-Vorausschau   (Montag, 14. Dezember - Samstag, 19. Dezember)" for the days 1..N
// after today.
[[nodiscard]] QString aheadHeading(const QDate &today, int aheadDays);

// The counter for a number of hits: "1  Geburtstag gefunden " (with the trailing blank) for
// one, the count and "  Geburtstage gefunden" otherwise.
[[nodiscard]] QString counterText(int count);

// The day indexes (DayIndex) of today + 0 .. today + aheadDays, in this order: the look-ahead
// cursor goes to the first record whose gbsi equals one of them, trying them in turn.
[[nodiscard]] QList<int> aheadPositionKeys(const QDate &today, int aheadDays);

// The day indexes the month cursor tries, in order: today + 0 .. today + 31, then today,
// today - 1, ... back to the first day of the month in monthPattern (in today's year).
[[nodiscard]] QList<int> monthPositionKeys(const QDate &today, const QString &monthPattern);

// The German weekday name of a date ("Sonntag" ...); empty for an invalid date.
[[nodiscard]] QString weekdayNameOf(const QDate &date);

} // namespace overview
