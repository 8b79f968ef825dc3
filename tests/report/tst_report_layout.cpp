/*
 * Lays out a small generated report and checks where its bands, texts and lines land, in
 * millimetres from the paper's edge. Most tests build the sample, sometimes change one text, run
 * the layout with a fixed date and inspect the placed pages; the last ones pass such a layout on
 * to the renderer for a PDF and a preview. Expected positions are worked out from the 10 mm margin
 * and the heights set in the sample, and the text measurements come from the same font resolver
 * the layout uses, so results do not depend on the fonts installed.
 */
#include "report/PdfText.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// A report with a header of title, date and page number, one fixed text per detail band and a
// summary with a count.
Report sampleReport(int details, double paperHeight = 297)
{
    // Page width and margins keep their defaults; the tests count on 10 mm margins and, for the
    // preview, on a portrait A4 page.
    Report r;
    r.title = u" Probe"_s;
    r.page.height = paperHeight;
    r.pageHeader.height = 22;
    // The leading numbers of a text are left, top and width, relative to its band: top 2.1 in a
    // band at 10 mm is placed at 12.1 mm.
    r.pageHeader.texts = {{2.1,
                           2.1,
                           80,
                           u"Probeliste"_s,
                           {u"Arial"_s, 16, true},
                           TextAlign::Left,
                           TextKind::Fixed,
                           false,
                           false,
                           u"title"_s},
                          {70,
                           10,
                           25,
                           {},
                           {u"Arial"_s, 10, true},
                           TextAlign::Left,
                           TextKind::SystemDate,
                           false,
                           false,
                           u"date"_s},
                          {177.3,
                           10,
                           10,
                           {},
                           {u"Arial"_s, 12, true},
                           TextAlign::Center,
                           TextKind::PageNumber,
                           false,
                           false,
                           u"page"_s}};
    for (int i = 0; i < details; ++i) {
        Band band;
        band.height = 8.5;
        // All detail texts share the name "line", so named() returns them together in page order.
        // Each text is numbered from 1, which makes order and page breaks visible.
        band.texts = {{0,
                       2.1,
                       40,
                       u"Zeile %1"_s.arg(i + 1),
                       {},
                       TextAlign::Left,
                       TextKind::Fixed,
                       true,
                       true,
                       u"line"_s}};
        r.details.push_back(band);
    }
    r.summary.height = 10.6;
    // The line starts 0.5 mm left of the print area, so it is expected at 10 - 0.5 = 9.5 mm.
    r.summary.lines = {{-0.5, 2.1, 193.4, 2}};
    r.summary.texts = {{4.2,
                        5.8,
                        10.8,
                        {},
                        {u"Arial"_s, 10, true},
                        TextAlign::Right,
                        TextKind::Count,
                        false,
                        false,
                        u"count"_s}};
    return r;
}

// A text wrapped onto several lines yields one entry per line, all with the same name, so the size
// of the result also counts lines.
std::vector<PlacedText> named(const Page &page, const QString &name)
{
    std::vector<PlacedText> found;
    for (const PlacedText &t : page.texts)
        if (t.name == name)
            found.push_back(t);
    return found;
}

int detailCount(const Page &page)
{
    return int(std::count_if(page.bands.begin(), page.bands.end(),
                             [](const PlacedBand &b) { return b.kind == BandKind::Detail; }));
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void headerOnEveryPageAndPageBreaks_data();
    void headerOnEveryPageAndPageBreaks();
    void detailBandsStackBelowTheHeader();
    void growingTextMakesItsBandTaller();
    void textThatDoesNotGrowShowsOneLine();
    void wrapAtTheWidth_data();
    void wrapAtTheWidth();
    void emptyReportHasHeaderAndSummary();
    void summaryMovesToANewPageWhenFull();
    void fontFallbackNeverFails();
    void pdfHoldsTheTexts();
    void previewCaptionCarriesTheTitle();

private:
    FontResolver m_fonts;
    // A fixed day keeps the printed date predictable: it must appear as 14.12.2026.
    const QDate m_date{2026, 12, 14};
};

