/*
 * Checks date, birthday, text, font-style, path and file helpers of ExtrWork with Qt Test. Most
 * checks come as a pair of slots: the one ending in _data fills a table, and Qt Test then runs its
 * partner once per row. Where a helper depends on today's date, the tests hand it a
 * calendar::FixedClock, so results don't change with the day of the run. Hand-written rows pin
 * single cases, while two sweeps compare the age and days-until-birthday functions with the slow
 * reference functions over many birth dates. The file tests at the end work in temporary
 * directories of their own.
 */
#include "calendar/BirthdayReference.h"
#include "calendar/ExtrWork.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;
using ExtrWork::FontStyle;
using ExtrWork::FontStyles;

namespace {

// Test dates are written the way users read them; Qt's own parser is the oracle here.
QDate dmy(const QString &text)
{
    const QDate date = QDate::fromString(text, u"dd.MM.yyyy"_s);
    // Catches a mistyped literal in the tables at once, but only where asserts are compiled in. In
    // a build with QT_NO_DEBUG the macro normally does nothing, and a typo would turn into a null
    // date, equal to kNoDate.
    Q_ASSERT(date.isValid());
    return date;
}

// A default-constructed QDate is null. It serves both as the input "no date" and as the expected
// result for texts that must be refused; two null dates compare equal.
const QDate kNoDate;

} // namespace

// Qt Test finds the slots through the meta-object and pairs them by name, so renaming a slot
// without its _data partner leaves it with no table to fetch from. The slots have to stay private
// slots to be run as tests.
class TstExtrWork : public QObject {
    Q_OBJECT

private slots:
    void dateText_data();
    void dateText();
    void dayIndex_data();
    void dayIndex();
    void ageInYears_data();
    void ageInYears();
    void ageInYearsMatchesYearLoop_data();
    void ageInYearsMatchesYearLoop();
    void daysUntilBirthday_data();
    void daysUntilBirthday();
    void daysUntilBirthdayMatchesTextRule_data();
    void daysUntilBirthdayMatchesTextRule();
    void birthdayInYear_data();
    void birthdayInYear();
    void weekdayName_data();
    void weekdayName();
    void weekdayShort_data();
    void weekdayShort();
    void weekdayThisYear_data();
    void weekdayThisYear();
    void yearOfDate();
    void monthName_data();
    void monthName();
    void onlyDigits_data();
    void onlyDigits();
    void zeroPad_data();
    void zeroPad();
    void fontStyle_data();
    void fontStyle();
    void fontStyleOutOfRange_data();
    void fontStyleOutOfRange();
    void cleanPath_data();
    void cleanPath();
    void splitFolderPath_data();
    void splitFolderPath();
    void nativeSeparatorIsDefault();
    void upperCaseDE_data();
    void upperCaseDE();
    void hasNoUmlauts_data();
    void hasNoUmlauts();
    void clearReadOnly();
    void clearReadOnlyLeavesOthersAlone();
};

// ---- Date texts -------------------------------------------------------------------

void TstExtrWork::dateText_data()
{
    // Column names and types must match the QFETCH lines of the partner slot. They are looked up
    // by name at run time, so a mismatch shows up as a failing test and not as a compile error.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("plain") << u"05.03.1970"_s << QDate(1970, 3, 5);
    QTest::newRow("leap day") << u"29.02.2024"_s << QDate(2024, 2, 29);
    QTest::newRow("first year") << u"01.01.0001"_s << QDate(1, 1, 1);
    QTest::newRow("three-digit year") << u"07.08.0999"_s << QDate(999, 8, 7);
    QTest::newRow("last year") << u"31.12.9999"_s << QDate(9999, 12, 31);
    // 1604 is divisible by 4 and not by 100, so 29 February exists in it and the text is a valid
    // date.
    QTest::newRow("year without a year") << u"29.02.1604"_s << QDate(1604, 2, 29);
    QTest::newRow("one-digit day") << u"5.03.1970"_s << kNoDate;
    QTest::newRow("one-digit fields") << u"5.3.1970"_s << kNoDate;
    QTest::newRow("two-digit year") << u"05.03.70"_s << kNoDate;
    // Ten characters with all digits in their places: only the separators are wrong, so checking
    // length and digits alone would let it pass.
    QTest::newRow("dashes") << u"05-03-1970"_s << kNoDate;
    QTest::newRow("trailing blank") << u"05.03.1970 "_s << kNoDate;
    // The blank takes the place of the leading zero, which keeps the length at ten. Unlike the row
    // above, with its eleven characters, it cannot be refused by length.
    QTest::newRow("leading blank") << u" 5.03.1970"_s << kNoDate;
    QTest::newRow("31 February") << u"31.02.2000"_s << kNoDate;
    QTest::newRow("29 February, common year") << u"29.02.2023"_s << kNoDate;
    QTest::newRow("month 13") << u"01.13.2000"_s << kNoDate;
    // QDate has no year 0; the calendar goes from year -1 to year 1.
    QTest::newRow("year 0") << u"01.01.0000"_s << kNoDate;
    // Arabic-Indic digits, again ten characters. QChar::isDigit accepts them, so a parser has to
    // compare with '0' to '9' to refuse this text.
    QTest::newRow("non-ASCII digits") << u"٠٥.٠٣.١٩٧٠"_s << kNoDate;
    QTest::newRow("empty") << QString() << kNoDate;
}

