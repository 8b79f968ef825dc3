#pragma once

#include "calendar/Clock.h"
#include "state/AppState.h"

#include <QDate>
#include <QList>
#include <QString>
#include <Qt>

// What a row of the three overview grids shows besides the selected columns, the grids'
// columns, their colours and their widths. Pure functions; "today" comes from the clock.
namespace overview {

// The three overview grids: today, the look-ahead period and the month.
enum class OverviewKind { Today, Ahead, Month };

// The calculated fields of one row.
struct OverviewRowValues {
    bool dated = false;   // false: no usable birth date, only the age (0) is set
    QString amTag;        // weekday name of the birthday
    QString wochenTag;    // "(So)": short weekday in parentheses
    int alter = 0;        // age
    QString naechsterGeb; // "Heute", "Morgen", "5 Tage", "Gestern", "-12 Tage" or empty
};

// The calculated fields of a row with birth date geburtstag. A birth date on or before
// 28.03.1845 (or a blank one) gives age 0 and empty texts. selectedYear is only used by the
// month grid.
[[nodiscard]] OverviewRowValues calculateOverviewRow(OverviewKind kind, const QDate &geburtstag,
                                                     int selectedYear, const calendar::Clock &clock);

// The text of the distance column for a distance in days: see calculateOverviewRow.
[[nodiscard]] QString nextBirthdayText(OverviewKind kind, int days);

// One column of an overview grid.
struct OverviewColumn {
    QString field;
    QString title;
    Qt::Alignment alignment;
    int width = 0;     // designed width in pixels
    int baseWidth = 0; // base value of the scaling to the window width (0: not scaled)
    bool visible = true;
};

// The nine columns of a grid in their order (the month grid's weekday column is "Wochentag").
[[nodiscard]] QList<OverviewColumn> overviewColumns(OverviewKind kind);

// Name of the short-weekday field: "WochenTag", in the month grid "Wochentag".
[[nodiscard]] QString shortWeekdayField(OverviewKind kind);

// The width of a column scaled to the window: width * base / divisor, rounded to the nearest
// integer with halves going to the even neighbour.
[[nodiscard]] int scaledColumnWidth(int windowWidth, int baseWidth, int divisor);

// The colour of an overview column by its field name (compared without letter case) while
// the grid has hits and colouring is on.
[[nodiscard]] TColor overviewColumnColor(const QString &field, const TGridColors &colors);

} // namespace overview
