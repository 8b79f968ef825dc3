/*
 * Turns a birth date into the age and texts of a grid row, and supplies the grids' columns, widths
 * and colours. The row calculation turns away unusable dates first, then takes weekdays and the
 * distance from ExtrWork by the grid's kind, and words the distance last. Field names tie the
 * parts together: the column list and the colour choice must use the same ones.
 */
#include "overview/OverviewRows.h"

#include "calendar/ExtrWork.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace overview {

namespace {

// Birth dates up to this day show nothing but age 0.
const QDate &earliestBirthDate()
{
    static const QDate day = QDate(1899, 12, 30).addDays(-20000);
    return day;
}

QString daysText(int days)
{
    return QString::number(days) + u" Tage"_s;
}

int distanceToBirthday(OverviewKind kind, const QDate &birth, int selectedYear, const calendar::Clock &clock)
{
    return kind == OverviewKind::Month ? ExtrWork::DaysToBirthdayInYear(selectedYear, birth, clock)
                                       : ExtrWork::DaysUntilBirthday(birth, clock);
}

} // namespace

QString nextBirthdayText(OverviewKind kind, int days)
{
    if (days == 0)
        return u"Heute"_s;
    if (days == 1)
        return u"Morgen"_s;
    // The upper limit is inclusive and differs by grid: 400 days give "400 Tage" everywhere, 401
    // give an empty text in the today grid but "401 Tage" in the other two.
    const int upper = kind == OverviewKind::Today ? 400 : 1000;
    if (days >= 2 && days <= upper)
        return daysText(days);
    // Negative distances have a text in the month grid only, where the birthday in the selected
    // year may be past: -12 gives "-12 Tage" there and nothing elsewhere.
    if (kind != OverviewKind::Month)
        return {};
    if (days == -1)
        return u"Gestern"_s;
    if (days >= -999 && days <= -2)
        return daysText(days);
    return {};
}

OverviewRowValues calculateOverviewRow(OverviewKind kind, const QDate &geburtstag, int selectedYear,
                                       const calendar::Clock &clock)
{
    OverviewRowValues row;
    // The limit day itself is refused too, so 29.03.1845 is the first date that gets texts. The
    // row goes back with its defaults.
    if (!geburtstag.isValid() || geburtstag <= earliestBirthDate())
        return row;
    row.dated = true;
    // The age follows the clock in every grid; selectedYear does not change it, even in the month
    // grid.
    row.alter = ExtrWork::AgeInYears(geburtstag, clock);
    const QString shortDay = kind == OverviewKind::Today ? ExtrWork::WeekdayShortThisYear(geburtstag, clock)
                                                         : ExtrWork::WeekdayShort(geburtstag);
    row.wochenTag = u'(' + shortDay + u')';
    row.amTag = kind == OverviewKind::Month ? ExtrWork::WeekdayInYear(selectedYear, geburtstag)
                                            : ExtrWork::WeekdayThisYear(geburtstag, clock);
    row.naechsterGeb = nextBirthdayText(kind, distanceToBirthday(kind, geburtstag, selectedYear, clock));
    return row;
}

QString shortWeekdayField(OverviewKind kind)
{
    return kind == OverviewKind::Month ? u"Wochentag"_s : u"WochenTag"_s;
}

QList<OverviewColumn> overviewColumns(OverviewKind kind)
{
    const bool today = kind == OverviewKind::Today;
    const Qt::Alignment centred = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {u"amTag"_s, u"Wochentag"_s, centred, 50, 80},
        {u"geburtstag"_s, u"Geburtstag"_s, centred, 60, 60},
        {shortWeekdayField(kind), u" "_s, centred, 30, 30},
        {u"Alter"_s, u"Akt. Alter"_s, centred, 50, 50},
        {u"NaechsterGeb"_s, u"Nächster Geburtstag"_s, centred, 105, 105},
        {u"name"_s, u"Name"_s, left, 160, 130},
        {u"wohnort"_s, u"Wohnort"_s, left, today ? 120 : 140, 115},
        {u"email"_s, u"E-Mail"_s, left, today ? 120 : 150, 110},
        {u"Nr"_s, u"Adresse"_s, centred, 0, 0, false},
    };
}

int scaledColumnWidth(int windowWidth, int baseWidth, int divisor)
{
    return static_cast<int>(std::nearbyint(double(windowWidth) * baseWidth / divisor));
}

TColor overviewColumnColor(const QString &field, const TGridColors &colors)
{
    const auto is = [&field](QStringView name) { return field.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"amTag"))
        return colors.GridColorWoTag;
    // Ignoring letter case lets this one name match both spellings that shortWeekdayField returns.
    if (is(u"geburtstag") || is(u"Wochentag"))
        return colors.GridColorGeburtstag;
    if (is(u"Alter"))
        return colors.GridColorAlter;
    if (is(u"NaechsterGeb"))
        return colors.GridColorNaechster;
    return colors.GridColorAdressdaten;
}

} // namespace overview