void TstExtrWork::dateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);

    QCOMPARE(ExtrWork::dateFromText(text), expected);
    // Checks the way back: an accepted text must come out again unchanged, zeros included
    // ("07.08.0999"). For refused texts, expected is null and must give an empty string.
    QCOMPARE(ExtrWork::dateToText(expected), expected.isValid() ? text : QString());
}

// ---- Birthday arithmetic ------------------------------------------------------------

void TstExtrWork::dayIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // The index starts at 0 and follows the calendar of a leap year whatever the year in the text.
    // 13 December is 335 days before December plus 12, which makes 347.
    QTest::newRow("1 January") << u"01.01.1950"_s << 0;
    QTest::newRow("31 January") << u"31.01.1980"_s << 30;
    QTest::newRow("28 February") << u"28.02.1999"_s << 58;
    QTest::newRow("29 February") << u"29.02.1996"_s << 59;
    // The same index as 1 March of a leap year: 31 + 29 = 60. In a common year index 59 stays
    // unused, so a given day and month has one index in both kinds of year.
    QTest::newRow("1 March, common year") << u"01.03.1997"_s << 60;
    QTest::newRow("1 March, leap year") << u"01.03.1996"_s << 60;
    QTest::newRow("13 December") << u"13.12.2000"_s << 347;
    QTest::newRow("31 December") << u"31.12.1999"_s << 365;
    // Five characters are enough, as the year doesn't count; "13.1" below has four and gives -1.
    QTest::newRow("day and month only") << u"13.12"_s << 347;
    // 1997 has no 29 February, yet the text is accepted. Here DayIndex is more lenient than
    // dateFromText, which refuses such a date.
    QTest::newRow("year is not looked at") << u"29.02.1997"_s << 59;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("too short") << u"13.1"_s << -1;
    QTest::newRow("one-digit day") << u"1.3.1996"_s << -1;
    QTest::newRow("day 32") << u"32.01.2000"_s << -1;
    QTest::newRow("day 0") << u"00.01.2000"_s << -1;
    QTest::newRow("31 April") << u"31.04.2000"_s << -1;
    QTest::newRow("letters") << u"ab.cd.efgh"_s << -1;
    QTest::newRow("slash") << u"13/12/2000"_s << -1;
}

void TstExtrWork::dayIndex()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    QCOMPARE(ExtrWork::DayIndex(text), expected);
}

void TstExtrWork::ageInYears_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("expected");

    const QDate born = dmy(u"13.12.2000"_s);
    QTest::newRow("day before birthday") << born << dmy(u"12.12.2026"_s) << 25;
    QTest::newRow("on birthday") << born << dmy(u"13.12.2026"_s) << 26;
    QTest::newRow("day after birthday") << born << dmy(u"14.12.2026"_s) << 26;
    QTest::newRow("first birthday") << dmy(u"13.12.2025"_s) << dmy(u"13.12.2026"_s) << 1;
    QTest::newRow("born today") << dmy(u"13.12.2026"_s) << dmy(u"13.12.2026"_s) << 0;
    QTest::newRow("born yesterday") << dmy(u"12.12.2026"_s) << dmy(u"13.12.2026"_s) << 0;
    // A birth after today counts as age 0, not as a negative age.
    QTest::newRow("born tomorrow") << dmy(u"14.12.2026"_s) << dmy(u"13.12.2026"_s) << 0;
    QTest::newRow("born in ten years") << dmy(u"13.12.2036"_s) << dmy(u"13.12.2026"_s) << 0;
    // The hundredth birthday was on 1 January and the next one is a day away, so almost a whole
    // extra year must not round up to 101.
    QTest::newRow("hundred years") << dmy(u"01.01.1926"_s) << dmy(u"31.12.2026"_s) << 100;
    // A missing date gives 0, the same as a newborn, so callers who need to tell them apart must
    // check the date themselves.
    QTest::newRow("no date") << kNoDate << dmy(u"13.12.2026"_s) << 0;

    // Someone born on 29 February turns a year older on 28 February in a common year but on the
    // 29th in a leap year: 28.02.2001 gives 1, while 28.02.2004 still gives 3 and 29.02.2004 gives
    // 4.
    const QDate leapBorn = dmy(u"29.02.2000"_s);
    QTest::newRow("29.02: 27.02.2001") << leapBorn << dmy(u"27.02.2001"_s) << 0;
    QTest::newRow("29.02: 28.02.2001") << leapBorn << dmy(u"28.02.2001"_s) << 1;
    QTest::newRow("29.02: 01.03.2001") << leapBorn << dmy(u"01.03.2001"_s) << 1;
    QTest::newRow("29.02: 28.02.2004") << leapBorn << dmy(u"28.02.2004"_s) << 3;
    QTest::newRow("29.02: 29.02.2004") << leapBorn << dmy(u"29.02.2004"_s) << 4;
    QTest::newRow("29.02: 27.02.2100") << leapBorn << dmy(u"27.02.2100"_s) << 99;
    // 2100 is divisible by 100 but not by 400 and so has no 29 February. The rule for common years
    // applies, and the age goes from 99 to 100 on the 28th.
    QTest::newRow("29.02: 28.02.2100, no leap day") << leapBorn << dmy(u"28.02.2100"_s) << 100;
    QTest::newRow("29.02: seen on 29.02.2024") << leapBorn << dmy(u"29.02.2024"_s) << 24;
    QTest::newRow("28.02 birth, 29.02.2024") << dmy(u"28.02.2000"_s) << dmy(u"29.02.2024"_s) << 24;
    // With a leap day in between, 1 March is still a day ahead on 29 February, so the age is 23
    // and not yet 24.
    QTest::newRow("01.03 birth, 29.02.2024") << dmy(u"01.03.2000"_s) << dmy(u"29.02.2024"_s) << 23;
}

