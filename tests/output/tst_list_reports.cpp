/*
 * Checks the address list and the birthday list as laid-out pages, before any printer is involved.
 * A test fills the shared m_listPos, and layoutOf turns it, a folder and a year into a Layout with
 * a fixed print date. textsNamed and placedNamed then pick the placed texts by element name, for
 * content and for position or font. Because m_listPos outlives a test, each one resets it before
 * setting its own choices. The last test goes one step further, writes a PDF and reads its text
 * back.
 */
#include "output/AddressFixture.h"
#include "output/GeburtsListeForm.h"
#include "output/ListPrintJob.h"
#include "report/PdfText.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "tools/AddressBookWriter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using report::Layout;
using report::PlacedText;

namespace {

// The print date shown on the lists. Ages do not depend on it: they follow the year passed to
// layoutOf.
const QDate kToday(2026, 12, 14);

// Texts of a name on all pages, in page order.
QStringList textsNamed(const Layout &layout, const QString &name)
{
    QStringList texts;
    for (const report::Page &page : layout.pages)
        for (const PlacedText &t : page.texts)
            if (t.name == name)
                texts << t.text;
    return texts;
}

// Same order as textsNamed, but returns whole copies, so position and font can be checked too.
std::vector<PlacedText> placedNamed(const Layout &layout, const QString &name)
{
    std::vector<PlacedText> found;
    for (const report::Page &page : layout.pages)
        for (const PlacedText &t : page.texts)
            if (t.name == name)
                found.push_back(t);
    return found;
}

} // namespace

class TestListReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void birthdayListOfAYear_data();
    void birthdayListOfAYear();
    void birthdayListWithAllRecords();
    void addressList();
    void longStreetWrapsAndGrowsTheBand();
    void oneRecordSaysDatensatz();
    void emptyResultPrintsHeaderAndCountZero();
    void pageBreaksOnA4AndA5();
    void fontSizeMovesArrowAndAge_data();
    void fontSizeMovesArrowAndAge();
    void pdfShowsTheBirthdayList();

private:
    // Also reads m_listPos, which the caller must set first.
    Layout layoutOf(const QString &folder, int year);

    QTemporaryDir m_dir;
    QString m_people;
    // Listenart 0 is the address list and 1 the birthday list. For the latter, Datenauswahl 0
    // takes the records with a birthday and 1 takes all of them.
    TListPos m_listPos;
    report::FontResolver m_fonts;
};

void TestListReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_people = m_dir.filePath(u"people"_s);
    QVERIFY(QDir().mkpath(m_people));
    testsupport::writeAddresses(m_people, testsupport::fixturePeople());
}

Layout TestListReports::layoutOf(const QString &folder, int year)
{
    // Session and query end with this method. The report is laid out while they still exist, and
    // callers work on the returned layout alone.
    dataset::Session session;
    dataset::QueryDataSet QPrint(session);
    const report::Report r = output::buildListReport(QPrint, folder, m_listPos, year);
    return report::ReportLayout(m_fonts).layout(r, kToday);
}

// The age is the list's year minus the year of birth: 2026 - 1964 = 62 for Schmidt, 63 a year
// later. Zander is born in 2027, which would give -1 for 2026; the list shows 0 instead.
void TestListReports::birthdayListOfAYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("ages");
    // Order by GBSi, then name: Zander 01.01., Schmidt 29.02., Becker and Müller 15.03.
    QTest::newRow("2026") << 2026 << QStringList{u"0."_s, u"62."_s, u"76."_s, u"66."_s};
    QTest::newRow("2027") << 2027 << QStringList{u"0."_s, u"63."_s, u"77."_s, u"67."_s};
}

