#pragma once

#include "report/ReportTypes.h"
#include "state/AppState.h"

// The parts both list layouts share: the page from the list print settings, the page header
// (title, creation date, page number, column headings), the summary (rule, count, caption) and
// the list font.
namespace dataset {
class DataSet;
}

namespace output {

// A heading of a column in the page header: its text and left edge (mm).
struct ColumnHeading {
    QString text;
    double left = 0;
};

// Placement of the creation date: "erstellt am" (or "erstellt am:") and the date field.
struct DateLabel {
    QString caption;
    double captionLeft = 0;
    double dateLeft = 0;
};

// Top of the date, page and year texts in the page header (mm).
inline constexpr double kHeaderInfoTop = 4.2;

// A4 design page turned into the paper of the settings (width × height mm), margins kept.
[[nodiscard]] report::PageSetup listPage(const TListPos &listPos);
// The list font of the settings (name, size, style, colour).
[[nodiscard]] report::FontStyle listFont(const TListPos &listPos);
// A font of the layout itself: Arial in the given size and styles, black.
[[nodiscard]] report::FontStyle arial(double size, bool bold = false);

// The page header band (22 mm): title label, date, "Seite" with the page number, headings.
[[nodiscard]] report::Band listPageHeader(const QString &titleLabel, const DateLabel &date,
                                          const std::vector<ColumnHeading> &headings);
// The summary band (10.6 mm): rule, count of detail lines, caption.
[[nodiscard]] report::Band listSummary(const QString &caption);
// A detail text at top 2.1 mm.
[[nodiscard]] report::BandText detailText(const QString &name, double left, double width, const QString &text,
                                          const report::FontStyle &font, bool grows,
                                          report::TextAlign align = report::TextAlign::Left);

// The text of the named field of the print query's current record; empty when it has none.
[[nodiscard]] QString fieldText(const dataset::DataSet &dataSet, const QString &name);

// Detail band height (mm).
inline constexpr double kDetailHeight = 8.5;

// The title of the report with the preview caption and print job name.
[[nodiscard]] QString addressListTitle();
[[nodiscard]] QString birthdayListTitle();

} // namespace output