void TstExtrWork::ageInYears()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(int, expected);

    // Early morning and late evening must give the same age.
    calendar::FixedClock clock(QDateTime(today, QTime(0, 0)));
    QCOMPARE(ExtrWork::AgeInYears(birth, clock), expected);
    clock.set(QDateTime(today, QTime(23, 59, 59, 999)));
    QCOMPARE(ExtrWork::AgeInYears(birth, clock), expected);
}

void TstExtrWork::ageInYearsMatchesYearLoop_data()
{
    QTest::addColumn<QDate>("today");

    // The dates sit on the edges where the age changes or the calendar jumps: the leap day itself,
    // both sides of the missing 29 February in 2023 and 2100, and both sides of a turn of the
    // year.
    for (const QString &text : {u"13.12.2026"_s, u"29.02.2024"_s, u"31.12.2026"_s, u"28.02.2023"_s,
                                u"01.03.2023"_s, u"28.02.2100"_s, u"01.03.2100"_s, u"01.01.2027"_s})
        QTest::newRow(qPrintable(text)) << dmy(text);
}

// Every birth date over eight years around two leap days, and over the century years
// 1900 and 2000, against the loop that walks year after year.
void TstExtrWork::ageInYearsMatchesYearLoop()
{
    QFETCH(QDate, today);

    // The first span crosses 1900, which has no leap day, the second 2000, which has one. The
    // third reaches past most of the dates taken as today, so it also covers births in the future,
    // where both sides must give 0.
    const std::pair<QDate, QDate> spans[] = {{QDate(1895, 1, 1), QDate(1903, 12, 31)},
                                             {QDate(1995, 1, 1), QDate(2003, 12, 31)},
                                             {QDate(2020, 1, 1), QDate(2028, 12, 31)}};
    // The reference truncates the distance with its time of day toward zero. For a birth tomorrow
    // that is -1 day at midnight but -0.5 at noon, which truncates to 0; both must still end in
    // age 0.
    for (const QTime time : {QTime(0, 0), QTime(12, 0), QTime(23, 59, 59, 999)}) {
        const QDateTime now(today, time);
        const calendar::FixedClock clock(now);
        for (const auto &[first, last] : spans) {
            for (QDate birth = first; birth <= last; birth = birth.addDays(1)) {
                const int expected = reference::ageByYearLoop(birth, now);
                // A plain comparison keeps the pass quiet over roughly 29,600 checks per row, and
                // the message names the birth date and time, which the row name doesn't show.
                // QFAIL returns from the slot, so a row stops at its first mismatch.
                if (ExtrWork::AgeInYears(birth, clock) != expected)
                    QFAIL(qPrintable(u"born %1, now %2: expected %3, got %4"_s.arg(
                        birth.toString(Qt::ISODate), now.toString(Qt::ISODate), QString::number(expected),
                        QString::number(ExtrWork::AgeInYears(birth, clock)))));
            }
        }
    }
}

