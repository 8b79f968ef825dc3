/*
 * Helpers for dates, numeric texts, font styles and paths that report failure through return
 * values. Date texts are read by fixed character positions, and QDate's own validity check then
 * decides whether the day exists. Day counts and weekday names of birthdays go through
 * birthdayInYear, so a 29 February birthday is missing there in a common year, while AgeInYears
 * uses its own rule and moves it to 28 February. Where today matters, it comes from the clock
 * passed in.
 */
#include "calendar/ExtrWork.h"

#include <QFile>
#include <QFileInfo>

#include <array>

using namespace Qt::StringLiterals;

namespace ExtrWork {

namespace {

constexpr int kIndexYear = 2000; // leap year that gives every day and month its own index
// Differs from the -1 of DaysUntilBirthday because DaysToBirthdayInYear returns -1 as a real
// count, meaning yesterday.
constexpr int kNoBirthdayInYear = -1000;

// QChar::isDigit would also accept digits of other scripts, and subtracting u'0' from those in
// digitsValue would give wrong numbers.
[[nodiscard]] bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Value of count ASCII digits starting at from; -1 when one of them is not a digit.
[[nodiscard]] int digitsValue(QStringView text, qsizetype from, qsizetype count)
{
    // The range must lie inside text, so callers check the length first. "07" gives 0 * 10 + 7 =
    // 7, and "00" gives 0, which stays distinct from the failure value -1.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!isAsciiDigit(text[i]))
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

// The date of "dd.mm" at the start of text in the given year; invalid when malformed.
[[nodiscard]] QDate dateOfDayMonth(QStringView text, int year)
{
    // The length test must come before text[2] is read. Longer text is accepted, so callers can
    // pass a whole "dd.mm.yyyy".
    if (text.size() < 5 || text[2] != u'.')
        return {};
    const int day = digitsValue(text, 0, 2);
    const int month = digitsValue(text, 3, 2);
    if (day < 0 || month < 0)
        return {};
    return QDate(year, month, day); // invalid when the day does not exist
}

[[nodiscard]] bool isFebruary29(const QDate &date)
{
    return date.month() == 2 && date.day() == 29;
}

// Year numbers on a line without a gap: QDate counts 1 BCE as -1, there is no year 0.
[[nodiscard]] int astronomicalYear(int year)
{
    // With this shift 1 BCE becomes 0, so the step from -1 to 1 counts as one year and not two.
    return year < 0 ? year + 1 : year;
}

// The day in year on which someone born on birth completes another year of age.
[[nodiscard]] QDate ageStepInYear(const QDate &birth, int year)
{
    // The day before 1 March is 29 February in a leap year and 28 February otherwise, so no leap
    // year test is needed.
    if (isFebruary29(birth))
        return QDate(year, 3, 1).addDays(-1);
    return QDate(year, birth.month(), birth.day());
}

// Weekday number 1 = Sunday .. 7 = Saturday of a valid date.
[[nodiscard]] int weekdayNumber(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 =
    // 7.
    return date.dayOfWeek() % 7 + 1;
}

[[nodiscard]] QString weekdayOf(const QDate &date)
{
    // An invalid date has dayOfWeek 0, which weekdayNumber would turn into 1 and so into
    // "Sonntag".
    return date.isValid() ? WeekdayName(weekdayNumber(date)) : QString();
}

template <typename Keep> [[nodiscard]] QString keepOnly(const QString &text, Keep keep)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (keep(c))
            result.append(c);
    }
    return result;
}

[[nodiscard]] int reverseFourBits(int value)
{
    // Swaps bit 0 with bit 3 and bit 1 with bit 2, so applying it twice gives the value back and
    // both font style conversions can share it. Stored 12 (8 bold + 4 italic) becomes 3 (Bold 1 +
    // Italic 2).
    return ((value & 1) << 3) | ((value & 2) << 1) | ((value & 4) >> 1) | ((value & 8) >> 3);
}

} // namespace

// ---- Date texts -----------------------------------------------------------------