void TestListReports::birthdayListOfAYear()
{
    QFETCH(int, year);
    QFETCH(QStringList, ages);
    m_listPos = {};
    m_listPos.Listenart = 1;
    // Leaves out Abel, who has no birthday, so four of the five records are listed.
    m_listPos.Datenauswahl = 0;
    const Layout layout = layoutOf(m_people, year);
    QCOMPARE(layout.title, u" Termello Rix - Geburtstagsliste"_s);
    QCOMPARE(textsNamed(layout, u"QRLJahr"_s), QStringList{QString::number(year)});
    // Surnames are in capitals after the first names. Zander has no first name and must not start
    // with a blank.
    QCOMPARE(textsNamed(layout, u"QRLName"_s),
             (QStringList{u"ZANDER"_s, u"Anna SCHMIDT"_s, u"Karl BECKER"_s, u"Hans Peter MÜLLER"_s}));
    QCOMPARE(textsNamed(layout, u"QRLAlter"_s), ages);
    QCOMPARE(textsNamed(layout, u"QRLGeburt"_s),
             (QStringList{u"01.01.2027"_s, u"29.02.1964"_s, u"15.03.1950"_s, u"15.03.1960"_s}));
    QCOMPARE(textsNamed(layout, u"QRLAm"_s).size(), 4);
    // Page count, date and label elements like this one yield a single text here, since the whole
    // list fits on one page.
    QCOMPARE(textsNamed(layout, u"QRSysCount"_s), QStringList{u"4"_s});
    QCOMPARE(textsNamed(layout, u"QRLabel9"_s),
             QStringList{u"Datensätze, sortiert nach Geburtstag, jahresbezogen"_s});
    QCOMPARE(textsNamed(layout, u"QRSysDate"_s), QStringList{u"14.12.2026"_s});
    QCOMPARE(textsNamed(layout, u"QRLabelErstellt"_s), QStringList{u"erstellt am:"_s});
    // Zander has neither postcode nor place: the address is a single blank, nothing to print.
    QCOMPARE(textsNamed(layout, u"QRLAdresse"_s).first(), u"10115 Berlin"_s);
}

void TestListReports::birthdayListWithAllRecords()
{
    m_listPos = {};
    m_listPos.Listenart = 1;
    // Brings in Abel as the fifth record. An empty text is not placed at all, which is why ages
    // and dates number four against five names and arrows.
    m_listPos.Datenauswahl = 1;
    const Layout layout = layoutOf(m_people, 2026);
    const QStringList names = textsNamed(layout, u"QRLName"_s);
    QCOMPARE(names.size(), 5);
    QVERIFY(names.contains(u"Eva ABEL"_s));
    // Eva Abel has no birthday: her line has no date and no age, but the arrow and her address.
    QCOMPARE(textsNamed(layout, u"QRLAlter"_s).size(), 4);
    QCOMPARE(textsNamed(layout, u"QRLGeburt"_s).size(), 4);
    QCOMPARE(textsNamed(layout, u"QRLAm"_s).size(), 5);
    QVERIFY(textsNamed(layout, u"QRLAdresse"_s).contains(u"1010 Wien"_s));
    QCOMPARE(textsNamed(layout, u"QRSysCount"_s), QStringList{u"5"_s});
}

void TestListReports::addressList()
{
    // Default settings give the address list. The year passed next has no effect on it, as the
    // missing QRLJahr shows at the end.
    m_listPos = {};
    const Layout layout = layoutOf(m_people, 2026);
    QCOMPARE(layout.title, u" Termello Rix - Adressenliste"_s);
    // This list puts the surname first, with two blanks before the first names. Without first
    // names the blanks are dropped as well.
    QCOMPARE(textsNamed(layout, u"namen"_s),
             (QStringList{u"ABEL  Eva"_s, u"BECKER  Karl"_s, u"MÜLLER  Hans Peter"_s, u"SCHMIDT  Anna"_s,
                          u"ZANDER"_s}));
    QVERIFY(textsNamed(layout, u"adresse"_s).contains(u"D - 80331 München"_s));
    // In name order like the list, with Abel's missing date leaving no entry.
    QCOMPARE(textsNamed(layout, u"gbs"_s),
             (QStringList{u"15.03.1950"_s, u"15.03.1960"_s, u"29.02.1964"_s, u"01.01.2027"_s}));
    QCOMPARE(textsNamed(layout, u"QRLabel9"_s), QStringList{u"Datensätze, sortiert nach Namen"_s});
    QCOMPARE(textsNamed(layout, u"QRLabelErstellt"_s), QStringList{u"erstellt am"_s});
    QCOMPARE(textsNamed(layout, u"QRSysCount"_s), QStringList{u"5"_s});
    QVERIFY(textsNamed(layout, u"QRLJahr"_s).isEmpty());
}