void TstExtrWork::daysUntilBirthday_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("expected");

    QTest::newRow("today") << dmy(u"13.12.2000"_s) << dmy(u"13.12.2026"_s) << 0;
    QTest::newRow("tomorrow") << dmy(u"14.12.2000"_s) << dmy(u"13.12.2026"_s) << 1;
    // The birthday has passed, so the next one is 12.12.2027: a year of 365 days less one.
    QTest::newRow("yesterday, common year ahead") << dmy(u"12.12.1990"_s) << dmy(u"13.12.2026"_s) << 364;
    // The way from 13.12.2027 to 12.12.2028 includes 29.02.2028, which adds a day to the 364 of
    // the row above.
    QTest::newRow("yesterday, leap day ahead") << dmy(u"12.12.1990"_s) << dmy(u"13.12.2027"_s) << 365;
    // From 29.02.2024 to 28.02.2025 it is 365 days, since the leap day is today's starting point
    // and not yet behind.
    QTest::newRow("yesterday, seen on 29.02") << dmy(u"28.02.1980"_s) << dmy(u"29.02.2024"_s) << 365;
    QTest::newRow("1 January seen on 31 December") << dmy(u"01.01.1970"_s) << dmy(u"31.12.2026"_s) << 1;
    QTest::newRow("31 December seen on 31 December") << dmy(u"31.12.1950"_s) << dmy(u"31.12.2026"_s) << 0;
    QTest::newRow("30 December seen on 31 December") << dmy(u"30.12.1950"_s) << dmy(u"31.12.2026"_s) << 364;
    // The year of birth plays no part: 15.12.2026 counts as the next birthday although the birth
    // is set in 2030.
    QTest::newRow("birth in the future") << dmy(u"15.12.2030"_s) << dmy(u"13.12.2026"_s) << 2;
    // No search for the next leap year takes place. The date 29.02.2026 doesn't exist, and that
    // alone gives -1.
    QTest::newRow("29.02 in a common year") << dmy(u"29.02.2000"_s) << dmy(u"13.12.2026"_s) << -1;
    QTest::newRow("29.02 on 29.02") << dmy(u"29.02.2000"_s) << dmy(u"29.02.2024"_s) << 0;
    QTest::newRow("29.02 seen on 01.01 of a leap year") << dmy(u"29.02.2000"_s) << dmy(u"01.01.2024"_s) << 59;
    // This year's birthday is over, so 2025 is tried next; it has no 29 February and the result is
    // -1, not the distance to 2028.
    QTest::newRow("29.02 after 1 March of a leap year") << dmy(u"29.02.2000"_s) << dmy(u"01.03.2024"_s) << -1;
    QTest::newRow("29.02 in 2100") << dmy(u"29.02.2000"_s) << dmy(u"01.01.2100"_s) << -1;
    QTest::newRow("no date") << kNoDate << dmy(u"13.12.2026"_s) << -1;
}

void TstExtrWork::daysUntilBirthday()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(int, expected);

    QCOMPARE(ExtrWork::DaysUntilBirthday(birth, calendar::FixedClock(today)), expected);
}

void TstExtrWork::daysUntilBirthdayMatchesTextRule_data()
{
    // Fills this test's own table with the "today" column and rows of the age sweep. A date added
    // there is tested here too.
    ageInYearsMatchesYearLoop_data();
}

// Every day of a leap year as birthday against the rule that forms date texts.
void TstExtrWork::daysUntilBirthdayMatchesTextRule()
{
    QFETCH(QDate, today);

    const calendar::FixedClock clock(today);
    // 1996 is a leap year, so the loop covers 366 birthdays, 29 February among them. For that one
    // both sides must agree on -1 whenever the date is missing in the year tried.
    for (QDate birth(1996, 1, 1); birth.year() == 1996; birth = birth.addDays(1))
        QCOMPARE(ExtrWork::DaysUntilBirthday(birth, clock), reference::daysUntilBirthdayByText(birth, today));
}

// DaysToBirthdayInYear and WeekdayInYear form the same date and fail together.
void TstExtrWork::birthdayInYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("weekday");

    const QDate today = dmy(u"13.12.2026"_s);
    const QDate born = dmy(u"13.12.2000"_s);
    QTest::newRow("today") << 2026 << born << today << 0 << u"Sonntag"_s;
    // A birthday already past gives a negative count here, so -1 is a real answer. That is why
    // failure is marked by -1000 and not by -1 as in DaysUntilBirthday.
    QTest::newRow("yesterday") << 2026 << dmy(u"12.12.1990"_s) << today << -1 << u"Samstag"_s;
    QTest::newRow("next year") << 2027 << born << today << 365 << u"Montag"_s;
    QTest::newRow("last year") << 2025 << born << today << -365 << u"Samstag"_s;
    QTest::newRow("31.12 seen on 31.12")
        << 2026 << dmy(u"31.12.1950"_s) << dmy(u"31.12.2026"_s) << 0 << u"Donnerstag"_s;
    // 365 days to 13.12.2027, then 18 to the end of December, 31 for January and 29 for February:
    // 443.
    QTest::newRow("29.02 in a leap year") << 2028 << dmy(u"29.02.2000"_s) << today << 443 << u"Dienstag"_s;
    QTest::newRow("29.02 on 29.02") << 2024 << dmy(u"29.02.2000"_s) << dmy(u"29.02.2024"_s) << 0
                                    << u"Donnerstag"_s;
    QTest::newRow("29.02, year not divisible by 4")
        << 2026 << dmy(u"29.02.2000"_s) << today << -1000 << QString();
    QTest::newRow("29.02 in 2100") << 2100 << dmy(u"29.02.2000"_s) << today << -1000 << QString();
    QTest::newRow("year 0") << 0 << born << today << -1000 << QString();
    QTest::newRow("negative year") << -5 << born << today << -1000 << QString();
    // QDate itself can hold the year 10000, so the refusal has to come from the functions under
    // test, which stay within four-digit years.
    QTest::newRow("five-digit year") << 10000 << born << today << -1000 << QString();
    QTest::newRow("no date") << 2026 << kNoDate << today << -1000 << QString();
}

