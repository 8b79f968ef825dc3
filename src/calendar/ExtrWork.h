#pragma once

#include "calendar/Clock.h"

#include <QDate>
#include <QDir>
#include <QFlags>
#include <QString>
#include <QStringView>

// Date and birthday arithmetic, numeric text helpers, text and path helpers.
// Free functions without state; none of them throws. Failures come back as the
// agreed values: -1, -1000, 0 or an empty text, as each function says.
//
// Date texts are always "dd.mm.yyyy" (two-digit day and month, four-digit year,
// dots), read and written exactly in that form whatever the locale is.
// Weekday numbers: 1 = Sunday, 2 = Monday, ..., 7 = Saturday.
// Functions that depend on "today" ask the clock passed last (the wall clock by default).
namespace ExtrWork {

// ---- Date texts -----------------------------------------------------------------

// The date of a text of exactly the form "dd.mm.yyyy" (ten characters, ASCII digits,
// dots at positions 2 and 5, year 0001..9999); an invalid QDate for anything else,
// including blanks, one-digit fields or a day that the month does not have.
[[nodiscard]] QDate dateFromText(QStringView text);

// The date as "dd.mm.yyyy"; empty text for an invalid date.
[[nodiscard]] QString dateToText(const QDate &date);

// The date with the day and month of birth in the given year, formed as the text of the
// birthday's "dd.mm." followed by the year would be read: invalid when that day does not
// exist in the year (29 February in a common year), when the year lies outside 1..9999,
// or when birth is invalid.
[[nodiscard]] QDate birthdayInYear(const QDate &birth, int year);

// ---- Birthday arithmetic ----------------------------------------------------------

// Day of the leap year 2000 (0 = 1 January, 59 = 29 February, 365 = 31 December) of the
// day and month in the first five characters of text ("dd.mm"); the rest is ignored.
// -1 when those characters do not form a day of that year (text too short, not a date).
[[nodiscard]] int DayIndex(const QString &text);

// Completed years from birth to today; the age goes up on the birthday itself, and for a
// 29 February birth on 28 February of a common year. 0 for a birth today, in the future,
// or an invalid date; never negative.
[[nodiscard]] int AgeInYears(const QDate &birth, const calendar::Clock &clock = calendar::systemClock());

// Days from today to the next birthday (0 = today, 1 = tomorrow, at most 365).
// -1 when the birthday cannot be formed in the year it falls in: a 29 February birthday
// throughout a common year and, in a leap year, from 1 March on; also for an invalid birth.
[[nodiscard]] int DaysUntilBirthday(const QDate &birth,
                                    const calendar::Clock &clock = calendar::systemClock());

// Days from today to the birthday in the given year, negative when it has passed
// (-1 = yesterday). -1000 when that birthday cannot be formed (see birthdayInYear).
[[nodiscard]] int DaysToBirthdayInYear(int year, const QDate &birth,
                                       const calendar::Clock &clock = calendar::systemClock());

// German weekday name of a weekday number 1..7 (1 = "Sonntag"); empty text otherwise.
[[nodiscard]] QString WeekdayName(int weekday);

// First two letters of the weekday name of the date itself; empty for an invalid date.
[[nodiscard]] QString WeekdayShort(const QDate &date);

// Weekday name of the birthday in the current year; empty when it does not exist there.
[[nodiscard]] QString WeekdayThisYear(const QDate &birth,
                                      const calendar::Clock &clock = calendar::systemClock());

// First two letters of WeekdayThisYear; empty when that is empty.
[[nodiscard]] QString WeekdayShortThisYear(const QDate &birth,
                                           const calendar::Clock &clock = calendar::systemClock());

// Weekday name of the birthday in the given year; empty exactly where
// DaysToBirthdayInYear gives -1000.
[[nodiscard]] QString WeekdayInYear(int year, const QDate &birth);

// Calendar year of the date; 0 for an invalid date.
[[nodiscard]] int YearOfDate(const QDate &date);

// German month name of 1..12 ("Januar" ... "Dezember"); empty text otherwise.
[[nodiscard]] QString MonthName(int month);

// ---- Numeric texts ----------------------------------------------------------------

// The characters '0'..'9' of text in their order; everything else dropped.
[[nodiscard]] QString OnlyDigits(const QString &text);

// The characters '0'..'9' and '.' of text in their order; everything else dropped.
[[nodiscard]] QString OnlyDigitsAndDots(const QString &text);

// Decimal text of number with '0' put in front until it has at least width characters
// (a minus sign counts as a character and stays where the decimal text puts it).
[[nodiscard]] QString ZeroPad(int number, int width);

// ---- Font style -------------------------------------------------------------------

// A font style set, one bit per attribute; the GUI layers map it to QFont.
enum class FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)

// Style set of a stored style number, which carries bold as 8, italic as 4, underline
// as 2 and strike-out as 1 (the bits of the set in reverse order). Numbers outside
// 1..15 give the empty set.
[[nodiscard]] FontStyles FontStyleFromReg(int value);

// The stored style number of a style set (inverse of FontStyleFromReg), 0..15.
[[nodiscard]] int FontStyleToReg(FontStyles styles);

// ---- Text and path helpers --------------------------------------------------------
//
// Paths are joined by plain concatenation with the separator and cleaned afterwards.
// The separator is a parameter (the native one by default) so the same rules serve
// "\"-paths with drive roots and "/"-paths. The root of a path is the text that going
// up never leaves: with "\" a drive root of at most three characters ("C:\"), with any
// other separator the separator alone ("/").

// Length of the root for the separator: 3 for '\\', 1 otherwise.
[[nodiscard]] int folderRootLength(QChar separator = QDir::separator());

// path with every run of separators reduced to a single one (also at the start).
[[nodiscard]] QString CleanPath(const QString &path, QChar separator = QDir::separator());

// The same reduction as CleanPath, applied to the caller's text.
void RemoveDoubleBackslashes(QString &path, QChar separator = QDir::separator());

// One folder level up. Appends to result everything of path up to and including its last
// separator, then drops that trailing separator unless result is no longer than the root;
// when result is then no longer than the root (the root itself, or empty because path
// has no separator) up is set to false, otherwise up keeps the caller's value.
// result is expected to be empty on entry. Examples with '\\': C:\Daten\DB -> C:\Daten;
// C:\Daten -> C:\ and up false. With '/': /home/x/DB -> /home/x; /home -> / and up false.
void SplitFolderPath(const QString &path, QString &result, bool &up, QChar separator = QDir::separator());

// If fileName names an existing file that its owner may not write, grants the owner
// write permission and keeps every other permission bit. Every error is ignored.
void ClearReadOnly(const QString &fileName);

// Upper case the German way: ä, ö, ü become Ä, Ö, Ü, ß becomes "SS", a..z become A..Z;
// every other character (é, digits, ...) stays as it is. The result may be longer.
[[nodiscard]] QString UpperCaseDE(const QString &text);

// false as soon as text contains one of ä Ä ö Ö ü Ü ß or '&'; true otherwise.
[[nodiscard]] bool HasNoUmlauts(const QString &text);

} // namespace ExtrWork

Q_DECLARE_OPERATORS_FOR_FLAGS(ExtrWork::FontStyles)
