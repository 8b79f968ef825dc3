/*
 * Turns a report into pages of positioned texts, lines and band rectangles. layout() places the
 * detail bands in order and then the summary, with all progress held in a Cursor. placeBand()
 * measures a band, starts a new page when it does not fit, places its content and moves down by
 * its height. startPage() places the page header through placeBand() too, so the two call each
 * other.
 */
#include "report/ReportLayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

// State of one layout() run, passed along by reference. y is where the next band's top goes,
// measured from the page's upper edge.
struct ReportLayout::Cursor {
    const Report &report;
    QDate date;
    Layout result;
    double y = 0;
    int count = 0;

    [[nodiscard]] Page &page() { return result.pages.back(); }
    [[nodiscard]] double bottom() const { return report.page.height - report.page.marginBottom; }
    [[nodiscard]] double areaTop() const { return report.page.marginTop; }
};

Layout ReportLayout::layout(const Report &report, const QDate &date) const
{
    Cursor cursor{report, date, {report.title, report.page, {}}};
    startPage(cursor);
    for (std::size_t i = 0; i < report.details.size(); ++i) {
        placeBand(cursor, report.details[i], BandKind::Detail, int(i));
        // Raised after placing, so a Count text in the first detail band reads 0 and one in the
        // summary reads the full number.
        ++cursor.count;
    }
    placeBand(cursor, report.summary, BandKind::Summary, 0);
    // A member is not moved on return by itself; without std::move the pages would be copied.
    return std::move(cursor.result);
}

double ReportLayout::bandHeight(const Band &band) const
{
    std::vector<QStringList> lines;
    return bandHeight(band, lines);
}

double ReportLayout::bandHeight(const Band &band, std::vector<QStringList> &grownLines) const
{
    grownLines.assign(band.texts.size(), {});
    double extra = 0;
    for (std::size_t i = 0; i < band.texts.size(); ++i) {
        const BandText &text = band.texts[i];
        if (!text.grows)
            continue;
        // Measured with the stored text, as there is no cursor here to supply a date, page number
        // or count.
        grownLines[i] = textLines(text, text.text);
        // band.height already covers the first line: three lines of 5 mm add 10. Of several
        // growing texts, the largest addition counts.
        extra = std::max(extra, double(grownLines[i].size() - 1) * m_fonts.lineHeight(text.font));
    }
    return band.height + extra;
}

void ReportLayout::startPage(Cursor &cursor) const
{
    cursor.result.pages.emplace_back();
    cursor.y = cursor.areaTop();
    placeBand(cursor, cursor.report.pageHeader, BandKind::PageHeader, 0);
}

void ReportLayout::placeBand(Cursor &cursor, const Band &band, BandKind kind, int index) const
{
    // Growing texts are broken into lines once, for the height and (fixed texts) for placing.
    std::vector<QStringList> grownLines;
    const double height = bandHeight(band, grownLines);
    // The header is each page's first band, so one band means an otherwise empty page. A band too
    // tall for any page is placed there anyway, since another page would give it no more room.
    const bool pageHasOnlyHeader = cursor.page().bands.size() == 1;
    // Leaving the header out keeps one that is too tall from starting pages without end. The 1e-9
    // absorbs rounding for a band ending exactly at the bottom.
    if (kind != BandKind::PageHeader && cursor.y + height > cursor.bottom() + 1e-9 && !pageHasOnlyHeader)
        startPage(cursor);
    const double left = cursor.report.page.marginLeft;
    cursor.page().bands.push_back({kind, index, QRectF(left, cursor.y, 0, height)});
    for (std::size_t i = 0; i < band.texts.size(); ++i) {
        const BandText &text = band.texts[i];
        const bool measured = text.grows && text.kind == TextKind::Fixed;
        placeText(cursor, text, cursor.y, measured ? &grownLines[i] : nullptr);
    }
    for (const BandLine &line : band.lines)
        cursor.page().lines.push_back({left + line.left, cursor.y + line.top, line.length, line.penWidth});
    cursor.y += height;
}

void ReportLayout::placeText(Cursor &cursor, const BandText &text, double bandTop,
                             const QStringList *lines) const
{
    const double lineHeight = m_fonts.lineHeight(text.font);
    const double left = cursor.report.page.marginLeft + text.left;
    double top = bandTop + text.top;
    for (const QString &line : lines ? *lines : textLines(text, shownText(cursor, text))) {
        if (!line.isEmpty())
            cursor.page().texts.push_back(
                {QRectF(left, top, text.width, lineHeight), line, text.font, text.align, text.name});
        // Empty lines are not stored but still take their height, so later lines keep their place.
        top += lineHeight;
    }
}

QString ReportLayout::shownText(const Cursor &cursor, const BandText &text) const
{
    switch (text.kind) {
    case TextKind::SystemDate:
        return cursor.date.toString(u"dd.MM.yyyy"_s);
    case TextKind::PageNumber:
        // Pages are appended as they start, so their number so far is the current page's number,
        // from 1.
        return QString::number(cursor.result.pages.size());
    case TextKind::Count:
        return QString::number(cursor.count);
    case TextKind::Fixed:
        break;
    }
    return text.text;
}

QStringList ReportLayout::textLines(const BandText &text, const QString &shown) const
{
    // Without word wrap the text stays one line, even if it contains line breaks.
    QStringList lines = text.wordWrap ? m_fonts.wrap(text.font, shown, text.width) : QStringList{shown};
    if (!text.grows && lines.size() > 1)
        lines = lines.mid(0, 1);
    return lines;
}

} // namespace report