void TstExtrWork::birthdayInYear()
{
    QFETCH(int, year);
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QString, weekday);

    QCOMPARE(ExtrWork::DaysToBirthdayInYear(year, birth, calendar::FixedClock(today)), days);
    QCOMPARE(ExtrWork::WeekdayInYear(year, birth), weekday);
    // Ties the marker to the shared date: -1000 must appear exactly in the rows where
    // birthdayInYear forms no valid date. A new row must not use -1000 as a true distance.
    QCOMPARE(ExtrWork::birthdayInYear(birth, year).isValid(), days != -1000);
}

void TstExtrWork::weekdayName_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    // Numbers run from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek, where 1 is Monday
    // and 7 is Sunday. The empty entries at both ends are the expected results for 0 and 8, just
    // outside the range.
    const QString names[] = {QString(),       u"Sonntag"_s, u"Montag"_s,  u"Dienstag"_s, u"Mittwoch"_s,
                             u"Donnerstag"_s, u"Freitag"_s, u"Samstag"_s, QString()};
    for (int number = 0; number <= 8; ++number)
        QTest::addRow("%d", number) << number << names[number];
    QTest::newRow("-1") << -1 << QString();
    // Catches an implementation that computes number - 1 before checking the range: for the
    // smallest int that subtraction overflows.
    QTest::newRow("int min") << std::numeric_limits<int>::min() << QString();
}

void TstExtrWork::weekdayName()
{
    QFETCH(int, number);
    QFETCH(QString, expected);

    QCOMPARE(ExtrWork::WeekdayName(number), expected);
}

void TstExtrWork::weekdayShort_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    // One week, Sunday 13.12.2026 to Saturday 19.12.2026.
    const QString shortNames[] = {u"So"_s, u"Mo"_s, u"Di"_s, u"Mi"_s, u"Do"_s, u"Fr"_s, u"Sa"_s};
    // Index 0 is the Sunday and each step adds a day, so a shift between Qt's Monday-based weekday
    // numbers and the names would break the rows.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(shortNames[i])) << dmy(u"13.12.2026"_s).addDays(i) << shortNames[i];
    QTest::newRow("birth date itself") << dmy(u"05.03.1970"_s) << u"Do"_s;
    QTest::newRow("no date") << kNoDate << QString();
}

void TstExtrWork::weekdayShort()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);

    QCOMPARE(ExtrWork::WeekdayShort(date), expected);
}

void TstExtrWork::weekdayThisYear_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    // Born on a Wednesday; the birthday in 2026 is a Sunday.
    QTest::newRow("birthday this year") << dmy(u"13.12.2000"_s) << dmy(u"31.12.2026"_s) << u"Sonntag"_s;
    QTest::newRow("29.02 in a leap year") << dmy(u"29.02.2000"_s) << dmy(u"29.02.2024"_s) << u"Donnerstag"_s;
    // 2026 has no 29 February, so the name is empty; there is no fallback to 28 February or 1
    // March, although the age does advance on the 28th.
    QTest::newRow("29.02 in a common year") << dmy(u"29.02.2000"_s) << dmy(u"13.12.2026"_s) << QString();
    QTest::newRow("no date") << kNoDate << dmy(u"13.12.2026"_s) << QString();
}

void TstExtrWork::weekdayThisYear()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, expected);

    const calendar::FixedClock clock(today);
    QCOMPARE(ExtrWork::WeekdayThisYear(birth, clock), expected);
    // The short name must be the first two letters of the long one, "So" for "Sonntag". Taking
    // left(2) of an empty text stays empty, so the rows without a date need no case of their own.
    QCOMPARE(ExtrWork::WeekdayShortThisYear(birth, clock), expected.left(2));
}

void TstExtrWork::yearOfDate()
{
    QCOMPARE(ExtrWork::YearOfDate(dmy(u"13.12.2026"_s)), 2026);
    QCOMPARE(ExtrWork::YearOfDate(dmy(u"01.01.1960"_s)), 1960);
    // 0 cannot be mistaken for a real year, because QDate has no year 0.
    QCOMPARE(ExtrWork::YearOfDate(kNoDate), 0);
}