void TestListReports::longStreetWrapsAndGrowsTheBand()
{
    for (const qint16 list : {0, 1}) {
        m_listPos = {};
        m_listPos.Listenart = list;
        const Layout layout = layoutOf(m_people, 2026);
        const QString name = list == 0 ? u"strasse"_s : u"QRLStrasse"_s;
        // A wrapped text is placed as several texts of the same name, one for each line.
        const std::vector<PlacedText> parts = placedNamed(layout, name);
        // Searched by its beginning, because where the line breaks depends on the font.
        const auto first = std::find_if(parts.begin(), parts.end(), [](const PlacedText &t) {
            return t.text.startsWith(u"Am langen"_s);
        });
        QVERIFY(first != parts.end());
        QVERIFY2(first + 1 != parts.end() && (first + 1)->rect.top() > first->rect.top(),
                 "the street did not wrap");
        // The band below starts lower than 8.5 mm after it.
        const report::Page &page = layout.pages[0];
        std::vector<double> tops;
        for (const report::PlacedBand &b : page.bands)
            if (b.kind == report::BandKind::Detail)
                tops.push_back(b.rect.top());
        // The distance between two tops is the height of the upper band. The last band has no
        // successor and goes unmeasured, but Schmidt is last in neither list: Zander follows in
        // the address list and Becker in the birthday list.
        double tallest = 0;
        for (std::size_t i = 1; i < tops.size(); ++i)
            tallest = std::max(tallest, tops[i] - tops[i - 1]);
        QVERIFY(tallest > 8.5 + 1.0);
    }
}

void TestListReports::oneRecordSaysDatensatz()
{
    QTemporaryDir dir;
    // Müller has a birthday, so this one record appears in both lists and both must use the
    // singular.
    testsupport::writeAddresses(dir.path(), {testsupport::fixturePeople()[0]});
    m_listPos = {};
    QCOMPARE(textsNamed(layoutOf(dir.path(), 2026), u"QRLabel9"_s),
             QStringList{u"Datensatz, sortiert nach Namen"_s});
    m_listPos.Listenart = 1;
    QCOMPARE(textsNamed(layoutOf(dir.path(), 2026), u"QRLabel9"_s),
             QStringList{u"Datensatz, sortiert nach Geburtstag, jahresbezogen"_s});
}

void TestListReports::emptyResultPrintsHeaderAndCountZero()
{
    QTemporaryDir dir;
    testsupport::writeAddresses(dir.path(), {testsupport::fixturePeople()[3]}); // no birthday
    m_listPos = {};
    // Datenauswahl stays 0, so the only record, Abel, is left out and no detail line remains.
    // Heading and footer are still printed, and a count of 0 takes the plural.
    m_listPos.Listenart = 1;
    const Layout layout = layoutOf(dir.path(), 2026);
    QCOMPARE(layout.pages.size(), 1u);
    QCOMPARE(textsNamed(layout, u"QRLabel1"_s), QStringList{u"Geburtstagsliste"_s});
    QCOMPARE(textsNamed(layout, u"QRSysCount"_s), QStringList{u"0"_s});
    QCOMPARE(textsNamed(layout, u"QRLabel9"_s),
             QStringList{u"Datensätze, sortiert nach Geburtstag, jahresbezogen"_s});
    QVERIFY(textsNamed(layout, u"QRLName"_s).isEmpty());
}

void TestListReports::pageBreaksOnA4AndA5()
{
    QTemporaryDir dir;
    (void)tools::writeAddressBook(dir.path(), 100, 7);
    m_listPos = {};
    m_listPos.Listenart = 1;
    // All records, so that the count is 100 whether or not an address has a birthday.
    m_listPos.Datenauswahl = 1;
    const Layout a4 = layoutOf(dir.path(), 2026);
    // Just the format and the height change; the width of 210 is there already.
    m_listPos.ListPosFormat = 1;
    m_listPos.ListPosHeight = 148;
    const Layout a5 = layoutOf(dir.path(), 2026);
    QCOMPARE(a5.page.height, 148.0);
    QCOMPARE(a5.page.width, 210.0);
    QVERIFY2(a5.pages.size() > a4.pages.size(), "A5 does not need more pages");
    QVERIFY(a4.pages.size() >= 4);
    for (const Layout *layout : {&a4, &a5}) {
        // The heading stands once on each page, and the page numbers run from 1 without a gap. The
        // record count, in contrast, appears once in the whole list.
        QCOMPARE(textsNamed(*layout, u"QRLabel1"_s).size(), qsizetype(layout->pages.size()));
        QStringList numbers;
        for (std::size_t i = 0; i < layout->pages.size(); ++i)
            numbers << QString::number(i + 1);
        QCOMPARE(textsNamed(*layout, u"QRSysPage"_s), numbers);
        QCOMPARE(textsNamed(*layout, u"QRSysCount"_s), QStringList{u"100"_s});
        for (const report::Page &page : layout->pages)
            for (const report::PlacedBand &band : page.bands)
                QVERIFY(band.rect.bottom() <= layout->page.height - 10 + 1e-6);
    }
    const auto details = [](const report::Page &p) {
        return std::count_if(p.bands.begin(), p.bands.end(),
                             [](const report::PlacedBand &b) { return b.kind == report::BandKind::Detail; });
    };
    // Compared on the first pages, which are full in both formats, while the last may hold a few
    // lines only.
    QVERIFY(details(a5.pages[0]) < details(a4.pages[0]));
    QVERIFY(details(a5.pages[0]) <= 12);
}