QDate dateFromText(QStringView text)
{
    if (text.size() != 10 || text[5] != u'.')
        return {};
    const int year = digitsValue(text, 6, 4);
    // Below 1 covers both a non-digit (-1) and the year "0000". The dot at position 2 is checked
    // in dateOfDayMonth.
    return year < 1 ? QDate() : dateOfDayMonth(text, year);
}

QString dateToText(const QDate &date)
{
    if (!date.isValid())
        return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // The digits below fit exactly four year places, and a negative year would give negative
    // remainders, so other years take Qt's formatter.
    if (year < 1 || year > 9999)
        return date.toString(u"dd.MM.yyyy"_s);
    // Written by hand: the same text as toString("dd.MM.yyyy") without a locale's formatter, which
    // costs more than the rest of storing an imported address.
    const auto digit = [](int n) { return QChar(u'0' + n % 10); };
    // digit keeps just the last decimal place, so higher places need no removal: for 2024, year /
    // 10 is 202 and gives '2'.
    const QChar text[] = {digit(day / 10),    digit(day),        u'.',
                          digit(month / 10),  digit(month),      u'.',
                          digit(year / 1000), digit(year / 100), digit(year / 10),
                          digit(year)};
    return QString(text, std::size(text));
}

QDate birthdayInYear(const QDate &birth, int year)
{
    // QDate itself accepts years below 1 and above 9999, so the range has to be enforced here.
    if (!birth.isValid() || year < 1 || year > 9999)
        return {};
    return QDate(year, birth.month(), birth.day());
}

// ---- Birthday arithmetic ----------------------------------------------------------

int DayIndex(const QString &text)
{
    // Using one fixed year makes indexes comparable across birth years: "01.03" is 31 + 29 = 60
    // even for someone born in a common year.
    const QDate date = dateOfDayMonth(text, kIndexYear);
    return date.isValid() ? int(QDate(kIndexYear, 1, 1).daysTo(date)) : -1;
}

int AgeInYears(const QDate &birth, const calendar::Clock &clock)
{
    const QDate today = clock.today();
    if (!birth.isValid() || !today.isValid() || birth >= today)
        return 0;
    // The plain year difference is one too high until this year's step is reached. Born 15.08.1990
    // and today 10.03.2024: 34, but 15.08.2024 is still ahead, so 33.
    int years = astronomicalYear(today.year()) - astronomicalYear(birth.year());
    if (ageStepInYear(birth, today.year()) > today)
        --years;
    return years;
}

int DaysUntilBirthday(const QDate &birth, const calendar::Clock &clock)
{
    // The clock is asked once, so the year and the day count belong to the same day even around
    // midnight.
    const QDate today = clock.today();
    QDate next = birthdayInYear(birth, today.year());
    // Only a birthday that has passed moves on to the next year. On 20.12.2023 a birthday on 5
    // January gives 05.01.2024, 16 days away. An invalid date is not retried, which leads to -1.
    if (next.isValid() && next < today)
        next = birthdayInYear(birth, today.year() + 1);
    return next.isValid() ? int(today.daysTo(next)) : -1;
}

int DaysToBirthdayInYear(int year, const QDate &birth, const calendar::Clock &clock)
{
    const QDate day = birthdayInYear(birth, year);
    return day.isValid() ? int(clock.today().daysTo(day)) : kNoBirthdayInYear;
}

QString WeekdayName(int weekday)
{
    static const std::array<QString, 7> names{u"Sonntag"_s,    u"Montag"_s,  u"Dienstag"_s, u"Mittwoch"_s,
                                              u"Donnerstag"_s, u"Freitag"_s, u"Samstag"_s};
    if (weekday < 1 || weekday > int(names.size()))
        return {};
    return names[weekday - 1];
}

QString WeekdayShort(const QDate &date)
{
    return weekdayOf(date).left(2);
}

QString WeekdayThisYear(const QDate &birth, const calendar::Clock &clock)
{
    return WeekdayInYear(clock.today().year(), birth);
}

QString WeekdayShortThisYear(const QDate &birth, const calendar::Clock &clock)
{
    return WeekdayThisYear(birth, clock).left(2);
}