void TstExtrWork::monthName_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");

    // The array index is the month number, so places 0 and 13 hold the empty results expected just
    // outside January to December.
    const QString names[] = {QString(),    u"Januar"_s,   u"Februar"_s,  u"März"_s,   u"April"_s,
                             u"Mai"_s,     u"Juni"_s,     u"Juli"_s,     u"August"_s, u"September"_s,
                             u"Oktober"_s, u"November"_s, u"Dezember"_s, QString()};
    for (int month = 0; month <= 13; ++month)
        QTest::addRow("%d", month) << month << names[month];
    QTest::newRow("-1") << -1 << QString();
}

void TstExtrWork::monthName()
{
    QFETCH(int, month);
    QFETCH(QString, expected);

    QCOMPARE(ExtrWork::MonthName(month), expected);
}

// ---- Numeric texts ----------------------------------------------------------------

void TstExtrWork::onlyDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("digitsAndDots");

    QTest::newRow("telephone") << u"0171/23 45-6"_s << u"017123456"_s << u"017123456"_s;
    // The trailing blank goes in both forms; the dots survive only in the second one.
    QTest::newRow("date with blank") << u"5.3.70 "_s << u"5370"_s << u"5.3.70"_s;
    QTest::newRow("letters and signs") << u"a1,b2;c3.x"_s << u"123"_s << u"123."_s;
    QTest::newRow("non-ASCII digits dropped") << u"1٢3"_s << u"13"_s << u"13"_s;
    // Dots are kept without a look at their position, so the result need not contain a digit or
    // form a number.
    QTest::newRow("only dots") << u"..."_s << QString() << u"..."_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TstExtrWork::onlyDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QFETCH(QString, digitsAndDots);

    QCOMPARE(ExtrWork::OnlyDigits(text), digits);
    QCOMPARE(ExtrWork::OnlyDigitsAndDots(text), digitsAndDots);
}

void TstExtrWork::zeroPad_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("4, 2") << 4 << 2 << u"04"_s;
    QTest::newRow("12, 2") << 12 << 2 << u"12"_s;
    // The width is a minimum: a number with more digits comes out whole and is not cut to "23".
    QTest::newRow("123, 2") << 123 << 2 << u"123"_s;
    QTest::newRow("0, 2") << 0 << 2 << u"00"_s;
    QTest::newRow("5, 4") << 5 << 4 << u"0005"_s;
    QTest::newRow("7, 0") << 7 << 0 << u"7"_s;
}

void TstExtrWork::zeroPad()
{
    QFETCH(int, number);
    QFETCH(int, width);
    QFETCH(QString, expected);

    QCOMPARE(ExtrWork::ZeroPad(number, width), expected);
}

// ---- Font style -------------------------------------------------------------------

void TstExtrWork::fontStyle_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<FontStyles>("styles");

    const FontStyles b = FontStyle::Bold, i = FontStyle::Italic, u = FontStyle::Underline,
                     s = FontStyle::StrikeOut;
    // The stored number is a sum of 8 for bold, 4 for italic, 2 for underline and 1 for
    // strike-out, so 13 means 8 + 4 + 1. The sixteen rows cover each value from 0 to 15 once.
    QTest::newRow("none") << 0 << FontStyles();
    QTest::newRow("bold") << 8 << b;
    QTest::newRow("italic") << 4 << i;
    QTest::newRow("underline") << 2 << u;
    QTest::newRow("strike-out") << 1 << s;
    QTest::newRow("bold italic") << 12 << (b | i);
    QTest::newRow("bold underline") << 10 << (b | u);
    QTest::newRow("bold strike-out") << 9 << (b | s);
    QTest::newRow("italic underline") << 6 << (i | u);
    QTest::newRow("italic strike-out") << 5 << (i | s);
    QTest::newRow("underline strike-out") << 3 << (u | s);
    QTest::newRow("bold italic underline") << 14 << (b | i | u);
    QTest::newRow("bold italic strike-out") << 13 << (b | i | s);
    QTest::newRow("bold underline strike-out") << 11 << (b | u | s);
    QTest::newRow("italic underline strike-out") << 7 << (i | u | s);
    QTest::newRow("all") << 15 << (b | i | u | s);
}

void TstExtrWork::fontStyle()
{
    QFETCH(int, stored);
    QFETCH(FontStyles, styles);

    QCOMPARE(ExtrWork::FontStyleFromReg(stored), styles);
    // Checks the opposite direction with the same row, so reading and writing cannot drift apart.
    QCOMPARE(ExtrWork::FontStyleToReg(styles), stored);
}