void TestReportLayout::headerOnEveryPageAndPageBreaks_data()
{
    QTest::addColumn<int>("details");
    QTest::addColumn<double>("paperHeight");
    QTest::addColumn<int>("pages");
    // A4: area 297 - 20 = 277 mm, less the header 22 mm: 30 lines of 8.5 mm on a page.
    // A5: 148 - 20 - 22 = 106 mm: 12 lines on a page.
    QTest::newRow("A4 one page") << 20 << 297.0 << 1;
    // The first page takes 30 lines, which fill its 255 mm exactly, and the second takes the other
    // 10 and the summary.
    QTest::newRow("A4 two pages") << 40 << 297.0 << 2;
    QTest::newRow("A5 two pages") << 20 << 148.0 << 2;
    // Four full pages hold 48 lines; the remaining 7 take 59.5 mm and leave room for the summary
    // on the fifth page.
    QTest::newRow("A5 five pages") << 55 << 148.0 << 5;
    // Sixty lines fill five pages exactly. Each has 106 - 12 * 8.5 = 4 mm left, too little for the
    // 10.6 mm summary, which therefore gets a sixth page.
    QTest::newRow("A5 summary alone") << 60 << 148.0 << 6;
}

void TestReportLayout::headerOnEveryPageAndPageBreaks()
{
    QFETCH(int, details);
    QFETCH(double, paperHeight);
    QFETCH(int, pages);
    const Layout layout = ReportLayout(m_fonts).layout(sampleReport(details, paperHeight), m_date);
    QCOMPARE(int(layout.pages.size()), pages);
    int placed = 0;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const Page &page = layout.pages[i];
        QCOMPARE(page.bands.front().kind, BandKind::PageHeader);
        QCOMPARE(page.bands.front().rect.top(), 10.0);
        QCOMPARE(named(page, u"title"_s).size(), 1u);
        QCOMPARE(named(page, u"date"_s).at(0).text, u"14.12.2026"_s);
        QCOMPARE(named(page, u"page"_s).at(0).text, QString::number(i + 1));
        // The small tolerance allows for rounding where bands end exactly at the margin, as 30
        // lines do on A4.
        for (const PlacedBand &band : page.bands)
            QVERIFY2(band.rect.bottom() <= paperHeight - 10 + 1e-6, "a band runs into the bottom margin");
        // Summing over the pages shows that no detail band is lost or placed twice at a break.
        placed += detailCount(page);
    }
    QCOMPARE(placed, details);
    // Lines per full page: (paper - margins - header) / 8.5.
    const int perPage = int((paperHeight - 20 - 22) / 8.5);
    // A first page followed by another is full in these rows; a single page may hold fewer lines.
    if (pages > 1)
        QCOMPARE(detailCount(layout.pages[0]), perPage);
    QCOMPARE(named(layout.pages.back(), u"count"_s).at(0).text, QString::number(details));
}

// The second line, for example, is expected at 10 margin + 22 header + 8.5 first band + 2.1 inside
// its band = 42.6 mm.
void TestReportLayout::detailBandsStackBelowTheHeader()
{
    const Layout layout = ReportLayout(m_fonts).layout(sampleReport(3), m_date);
    const std::vector<PlacedText> lines = named(layout.pages[0], u"line"_s);
    QCOMPARE(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[i].rect.left(), 10.0);
        QVERIFY(qFuzzyCompare(lines[i].rect.top(), 10 + 22 + i * 8.5 + 2.1));
        QCOMPARE(lines[i].text, u"Zeile %1"_s.arg(i + 1));
    }
    // The summary's line follows directly below the third detail band: 10 + 22 + 25.5 + 2.1 = 59.6
    // mm.
    const PlacedLine &rule = layout.pages[0].lines.at(0);
    QVERIFY(qFuzzyCompare(rule.left, 9.5));
    QVERIFY(qFuzzyCompare(rule.top, 10 + 22 + 3 * 8.5 + 2.1));
}