QString WeekdayInYear(int year, const QDate &birth)
{
    return weekdayOf(birthdayInYear(birth, year));
}

int YearOfDate(const QDate &date)
{
    return date.isValid() ? date.year() : 0;
}

QString MonthName(int month)
{
    static const std::array<QString, 12> names{u"Januar"_s,    u"Februar"_s, u"März"_s,     u"April"_s,
                                               u"Mai"_s,       u"Juni"_s,    u"Juli"_s,     u"August"_s,
                                               u"September"_s, u"Oktober"_s, u"November"_s, u"Dezember"_s};
    if (month < 1 || month > int(names.size()))
        return {};
    return names[month - 1];
}

// ---- Numeric texts ----------------------------------------------------------------

QString OnlyDigits(const QString &text)
{
    return keepOnly(text, isAsciiDigit);
}

QString OnlyDigitsAndDots(const QString &text)
{
    return keepOnly(text, [](QChar c) { return isAsciiDigit(c) || c == u'.'; });
}

QString ZeroPad(int number, int width)
{
    // Longer numbers are not cut: with width 3, 7 gives "007", 1234 stays "1234" and -5 gives
    // "0-5".
    return QString::number(number).rightJustified(width, u'0');
}

// ---- Font style -------------------------------------------------------------------

FontStyles FontStyleFromReg(int value)
{
    // Without the upper limit, higher bits would be dropped silently and 24 would read as 8, plain
    // bold.
    if (value < 1 || value > 15)
        return {};
    return FontStyles::fromInt(reverseFourBits(value));
}

int FontStyleToReg(FontStyles styles)
{
    return reverseFourBits(styles.toInt());
}

// ---- Text and path helpers --------------------------------------------------------

int folderRootLength(QChar separator)
{
    return separator == u'\\' ? 3 : 1;
}

QString CleanPath(const QString &path, QChar separator)
{
    QString result;
    result.reserve(path.size());
    for (QChar c : path) {
        // Testing the end of result, not the previous character of path, lets the first separator
        // of a run through and drops the others.
        if (c != separator || !result.endsWith(separator))
            result.append(c);
    }
    return result;
}

void RemoveDoubleBackslashes(QString &path, QChar separator)
{
    path = CleanPath(path, separator);
}

void SplitFolderPath(const QString &path, QString &result, bool &up, QChar separator)
{
    const int root = folderRootLength(separator);
    // Without a separator lastIndexOf gives -1, so left(0) adds nothing and up becomes false
    // below. A path ending in a separator loses just that one: "/home/x/" gives "/home/x".
    result += QStringView(path).left(path.lastIndexOf(separator) + 1);
    if (result.endsWith(separator) && result.size() > root)
        result.chop(1);
    if (result.size() <= root)
        up = false;
}

void ClearReadOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return;
    // The "User" flags describe the current process, not the file's mode bits.
    const QFile::Permissions modeBits =
        info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // A file its owner can already write is left untouched.
    if (modeBits.testFlag(QFile::WriteOwner))
        return;
    (void)QFile::setPermissions(fileName, modeBits | QFile::WriteOwner);
}

QString UpperCaseDE(const QString &text)
{
    // QString::toUpper would also change letters such as é, so the mapping is spelled out. Each ß
    // adds a character beyond the reserved size, and append grows the text as needed.
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'a' && c <= u'z')
            result.append(QChar(char16_t(c.unicode() - u'a' + u'A')));
        else if (c == u'ä')
            result.append(u'Ä');
        else if (c == u'ö')
            result.append(u'Ö');
        else if (c == u'ü')
            result.append(u'Ü');
        else if (c == u'ß')
            result.append(u"SS"_s);
        else
            result.append(c);
    }
    return result;
}

bool HasNoUmlauts(const QString &text)
{
    // Both cases are listed because contains compares exact characters here.
    static constexpr QStringView forbidden = u"äÄöÖüÜß&";
    for (QChar c : text) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}

} // namespace ExtrWork