// The arrow moves 5 pixels for each point of font size, starting from 90 at size 10: 80 at 8 and
// 95 at 11.
void TestListReports::fontSizeMovesArrowAndAge_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("arrowPixels");
    QTest::newRow("8") << 8 << 80.0;
    QTest::newRow("10") << 10 << 90.0;
    QTest::newRow("11") << 11 << 95.0;
}

void TestListReports::fontSizeMovesArrowAndAge()
{
    QFETCH(int, size);
    QFETCH(double, arrowPixels);
    m_listPos = {};
    m_listPos.Listenart = 1;
    m_listPos.ListPosFontSize = size;
    const Layout layout = layoutOf(m_people, 2026);
    const double arrow = placedNamed(layout, u"QRLAm"_s).at(0).rect.left();
    const double age = placedNamed(layout, u"QRLAlter"_s).at(0).rect.left();
    // Pixels are 1/96 inch and the left margin is 10 mm. At size 10 the arrow stands at 10 + 90 *
    // 25.4 / 96 = 33.81 mm, and the age 16 pixels further right at 38.05 mm.
    QVERIFY(qFuzzyCompare(arrow, 10 + arrowPixels * 25.4 / 96));
    QVERIFY(qFuzzyCompare(age, 10 + (arrowPixels + 16) * 25.4 / 96));
    QCOMPARE(placedNamed(layout, u"QRLName"_s).at(0).font.pointSize, double(size));
    QVERIFY(placedNamed(layout, u"QRLAlter"_s).at(0).font.bold);
    // The arrow keeps 10 points while the names follow the chosen size.
    QCOMPARE(placedNamed(layout, u"QRLAm"_s).at(0).font.pointSize, 10.0);
    // arrowLeft gives the position without the page margin, so the 10 mm is missing here.
    QCOMPARE(TGeburtsListeF::arrowLeft(10), 90 * 25.4 / 96);
}

void TestListReports::pdfShowsTheBirthdayList()
{
    m_listPos = {};
    m_listPos.Listenart = 1;
    const Layout layout = layoutOf(m_people, 2027);
    const QString path = m_dir.filePath(u"geburtstage.pdf"_s);
    QVERIFY(report::ReportRenderer(layout).writePdf(path));
    const QStringList pages = testsupport::pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString text = pages[0];
    // Count and label are separate elements in the layout, but read as one phrase in the PDF text.
    for (const QString &expected :
         {u"Geburtstagsliste"_s, u"erstellt am:"_s, u"14.12.2026"_s, u"für das Jahr:"_s, u"2027"_s,
          u"Seite"_s, u"Hans Peter MÜLLER"_s, u"80331 München"_s,
          u"4 Datensätze, sortiert nach Geburtstag, jahresbezogen"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" missing in:\n"_s + text));
    // Date, arrow and age stand on one line, in this order.
    static const QRegularExpression line(u"29\\.02\\.1964\\s*->\\s*63\\."_s);
    // Schmidt's line for 2027: 2027 - 1964 = 63. The pattern allows any white space, since the
    // gaps in extracted text may vary.
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
}

// Creates the application object before the test object, so m_fonts is built with Qt already
// running.
QTEST_MAIN(TestListReports)
#include "tst_list_reports.moc"