void TestReportLayout::growingTextMakesItsBandTaller()
{
    Report r = sampleReport(2);
    r.details[0].texts[0].text = u"Eine sehr lange Strasse mit vielen Wörtern darin 12"_s;
    const Layout layout = ReportLayout(m_fonts).layout(r, m_date);
    const std::vector<PlacedText> lines = named(layout.pages[0], u"line"_s);
    QVERIFY2(lines.size() >= 3, "the long text was not wrapped");
    // The empty braces give the default font style, the same one the detail texts are built with,
    // so the measurements match the layout.
    const double lineHeight = m_fonts.lineHeight({});
    // The last entry belongs to the second, short band; everything before it is a line of the long
    // text.
    const int wrapped = int(lines.size()) - 1;
    for (int i = 1; i < wrapped; ++i)
        QVERIFY(qFuzzyCompare(lines[i].rect.top(), lines[i - 1].rect.top() + lineHeight));
    for (int i = 0; i < wrapped; ++i)
        QVERIFY(m_fonts.textWidth({}, lines[i].text) <= 40 + 1e-6);
    // Index 0 is the page header and 1 the band that grew. Its first text line is already covered
    // by the 8.5 mm, so three lines add two line heights.
    const PlacedBand &second = layout.pages[0].bands.at(2);
    QVERIFY(qFuzzyCompare(second.rect.top(), 10 + 22 + 8.5 + (wrapped - 1) * lineHeight));
    QCOMPARE(lines.back().text, u"Zeile 2"_s);
}

// With growing turned off, the long text keeps just its beginning and the band its 8.5 mm, so the
// next band does not move.
void TestReportLayout::textThatDoesNotGrowShowsOneLine()
{
    Report r = sampleReport(2);
    r.details[0].texts[0].text = u"Eine sehr lange Strasse mit vielen Wörtern darin 12"_s;
    r.details[0].texts[0].grows = false;
    const Layout layout = ReportLayout(m_fonts).layout(r, m_date);
    const std::vector<PlacedText> lines = named(layout.pages[0], u"line"_s);
    QCOMPARE(lines.size(), 2u);
    QVERIFY(r.details[0].texts[0].text.startsWith(lines[0].text));
    QVERIFY(qFuzzyCompare(layout.pages[0].bands.at(2).rect.top(), 10 + 22 + 8.5));
}

void TestReportLayout::wrapAtTheWidth_data()
{
    // A text is kept whole exactly while its advance fits the width (plus room, in millimetres),
    // and broken at its blank once it does not.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("room");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"Hauptstraße 12"_s << 0.5 << QStringList{u"Hauptstraße 12"_s};
    QTest::newRow("just fits") << u"Hauptstraße 12"_s << 0.0 << QStringList{u"Hauptstraße 12"_s};
    // A shortfall of 0.05 mm is enough to break the text, so the fit must not be judged with a
    // generous tolerance or rounded widths.
    QTest::newRow("just too wide") << u"Hauptstraße 12"_s << -0.05 << QStringList{u"Hauptstraße"_s, u"12"_s};
    QTest::newRow("too wide") << u"Hauptstraße 12"_s << -0.5 << QStringList{u"Hauptstraße"_s, u"12"_s};
    // The width is measured from the trimmed text, so the blanks must neither force a break nor
    // remain in the line.
    QTest::newRow("blanks at the end") << u"Weg 1   "_s << 0.5 << QStringList{u"Weg 1"_s};
    // A carriage return with line feed counts as one break: two lines result, with no empty one
    // between them, although the width would hold both.
    QTest::newRow("line break") << u"Weg 1\r\nHof"_s << 20.0 << QStringList{u"Weg 1"_s, u"Hof"_s};
}

void TestReportLayout::wrapAtTheWidth()
{
    QFETCH(QString, text);
    QFETCH(double, room);
    QFETCH(QStringList, lines);
    const FontStyle font;
    const double width = m_fonts.textWidth(font, text.trimmed()) + room;
    QCOMPARE(m_fonts.wrap(font, text, width), lines);
}