void TstExtrWork::fontStyleOutOfRange_data()
{
    QTest::addColumn<int>("stored");

    QTest::newRow("16") << 16;
    QTest::newRow("99") << 99;
    // 24 is 16 + 8. The upper bit must not simply be masked away, which would leave bold; a value
    // above 15 counts as invalid as a whole and gives no style.
    QTest::newRow("24 (bold bit above 15)") << 24;
    // -1 has all bits set and would come out as all four styles if only the low four bits were
    // looked at.
    QTest::newRow("-1") << -1;
}

void TstExtrWork::fontStyleOutOfRange()
{
    QFETCH(int, stored);

    QCOMPARE(ExtrWork::FontStyleFromReg(stored), FontStyles());
}

// ---- Paths ------------------------------------------------------------------------

void TstExtrWork::cleanPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    const QChar bs = u'\\';
    const QChar sl = u'/';
    // Runs of two and of three both shrink to one. A single pass that replaces pairs would turn
    // three backslashes into two, so the length of the run must not matter.
    QTest::newRow("doubled and tripled") << uR"(C:\\Daten\\\DB)"_s << bs << uR"(C:\Daten\DB)"_s;
    QTest::newRow("joined with a name")
        << uR"(C:\Daten\\KXAdressen.db)"_s << bs << uR"(C:\Daten\KXAdressen.db)"_s;
    // The leading pair is no exception and loses one backslash like the others.
    QTest::newRow("network name") << uR"(\\server\share)"_s << bs << uR"(\server\share)"_s;
    QTest::newRow("long run at the end") << uR"(C:\\\\\)"_s << bs << uR"(C:\)"_s;
    QTest::newRow("no separators") << u"KXAdressen.db"_s << bs << u"KXAdressen.db"_s;
    QTest::newRow("clean already") << uR"(C:\Daten\DB)"_s << bs << uR"(C:\Daten\DB)"_s;
    QTest::newRow("empty") << QString() << bs << QString();
    QTest::newRow("slashes") << u"//home//x///DB/"_s << sl << u"/home/x/DB/"_s;
    // Only the separator passed in is collapsed: with '/' the doubled backslash stays as it is.
    QTest::newRow("backslashes kept with /") << uR"(a\\b//c)"_s << sl << uR"(a\\b/c)"_s;
}

void TstExtrWork::cleanPath()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);

    QCOMPARE(ExtrWork::CleanPath(path, separator), expected);
    QString inPlace = path;
    // This variant changes its argument, so it works on a copy. Despite its name it follows the
    // separator too and must give the same text as CleanPath.
    ExtrWork::RemoveDoubleBackslashes(inPlace, separator);
    QCOMPARE(inPlace, expected);
}

void TstExtrWork::splitFolderPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("upBefore");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("upAfter");

    const QChar bs = u'\\';
    const QChar sl = u'/';
    QTest::newRow(R"(C:\Daten\DB)") << uR"(C:\Daten\DB)"_s << bs << true << uR"(C:\Daten)"_s << true;
    // The parent is the root, which keeps its trailing backslash: "C:\" and not "C:". With the
    // root reached there is no further way up, so the flag goes off.
    QTest::newRow(R"(C:\Daten)") << uR"(C:\Daten)"_s << bs << true << uR"(C:\)"_s << false;
    QTest::newRow(R"(C:\)") << uR"(C:\)"_s << bs << true << uR"(C:\)"_s << false;
    QTest::newRow(R"(D:\)") << uR"(D:\)"_s << bs << true << uR"(D:\)"_s << false;
    // The flag is switched off at the root but not switched on again: the parent here is no root,
    // and it still stays false.
    QTest::newRow(R"(C:\a\b, up off stays off)") << uR"(C:\a\b)"_s << bs << false << uR"(C:\a)"_s << false;
    QTest::newRow("no backslash") << u"Daten"_s << bs << true << QString() << false;
    QTest::newRow("/home/x/DB") << u"/home/x/DB"_s << sl << true << u"/home/x"_s << true;
    // "/ab" has three characters, just like "C:\". The root therefore has to be judged by the
    // length that belongs to the separator, which is one for '/'.
    QTest::newRow("/ab/c, short but not the root") << u"/ab/c"_s << sl << true << u"/ab"_s << true;
    QTest::newRow("/home") << u"/home"_s << sl << true << u"/"_s << false;
    QTest::newRow("/") << u"/"_s << sl << true << u"/"_s << false;
    // Without a separator there is no parent: the result is empty and the flag goes off.
    QTest::newRow("no slash") << u"home"_s << sl << true << QString() << false;
    QTest::newRow("empty") << QString() << sl << true << QString() << false;
}

void TstExtrWork::splitFolderPath()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(bool, upBefore);
    QFETCH(QString, result);
    QFETCH(bool, upAfter);

    QString parent;
    // The flag goes in and comes out through the same variable, so it starts with the row's
    // upBefore and is compared with upAfter after the call.
    bool up = upBefore;
    ExtrWork::SplitFolderPath(path, parent, up, separator);
    QCOMPARE(parent, result);
    QCOMPARE(up, upAfter);
}

