#pragma once

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>

#include <vector>

// The pieces of a banded report: what the layout is computed from (bands with their texts and
// lines, the page) and what it computes (pages of placed texts and lines). Every length is in
// millimetres; band positions are relative to the band's top left corner, page positions to the
// paper's top left corner.
namespace report {

enum class TextAlign { Left, Center, Right };

// A font as the report asks for it. The family is used when it is installed, otherwise the
// desktop's family of the same kind (see FontResolver).
struct FontStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    friend bool operator==(const FontStyle &, const FontStyle &) = default;
};

// What a band text shows: its fixed text, or a field the engine fills in.
enum class TextKind {
    Fixed,      // text as given
    SystemDate, // the report date as "dd.mm.yyyy"
    PageNumber, // the number of the page, from 1
    Count,      // the number of detail bands printed so far (in the summary: all of them)
};

// A label or data text of a band. The text's box is `width` wide; its height is one line of its
// font. With `wordWrap` the text breaks at word boundaries (or inside a word longer than the
// width); with `grows` the band grows to show every line, without it only the first line shows.
struct BandText {
    double left = 0;
    double top = 0;
    double width = 0;
    QString text;
    FontStyle font;
    TextAlign align = TextAlign::Left;
    TextKind kind = TextKind::Fixed;
    bool wordWrap = true;
    bool grows = false;
    QString name; // the component's name, carried to the placed text (for tests and look-ups)
};

// A horizontal line drawn with a pen of `penWidth` (in points of 1/72 inch).
struct BandLine {
    double left = 0;
    double top = 0;
    double length = 0;
    double penWidth = 1;
};

// A band: the height as designed (growing texts may make it taller) and its contents.
struct Band {
    double height = 0;
    std::vector<BandText> texts;
    std::vector<BandLine> lines;
};

// Paper size and margins.
struct PageSetup {
    double width = 210;
    double height = 297;
    double marginTop = 10;
    double marginBottom = 10;
    double marginLeft = 10;
    double marginRight = 2;
};

// A report to be laid out: the page header is printed at the top of every page (the first
// included), then the detail bands in order, then the summary band once at the end. An empty
// report still has one page with its header and summary.
struct Report {
    QString title; // the print job's name and the preview window's caption suffix
    PageSetup page;
    Band pageHeader;
    std::vector<Band> details;
    Band summary;
};

// One line of text where it stands on the page.
struct PlacedText {
    QRectF rect; // the line's box
    QString text;
    FontStyle font;
    TextAlign align = TextAlign::Left;
    QString name;
};

struct PlacedLine {
    double left = 0;
    double top = 0;
    double length = 0;
    double penWidth = 1;
};

// Where a band ended up.
enum class BandKind { PageHeader, Detail, Summary };
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    int index = 0; // detail: the index in Report::details; others 0
    QRectF rect;
};

struct Page {
    std::vector<PlacedBand> bands;
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

// The computed layout: the page setup and the pages in order.
struct Layout {
    QString title;
    PageSetup page;
    std::vector<Page> pages;
};

// Millimetres of a length in pixels of the 96-per-inch design scale.
[[nodiscard]] constexpr double mmFromDesignPixels(double pixels)
{
    return pixels * 25.4 / 96.0;
}

} // namespace report