void TestReportLayout::emptyReportHasHeaderAndSummary()
{
    const Layout layout = ReportLayout(m_fonts).layout(sampleReport(0), m_date);
    QCOMPARE(layout.pages.size(), 1u);
    QCOMPARE(layout.pages[0].bands.size(), 2u);
    QCOMPARE(layout.pages[0].bands[1].kind, BandKind::Summary);
    QCOMPARE(named(layout.pages[0], u"count"_s).at(0).text, u"0"_s);
}

// The 8.5 mm left would still take another detail line. The break therefore depends on the height
// of the band to be placed, and the new page carries a header and the summary but no details.
void TestReportLayout::summaryMovesToANewPageWhenFull()
{
    // 29 lines fill the A4 page (22 + 29 * 8.5 = 268.5 of 277 mm): 10.6 mm of summary do not fit.
    const Layout layout = ReportLayout(m_fonts).layout(sampleReport(29), m_date);
    QCOMPARE(layout.pages.size(), 2u);
    QCOMPARE(detailCount(layout.pages[1]), 0);
    QCOMPARE(layout.pages[1].bands.back().kind, BandKind::Summary);
    QCOMPARE(named(layout.pages[1], u"count"_s).at(0).text, u"29"_s);
}

// An unknown family must resolve to an installed one. The height limit is low because the
// substitute differs between machines; at 10 points even the bare font size is about 3.5 mm.
void TestReportLayout::fontFallbackNeverFails()
{
    for (const QString &family : {u"Arial"_s, u"Courier New"_s, u"Times New Roman"_s, u"Kein Font XYZ"_s}) {
        const QString installed = FontResolver::installedFamily(family);
        QVERIFY2(!installed.isEmpty(), qPrintable(family));
        QVERIFY(m_fonts.lineHeight({family, 10}) > 2.0);
    }
    QVERIFY(m_fonts.lineHeight({u"Arial"_s, 16}) > m_fonts.lineHeight({u"Arial"_s, 10}));
}

void TestReportLayout::pdfHoldsTheTexts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"probe.pdf"_s);
    const Layout layout = ReportLayout(m_fonts).layout(sampleReport(40), m_date);
    QVERIFY(ReportRenderer(layout).writePdf(path));
    const QStringList pages = testsupport::pdfPages(path);
    // The helper returns no pages when pdftotext is absent or fails, so this test needs the tool
    // installed.
    QCOMPARE(pages.size(), 2);
    for (const QString &page : pages) {
        QVERIFY(page.contains(u"Probeliste"_s));
        QVERIFY(page.contains(u"14.12.2026"_s));
    }
    // The line feed matters: without it "Zeile 10" would match as well.
    QVERIFY(pages[0].contains(u"Zeile 1\n"_s));
    QVERIFY(!pages[0].contains(u"Zeile 40"_s));
    QVERIFY(pages[1].contains(u"Zeile 40"_s));
    QVERIFY(pages[1].contains(u"40"_s));
    // The folder does not exist, so writing must report failure through the return value.
    QVERIFY(!ReportRenderer(layout).writePdf(dir.filePath(u"missing/folder/probe.pdf"_s)));
}

void TestReportLayout::previewCaptionCarriesTheTitle()
{
    const Layout layout = ReportLayout(m_fonts).layout(sampleReport(1), m_date);
    QPrinter printer;
    const auto dialog = ReportRenderer(layout).createPreview(printer, 3);
    QVERIFY(dialog->windowTitle().endsWith(u" Probe"_s));
    // The title " Probe" has 6 characters, so a longer caption proves that other text stands in
    // front of it.
    QVERIFY(dialog->windowTitle().size() > 6);
    // Creating the preview also sets up the caller's printer: the copy count comes from the
    // argument and the paper from the layout.
    QCOMPARE(printer.copyCount(), 3);
    QCOMPARE(printer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(210, 297));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