void TstExtrWork::nativeSeparatorIsDefault()
{
    const QChar sep = QDir::separator();
    // Built from the platform's separator with a doubled one in the middle, so the calls below,
    // which name no separator, have to pick the native one by default to clean and split it.
    const QString deep = sep + u"home"_s + sep + sep + u"x"_s + sep + u"DB"_s;
    // QString(...) around the sum gives QCOMPARE two operands of the same type, even in a build
    // where + yields a string builder expression.
    QCOMPARE(ExtrWork::CleanPath(deep), QString(sep + u"home"_s + sep + u"x"_s + sep + u"DB"_s));

    QString parent;
    bool up = true;
    ExtrWork::SplitFolderPath(ExtrWork::CleanPath(deep), parent, up);
    QCOMPARE(parent, QString(sep + u"home"_s + sep + u"x"_s));
    QVERIFY(up);
    QCOMPARE(ExtrWork::folderRootLength(), ExtrWork::folderRootLength(sep));
}

// ---- Texts ------------------------------------------------------------------------

void TstExtrWork::upperCaseDE_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // One letter becomes two, so the result can be longer than the input: six characters grow to
    // seven.
    QTest::newRow("sharp s") << u"Straße"_s << u"STRASSE"_s;
    QTest::newRow("capital umlaut") << u"Ärger"_s << u"ÄRGER"_s;
    // Besides a to z, only ä, ö and ü get capitals and ß becomes SS. QString::toUpper would change
    // é as well and could not be used alone.
    QTest::newRow("accent stays") << u"café"_s << u"CAFé"_s;
    QTest::newRow("all umlauts") << u"müller öl äpfel"_s << u"MÜLLER ÖL ÄPFEL"_s;
    QTest::newRow("two sharp s") << u"ßß"_s << u"SSSS"_s;
    QTest::newRow("other letters stay") << u"ñÿø"_s << u"ñÿø"_s;
    QTest::newRow("signs and digits") << u"a-1.z_9"_s << u"A-1.Z_9"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TstExtrWork::upperCaseDE()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(ExtrWork::UpperCaseDE(text), expected);
}

void TstExtrWork::hasNoUmlauts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // The ampersand is refused along with the umlauts and ß, although the name of the function
    // speaks only of umlauts.
    for (const QString &c : {u"ä"_s, u"Ä"_s, u"ö"_s, u"Ö"_s, u"ü"_s, u"Ü"_s, u"ß"_s, u"&"_s})
        QTest::newRow(qPrintable(c)) << (u"ab"_s + c + u"cd@example.de"_s) << false;
    QTest::newRow("mail address") << u"max.muster-1@example.de"_s << true;
    // An accented letter passes, so a true result doesn't mean that the text is pure ASCII.
    QTest::newRow("accent") << u"café@example.fr"_s << true;
    QTest::newRow("empty") << QString() << true;
}

void TstExtrWork::hasNoUmlauts()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);

    QCOMPARE(ExtrWork::HasNoUmlauts(text), expected);
}

// ---- Files ------------------------------------------------------------------------

void TstExtrWork::clearReadOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(u"KXAdressen.db"_s);
    QFile file(name);
    // Opening for writing creates the empty file; it is closed again before its permissions
    // change.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // An uneven mix on purpose-built lines, r-x for the owner, r-- for the group, r-x for others:
    // setting a fixed mode instead of adding the owner's write bit would show in the comparison.
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(name, readOnly));

    ExtrWork::ClearReadOnly(name);

    // QFile::permissions also reports the rights of the current user in separate flags. The mask
    // drops these, leaving owner, group and others to compare.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(name) & modeBits, readOnly | QFile::WriteOwner);
}

void TstExtrWork::clearReadOnlyLeavesOthersAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const QString missing = dir.filePath(u"missing.db"_s);
    ExtrWork::ClearReadOnly(missing);
    // The call must not create a file under the missing name.
    QVERIFY(!QFile::exists(missing));

    const QString folder = dir.filePath(u"folder"_s);
    QVERIFY(QDir().mkdir(folder));
    const QFile::Permissions folderMode = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(folder, folderMode));
    ExtrWork::ClearReadOnly(folder);
    // The result is read first and the write permission put back before it is checked, because a
    // failing QVERIFY2 returns at once and would skip the reset.
    const bool unchanged = !QFile::permissions(folder).testFlag(QFile::WriteOwner);
    QVERIFY(QFile::setPermissions(folder, folderMode | QFile::WriteOwner));
    QVERIFY2(unchanged, "a folder is not a file");

    // There is nothing to compare for an empty name; the call just has to return.
    ExtrWork::ClearReadOnly(QString());
}

// The tests need no window system, so a QCoreApplication is enough. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstExtrWork)
#include "tst_extrwork.moc"
