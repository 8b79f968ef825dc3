/*
 * Runs the real main window against a prepared address table and checks its birthday overview:
 * today in grid 1, the six following days in grid 2, a chosen month in grid 3. A test builds a
 * fixture with a fixed date, fills the table, queues prompt answers where a message is expected
 * and only then starts the window, because the first search runs during the start. It then drives
 * the window through keys, signals, actions or direct calls and compares grids, labels, opened
 * URLs and recorded messages. Without an explicit date the tests expect Sunday, 13.12.2026, so the
 * look-ahead runs from 14.12. to 19.12. Tests share no fixture or window, so their order does not
 * matter.
 */
#include "app/MainWindowFixture.h"
#include "dataset/DBGrid.h"
#include "dataset/DataSetModel.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "overview/OverviewPage.h"
#include "platform/FakePrompts.h"
#include "platform/MouseMessage.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Takes dates as day.month.year text, the same form the grids show, so inputs and expected cells
// can be compared by eye.
QDate day(const char *text)
{
    return ExtrWork::dateFromText(QString::fromLatin1(text));
}

// The running window of a test with shortcuts to its overview parts.
class Overview {
public:
    // Starting happens in the initialiser, so the address table and stored settings must be ready
    // before an Overview is constructed. Declare it after its fixture: locals are destroyed in
    // reverse order, so the window goes before the fixture it was started from.
    explicit Overview(MainWindowFixture &fixture) : window(fixture.start())
    {
        window->show();
        // Focus and key handling depend on an active window, so the tests do not go on until the
        // window system has activated it.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Searches the whole child tree for an object that has both this name and the type T. The
    // result is never null, because qFatal ends the whole test run; callers can dereference it
    // without a check.
    template <typename T> T *find(const QString &name) const
    {
        T *child = window->findChild<T *>(name);
        if (!child)
            qFatal("no child %s", qPrintable(name));
        return child;
    }
    [[nodiscard]] QString label(const QString &name) const { return find<QLabel>(name)->text(); }
    // isVisible is true only if all parents are visible too, so this needs the window shown and
    // the overview tab in front.
    [[nodiscard]] bool labelShown(const QString &name) const { return find<QLabel>(name)->isVisible(); }
    // Grid and query share the number: 1 is today, 2 the look-ahead, 3 the month. DBGrid4 belongs
    // to the data page.
    [[nodiscard]] dataset::DBGrid *grid(int n) const
    {
        return find<dataset::DBGrid>(u"DBGrid"_s + QString::number(n));
    }
    [[nodiscard]] dataset::QueryDataSet *query(int n) const
    {
        return find<dataset::QueryDataSet>(u"QGeb"_s + QString::number(n));
    }
    [[nodiscard]] overview::OverviewPage *page() const
    {
        return find<overview::OverviewPage>(u"TABAusgabe"_s);
    }

    // The text a grid shows in a row for a field.
    [[nodiscard]] QString cell(int n, int row, const QString &field) const
    {
        dataset::DBGrid *g = grid(n);
        const auto &columns = g->columns();
        for (int c = 0; c < int(columns.size()); ++c) {
            if (columns[std::size_t(c)].fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return g->model()->index(row, c).data().toString();
        }
        // A text no grid shows, so a wrong field name appears plainly in the failed comparison
        // instead of passing as an empty cell.
        return u"<no column>"_s;
    }
    // Collects the field from top to bottom as the grid displays it, so it checks the sort order
    // as well as the values. An empty grid gives an empty list.
    [[nodiscard]] QStringList column(int n, const QString &field) const
    {
        QStringList texts;
        for (int row = 0; row < grid(n)->model()->rowCount(); ++row)
            texts << cell(n, row, field);
        return texts;
    }
    // Reads the record the query's cursor stands on, not a grid row. Use it to check where a
    // search has left the cursor; cell() does not depend on the cursor.
    [[nodiscard]] QString current(int n, const QString &field) const
    {
        return query(n)->fieldByName(field).displayText();
    }
    [[nodiscard]] QColor columnColor(int n, const QString &field) const
    {
        for (const auto &c : grid(n)->columns()) {
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return c.color;
        }
        // An uncoloured column returns an invalid QColor. Magenta is valid, so a check for "no
        // colour" fails on a missing column instead of passing by mistake.
        return QColor(Qt::magenta);
    }
    // The mail and open commands work on the focused grid, so the focus must be set before they
    // are used. Processing the events lets pending updates, such as the state of the mail button,
    // take effect first.
    void focusGrid(int n) const
    {
        grid(n)->setFocus();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TTMFRIX> window;
};

// Blinking columns switch between orange and yellow; the amTag column keeps woTag throughout.
// Yellow is also the text colour of the month and year boxes.
const QColor orange(255, 128, 0);
const QColor yellow(255, 255, 0);
const QColor woTag(0xFF, 0xA2, 0x75);

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name, which then runs once per row and reads them
// with QFETCH.
class TstOverviewPage : public QObject {
    Q_OBJECT

private slots:
    void headingsAndCounters_data()
    {
        QTest::addColumn<QList<QDate>>("births");
        QTest::addColumn<QString>("todayCounter"); // empty: hidden
        QTest::addColumn<QString>("aheadCounter");
        QTest::addColumn<QString>("monthCounter");
        QTest::addColumn<int>("todayCount");
        QTest::addColumn<int>("aheadCount");
        // 15.12. and 19.12. fall in the look-ahead, 19.12. being its last day. 20.11. is in
        // another month, so the month counter is 3: one today plus two ahead. The singular text
        // ends in a space, and the comparison is exact.
        QTest::newRow("one today, two ahead")
            << QList<QDate>{day("13.12.1980"), day("15.12.1970"), day("19.12.1990"), day("20.11.1960")}
            << u"1  Geburtstag gefunden "_s << u"2  Geburtstage gefunden"_s << u"3  Geburtstage gefunden"_s
            << 1 << 2;
        // 20.12. is one day past the look-ahead, so it counts for the month only: 0 ahead, 3 in
        // December.
        QTest::newRow("two today, none ahead")
            << QList<QDate>{day("13.12.1980"), day("13.12.2001"), day("20.12.1975")}
            << u"2  Geburtstage gefunden"_s << QString() << u"3  Geburtstage gefunden"_s << 2 << 0;
        QTest::newRow("none at all") << QList<QDate>{day("01.05.1980")} << QString() << QString() << QString()
                                     << 0 << 0;
    }
    void headingsAndCounters()
    {
        QFETCH(QList<QDate>, births);
        QFETCH(QString, todayCounter);
        QFETCH(QString, aheadCounter);
        QFETCH(QString, monthCounter);
        MainWindowFixture f;
        QList<FixturePerson> people;
        for (const QDate &birth : births)
            people.append({u"Person"_s, u"P"_s, birth});
        f.createAddressTable(people);
        Overview o(f);
        // A normal start must not ask or report anything.
        QVERIFY(f.prompts.records().isEmpty());
        QCOMPARE(o.label(u"BLabel1"_s), u"Heute   (Sonntag, 13. Dezember)"_s);
        QCOMPARE(o.label(u"BLabel2"_s),
                 u"6-Tage-Vorausschau   (Montag, 14. Dezember - Samstag, 19. Dezember)"_s);
        QCOMPARE(o.label(u"BLabel3"_s), u"Monatsübersicht für Monat"_s);
        const QList<std::pair<QString, QString>> counters{
            {u"ALabel1"_s, todayCounter}, {u"ALabel2"_s, aheadCounter}, {u"ALabel3"_s, monthCounter}};
        // The text is compared only for a visible counter, since a hidden label may hold anything.
        for (const auto &[name, text] : counters) {
            QCOMPARE(o.labelShown(name), !text.isEmpty());
            if (!text.isEmpty())
                QCOMPARE(o.label(name), text);
        }
        QFETCH(int, todayCount);
        QFETCH(int, aheadCount);
        // The counts are also kept in the window state and must agree with the labels, including 0
        // when the label is hidden.
        QCOMPARE(o.window->state().gStart.TodayCount, todayCount);
        QCOMPARE(o.window->state().gStart.AheadCount, aheadCount);
        // Without hits the grid shows no colours; with hits the columns are coloured.
        QCOMPARE(o.columnColor(1, u"Alter"_s).isValid(), !todayCounter.isEmpty());
        QCOMPARE(o.columnColor(2, u"name"_s).isValid(), !aheadCounter.isEmpty());
        QCOMPARE(o.find<QComboBox>(u"CBMon"_s)->currentText(), u"Dezember"_s);
        QCOMPARE(o.find<QComboBox>(u"CBJahr"_s)->currentText(), u"2026"_s);
        QCOMPARE(o.find<QComboBox>(u"CBJahr"_s)->count(), 3);
        for (const QString &name : {u"CBMon"_s, u"CBJahr"_s}) { // grey, with bold yellow text
            const auto *box = o.find<QComboBox>(name);
            QCOMPARE(box->palette().color(QPalette::Button), QColor(0x80, 0x80, 0x80));
            QCOMPARE(box->palette().color(QPalette::ButtonText), yellow);
            QVERIFY(box->font().bold());
        }
    }

    void rowsOfTheThreeGrids()
    {
        MainWindowFixture f;
        // The first person has all fields, with "Peter" as a further first name that the name
        // column joins to "Hans". The second leaves out mail and further name.
        f.createAddressTable({{u"Müller"_s, u"Hans"_s, day("13.12.1980"), u"hans@example.org"_s, u"Peter"_s},
                              {u"Schulz"_s, u"Eva"_s, day("14.12.1990")}});
        Overview o(f);
        QCOMPARE(o.cell(1, 0, u"name"_s), u"MÜLLER,  Hans Peter"_s);
        QCOMPARE(o.cell(1, 0, u"wohnort"_s), u"10115,   Berlin"_s);
        QCOMPARE(o.cell(1, 0, u"geburtstag"_s), u"13.12.1980"_s);
        QCOMPARE(o.cell(1, 0, u"amTag"_s), u"Sonntag"_s);
        QCOMPARE(o.cell(1, 0, u"WochenTag"_s), u"(So)"_s);
        // The age reached on this year's birthday: 2026 - 1980 = 46.
        QCOMPARE(o.cell(1, 0, u"Alter"_s), u"46"_s);
        QCOMPARE(o.cell(1, 0, u"NaechsterGeb"_s), u"Heute"_s);
        QCOMPARE(o.cell(2, 0, u"WochenTag"_s), u"(Fr)"_s); // weekday of the birth date itself
        QCOMPARE(o.cell(2, 0, u"NaechsterGeb"_s), u"Morgen"_s);
        QCOMPARE(o.column(3, u"Nr"_s), (QStringList{u"1"_s, u"2"_s}));
        // Counted from zero, so this is the ninth column; it stays in the grid but the user does
        // not see it.
        QVERIFY(o.grid(1)->isColumnHidden(8));
    }

    void yearEndListsJanuaryFirst()
    {
        MainWindowFixture f(day("29.12.2026"));
        f.createAddressTable({{u"Januar"_s, u"A"_s, day("02.01.1990")},
                              {u"Dezember"_s, u"B"_s, day("31.12.1985")},
                              {u"Januar"_s, u"C"_s, day("03.01.2000")},
                              {u"Dezember"_s, u"D"_s, day("30.12.1970")}});
        Overview o(f);
        // The look-ahead covers 30.12. to 04.01. and rows are sorted by month and day without the
        // year, so the January rows come before the December ones although they are later in time.
        QCOMPARE(o.column(2, u"geburtstag"_s),
                 (QStringList{u"02.01.1990"_s, u"03.01.2000"_s, u"30.12.1970"_s, u"31.12.1985"_s}));
        // The cursor skips the January rows and stands on the next birthday in time, 30.12. The
        // record number counts from zero here, so it equals the grid row: the third row is 2 in
        // both.
        QCOMPARE(o.query(2)->recNo(), 2);
        QCOMPARE(o.current(2, u"geburtstag"_s), u"30.12.1970"_s);
        QCOMPARE(o.grid(2)->currentIndex().row(), 2);
        QCOMPARE(o.label(u"BLabel2"_s),
                 u"6-Tage-Vorausschau   (Mittwoch, 30. Dezember - Montag, 4. Januar)"_s);
    }

    void yearEndWithoutDecemberHitGoesToJanuary()
    {
        MainWindowFixture f(day("29.12.2026"));
        f.createAddressTable(
            {{u"Januar"_s, u"A"_s, day("03.01.1990")}, {u"Januar"_s, u"C"_s, day("02.01.2000")}});
        Overview o(f);
        // With no December row to jump to, the cursor stays on the first row. 02.01. was added
        // second, so this also shows the sorting.
        QCOMPARE(o.current(2, u"geburtstag"_s), u"02.01.2000"_s);
    }

    void leapDayRows_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("todayRows");
        QTest::addColumn<int>("aheadRows");
        QTest::addColumn<QString>("monthAmTag");
        QTest::addColumn<QString>("monthNext");
        // Only in a leap year does the birthday have a date of its own, here a Tuesday.
        QTest::newRow("29.02.2028") << day("29.02.2028") << 1 << 0 << u"Dienstag"_s << u"Heute"_s;
        // In a common year a 29.02. birthday is not moved to 28.02., so nothing is found today;
        // the month grid leaves weekday and distance empty.
        QTest::newRow("28.02.2027") << day("28.02.2027") << 0 << 0 << QString() << QString();
        // The look-ahead runs from 27.02. to 04.03. and so contains both 28.02. and 01.03., yet
        // there is no hit: the birthday is moved to neither day.
        QTest::newRow("26.02.2027") << day("26.02.2027") << 0 << 0 << QString() << QString();
    }
    void leapDayRows()
    {
        QFETCH(QDate, today);
        QFETCH(int, todayRows);
        QFETCH(int, aheadRows);
        QFETCH(QString, monthAmTag);
        QFETCH(QString, monthNext);
        MainWindowFixture f(today);
        f.createAddressTable({{u"Schalt"_s, u"Tag"_s, day("29.02.1980")}});
        Overview o(f);
        QCOMPARE(o.query(1)->recordCount(), todayRows);
        QCOMPARE(o.query(2)->recordCount(), aheadRows);
        QCOMPARE(o.query(3)->recordCount(), 1); // February shows the row in every year
        QCOMPARE(o.cell(3, 0, u"amTag"_s), monthAmTag);
        QCOMPARE(o.cell(3, 0, u"NaechsterGeb"_s), monthNext);
        // Comes from the birth date, 29.02.1980, a Friday, so it is filled even when the chosen
        // year has no such day.
        QCOMPARE(o.cell(3, 0, u"Wochentag"_s), u"(Fr)"_s);
        if (todayRows > 0)
            QCOMPARE(o.cell(1, 0, u"NaechsterGeb"_s), u"Heute"_s);
    }

    void monthGridForAnotherYear()
    {
        MainWindowFixture f(day("01.01.2027"));
        f.createAddressTable(
            {{u"Gestern"_s, u"A"_s, day("31.12.1980")}, {u"Vorher"_s, u"B"_s, day("20.12.1975")}});
        Overview o(f);
        auto *month = o.find<QComboBox>(u"CBMon"_s);
        auto *year = o.find<QComboBox>(u"CBJahr"_s);
        QCOMPARE(month->currentText(), u"Januar"_s);
        QCOMPARE(o.query(3)->recordCount(), 0);
        // Entry 0 is the previous year, 2026, and entry 1 the current one, 2027. setCurrentIndex
        // does not emit activated, which Qt reserves for a choice by the user, so the test emits
        // it to have the page react.
        year->setCurrentIndex(0);
        emit year->activated(0);
        month->setCurrentIndex(11);
        emit month->activated(11);
        QCOMPARE(o.window->state().gSelectedYear, 2026);
        // Distances count from today, 01.01.2027, to the birthday in the chosen year: 20.12.2026
        // is 12 days back and 31.12.2026 is yesterday. The weekdays below belong to the same 2026
        // dates.
        QCOMPARE(o.column(3, u"NaechsterGeb"_s), (QStringList{u"-12 Tage"_s, u"Gestern"_s}));
        QCOMPARE(o.column(3, u"amTag"_s), (QStringList{u"Sonntag"_s, u"Donnerstag"_s}));
        QCOMPARE(o.grid(3)->toolTip(), u"Alle Geburtstage des Monats  Dezember"_s);
        // The year changes the calculated columns only.
        year->setCurrentIndex(1);
        emit year->activated(1);
        // Now the same two records are measured to 20.12.2027 and 31.12.2027, giving 353 and 364
        // days. December stays selected, as the list and its order show.
        QCOMPARE(o.column(3, u"NaechsterGeb"_s), (QStringList{u"353 Tage"_s, u"364 Tage"_s}));
        QCOMPARE(o.query(3)->recordCount(), 2);
    }

    void monthBoxWrapsWithTheArrowKeys()
    {
        MainWindowFixture f;
        f.createAddressTable(
            {{u"Januar"_s, u"A"_s, day("05.01.1990")}, {u"Dezember"_s, u"B"_s, day("20.12.1990")}});
        Overview o(f);
        auto *month = o.find<QComboBox>(u"CBMon"_s);
        QCOMPARE(month->currentText(), u"Dezember"_s);
        // Down from the last month goes on to the first, and the grid is searched again without
        // activated being emitted by the test. The year is not carried along: January 2026 is
        // shown, not 2027.
        QTest::keyClick(month, Qt::Key_Down);
        QCOMPARE(month->currentText(), u"Januar"_s);
        QCOMPARE(o.column(3, u"geburtstag"_s), QStringList{u"05.01.1990"_s});
        QCOMPARE(o.find<QComboBox>(u"CBJahr"_s)->currentText(), u"2026"_s);
        QTest::keyClick(month, Qt::Key_Up);
        QCOMPARE(month->currentText(), u"Dezember"_s);
        QCOMPARE(o.column(3, u"geburtstag"_s), QStringList{u"20.12.1990"_s});
        // The year box wraps the month too and keeps its year.
        QTest::keyClick(o.find<QComboBox>(u"CBJahr"_s), Qt::Key_Down);
        QCOMPARE(month->currentText(), u"Januar"_s);
        QCOMPARE(o.find<QComboBox>(u"CBJahr"_s)->currentText(), u"2026"_s);
    }

    void monthCursorOnTheNearestBirthday()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"A"_s, u"A"_s, day("02.12.1990")},
                              {u"B"_s, u"B"_s, day("10.12.1990")},
                              {u"C"_s, u"C"_s, day("24.12.1990")}});
        {
            Overview o(f);
            // A birthday still to come wins even if a past one is closer: 24.12. is 11 days ahead,
            // 10.12. only 3 days back.
            QCOMPARE(o.current(3, u"geburtstag"_s), u"24.12.1990"_s);
        }
        // The inner block has closed the first window, so only one main window exists at a time.
        // On 28.12. no birthday is left in the month, so the cursor takes the last one before
        // today.
        MainWindowFixture g(day("28.12.2026"));
        g.createAddressTable({{u"A"_s, u"A"_s, day("02.12.1990")}, {u"B"_s, u"B"_s, day("10.12.1990")}});
        Overview o(g);
        QCOMPARE(o.current(3, u"geburtstag"_s), u"10.12.1990"_s); // backwards within the month
    }

    void blinkSequence()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Heute"_s, u"A"_s, day("13.12.1980")}});
        Overview o(f);
        auto *timer = o.find<QTimer>(u"TimerGrid"_s);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 600);
        QCOMPARE(o.columnColor(1, u"amTag"_s), woTag);
        // Calls the tick directly instead of waiting 19 times 600 ms. Odd ticks give orange and
        // even ones yellow, so tick 19 ends the series on orange and stops the timer.
        for (int step = 1; step <= 19; ++step) {
            o.page()->TimerGridTimer();
            const QColor expected = step % 2 == 1 ? orange : yellow;
            QCOMPARE(o.columnColor(1, u"geburtstag"_s), expected);
            QCOMPARE(o.columnColor(1, u"WochenTag"_s), expected);
            QCOMPARE(timer->isActive(), step < 19);
        }
        // Ten of the 19 ticks, the odd ones, were orange.
        QCOMPARE(o.page()->blinkCount(), 10);
        QCOMPARE(o.columnColor(1, u"amTag"_s), woTag);
        QCOMPARE(o.columnColor(1, u"geburtstag"_s), orange);
        // A later search blinks once more only; "Suchlauf neu starten" starts a new series.
        o.page()->SearchTodayAndAhead();
        QVERIFY(timer->isActive());
        o.page()->TimerGridTimer();
        QVERIFY(!timer->isActive());
        o.find<QAction>(u"miSuchlaufstarten1"_s)->trigger();
        QCOMPARE(o.page()->blinkCount(), 0);
        QVERIFY(timer->isActive());
    }

    void blinkingWithoutColours()
    {
        MainWindowFixture f;
        // The setting must be stored before Overview starts the window.
        f.storeInteger(u"DBGitterUseColor"_s, 0);
        f.createAddressTable({{u"Heute"_s, u"A"_s, day("13.12.1980")}});
        Overview o(f);
        QVERIFY(!o.columnColor(1, u"Alter"_s).isValid());
        // A full series of ticks must leave the columns uncoloured too; the blinking may not bring
        // colours back that the setting has turned off.
        for (int step = 1; step <= 19; ++step)
            o.page()->TimerGridTimer();
        for (const QString &field : {u"amTag"_s, u"geburtstag"_s, u"WochenTag"_s})
            QVERIFY(!o.columnColor(1, field).isValid());
    }

    void popupCaptions()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Müller"_s, u"Hans"_s, day("13.12.1980"), u"hans@example.org"_s}});
        Overview o(f);
        o.focusGrid(1);
        QVERIFY(o.find<QToolButton>(u"TBEMail"_s)->isEnabled());
        auto *menu = o.find<QMenu>(u"PMGrid"_s);
        // Emitted by hand, as no real right click takes place. The captions are filled in at this
        // moment from the current row of the grid, so they are read only afterwards.
        emit o.grid(1)->customContextMenuRequested(QPoint(5, 5));
        auto *mail = o.find<QAction>(u"pmiEMailsenden"_s);
        auto *open = o.find<QAction>(u"pmiKontorastarten1"_s);
        QCOMPARE(mail->text(), u"&E-Mail an  \" MÜLLER,  Hans \"  senden"_s);
        QCOMPARE(open->text(), u"&Datensatz  \" MÜLLER,  Hans \"  in der DATENVERWALTUNG anzeigen"_s);
        QVERIFY(mail->isEnabled());
        QVERIFY(open->isEnabled());
        // An open popup takes the mouse and keyboard input, so it is closed before the focus moves
        // to another grid.
        menu->hide();
        // The empty look-ahead grid: no name, nothing to open.
        o.focusGrid(2);
        emit o.grid(2)->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(mail->text(), u"&E-Mail an <?> senden"_s);
        QCOMPARE(open->text(), u"&Datensatz in der Datenverwaltung einstellen"_s);
        QVERIFY(!mail->isEnabled());
        QVERIFY(!open->isEnabled());
        menu->hide();
    }

    void mailToTheFocusedRow()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Heute"_s, u"A"_s, day("13.12.1980"), u"anna@example.org"_s},
                              {u"Ohne"_s, u"B"_s, day("20.12.1980")}});
        Overview o(f);
        o.focusGrid(1);
        o.find<QToolButton>(u"TBEMail"_s)->click();
        QCOMPARE(f.shell.openedUrls().size(), 1);
        // Compared fully encoded, because the space in the subject must leave the program as %20.
        QCOMPARE(f.shell.openedUrls().first().toString(QUrl::FullyEncoded),
                 u"mailto:anna@example.org?subject=Happy%20Birthday"_s);
        // A row without an address: button off, the command does nothing.
        o.focusGrid(2);
        QVERIFY(!o.find<QToolButton>(u"TBEMail"_s)->isEnabled());
        o.find<QAction>(u"miEMailsenden1"_s)->trigger();
        // Still 1: the menu command reaches the same check as the button and must not open a
        // second URL.
        QCOMPARE(f.shell.openedUrls().size(), 1);
        QVERIFY(f.prompts.records().isEmpty());
    }

    void umlautAddressShowsTheMessage()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Heute"_s, u"A"_s, day("13.12.1980"), u"jürgen@example.org"_s}});
        Overview o(f);
        o.focusGrid(1);
        // Answers are queued before the action that shows the message, since the prompt is
        // answered while trigger() is still running.
        f.prompts.answer(platform::PromptAnswer::Ok);
        o.find<QAction>(u"miEMailsenden1"_s)->trigger();
        QVERIFY(f.shell.openedUrls().isEmpty());
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().first().kind, platform::PromptKind::Information);
        QCOMPARE(f.prompts.messages().first().text,
                 u"Die E-Mail-Adresse enthält ungültige Zeichen.\rÜberprüfen Sie die Adresse bitte auf nicht "
                 u"erlaubte Zeichen."_s);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void mailFromTheDataPageHasNoSubject()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Adam"_s, u"A"_s, day("01.05.1980"), u"adam@example.org"_s}});
        Overview o(f);
        // F3 goes to the data page and F2 back to the overview. The birthday on 01.05. is in none
        // of the three grids, so the address can only come from the data page's current record.
        QTest::keyClick(o.window.get(), Qt::Key_F3);
        QVERIFY(o.find<QToolButton>(u"TBEMail"_s)->isEnabled());
        o.find<QToolButton>(u"TBEMail"_s)->click();
        QCOMPARE(f.shell.openedUrls().size(), 1);
        // Without the birthday subject the query part is empty, but its question mark stays in the
        // URL.
        QCOMPARE(f.shell.openedUrls().first().toString(QUrl::FullyEncoded), u"mailto:adam@example.org?"_s);
    }

    void openRecordOnTheDataPage()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Anton"_s, u"A"_s, day("01.05.1980")},
                              {u"Berta"_s, u"B"_s, day("02.06.1980")},
                              {u"Heute"_s, u"C"_s, day("13.12.1980")}});
        Overview o(f);
        auto *table = o.find<dataset::TableDataSet>(u"TMain"_s);
        // The data page starts on the first record. The person in grid 1 is the third, so a
        // correct jump is visible as a change of NR from 1 to 3.
        QCOMPARE(table->fieldByName(u"NR"_s).asInteger(), 1);
        o.focusGrid(1);
        emit o.grid(1)->doubleClicked(o.grid(1)->model()->index(0, 0));
        QCOMPARE(o.find<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TABEingabe"_s);
        QCOMPARE(table->fieldByName(u"NR"_s).asInteger(), 3);
        // After the jump the focus is in the data page's grid, so the user can go on there with
        // the keyboard.
        QCOMPARE(o.window->focusWidget(), o.find<QWidget>(u"DBGrid4"_s));
    }

    // A record being edited on the data page goes through the post question first: Cancel
    // stops silently with the edit kept, a write the table refuses is shown, Yes stores the
    // edit and opens the record. Through the events a user makes.
    void openRecordWhileEditing_data()
    {
        using platform::PromptAnswer;
        QTest::addColumn<bool>("byPopup");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("double click, cancel") << false << u"Zürn"_s << PromptAnswer::Cancel << false;
        QTest::newRow("popup item, cancel") << true << u"Zürn"_s << PromptAnswer::Cancel << false;
        QTest::newRow("double click, yes") << false << u"Zürn"_s << PromptAnswer::Yes << true;
        // The user agrees to store, but the table refuses the "ř", so the outcome equals a cancel:
        // the edit stays open and no record is opened.
        QTest::newRow("double click, unstorable text") << false << u"Dvořák"_s << PromptAnswer::Yes << false;
    }
    void openRecordWhileEditing()
    {
        QFETCH(bool, byPopup);
        QFETCH(QString, surname);
        QFETCH(platform::PromptAnswer, answer);
        QFETCH(bool, opened);
        MainWindowFixture f;
        f.createAddressTable({{u"Anton"_s, u"A"_s, day("01.05.1980")},
                              {u"Berta"_s, u"B"_s, day("02.06.1980")},
                              {u"Heute"_s, u"C"_s, day("13.12.1980")}});
        Overview o(f);
        auto *table = o.find<dataset::TableDataSet>(u"TMain"_s);
        QTest::keyClick(o.window.get(), Qt::Key_F3);
        // The change is left unposted when F2 returns to the overview; this pending edit is what
        // makes the open command ask first.
        table->edit();
        table->fieldByName(u"Nachname"_s).setValue(surname);
        QTest::keyClick(o.window.get(), Qt::Key_F2);
        o.focusGrid(1);
        const bool unstorable = surname.contains(u'ř');
        // Answers are used in the order of the prompts: first the question about the unsaved
        // record, then the message about the refused character.
        f.prompts.answer(answer);
        if (unstorable)
            f.prompts.answer(platform::PromptAnswer::Ok);
        if (byPopup) {
            o.find<QAction>(u"pmiKontorastarten1"_s)->trigger();
        } else {
            // As the window system delivers a double click: a click, then a press that comes
            // as a double click, then the release.
            QWidget *viewport = o.grid(1)->viewport();
            // visualRect gives viewport coordinates, so the mouse events have to be sent to the
            // viewport and not to the grid.
            const QPoint row = o.grid(1)->visualRect(o.grid(1)->model()->index(0, 1)).center();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, row);
            QTest::mousePress(viewport, Qt::LeftButton, {}, row);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, row);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
        }
        // The data page comes to the front in all cases, even after a cancel, so the user sees the
        // record the question is about.
        QCOMPARE(o.find<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TABEingabe"_s);
        const QList<platform::Message> messages = f.prompts.messages();
        QCOMPARE(messages.size(), unstorable ? 2 : 1);
        QVERIFY(messages.front().text.startsWith(u"Der Datensatz  "_s));
        QVERIFY(messages.front().text.contains(u"ist noch nicht gespeichert?"_s));
        if (unstorable)
            QVERIFY(messages.back().text.contains(u"Das Feld \"Nachname\" enthält das Zeichen \"ř\""_s));
        QCOMPARE(table->isEditing(), !opened);
        // When nothing was opened the cursor must still be on the edited record, NR 1; moving away
        // would have ended the edit.
        QCOMPARE(table->fieldByName(u"NR"_s).asInteger(), opened ? 3 : 1);
        if (!opened) {
            QCOMPARE(table->fieldByName(u"Nachname"_s).asString(), surname);
            // Drops the pending edit so that the window does not close with an unsaved record.
            table->cancel();
        }
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // The weekday column of every overview grid is drawn in bold "MS Sans Serif" 8 pt.
    void weekdayColumnInBold()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Heute"_s, u"C"_s, day("13.12.1980")}});
        Overview o(f);
        for (int n = 1; n <= 3; ++n) {
            const auto &columns = o.grid(n)->columns();
            QVERIFY(columns.front().font.has_value());
            const QFont &font = *columns.front().font;
            // family() returns the requested name, not the font found for it, so this holds on
            // systems without that font.
            QCOMPARE(font.family(), u"MS Sans Serif"_s);
            QCOMPARE(font.pointSize(), 8);
            QVERIFY(font.bold());
            for (std::size_t c = 1; c < columns.size(); ++c)
                QVERIFY(!columns[c].font.has_value());
        }
        // The column setting alone does not prove the drawing; the model has to hand the same font
        // to the view.
        QCOMPARE(o.grid(1)->model()->index(0, 0).data(Qt::FontRole).value<QFont>(),
                 *o.grid(1)->columns()[0].font);
    }

    void openRecordWhileTheDataPageIsFiltered()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Anton"_s, u"A"_s, day("01.05.1980")},
                              {u"Berta"_s, u"B"_s, day("02.06.1980")},
                              {u"Heute"_s, u"C"_s, day("13.12.1980")}});
        Overview o(f);
        auto *table = o.find<dataset::TableDataSet>(u"TMain"_s);
        // Only Berta passes the filter, so the record that grid 1 is about to open is hidden in
        // the table.
        table->setFilter(u"Nachname = 'B*'"_s);
        table->setFiltered(true);
        QCOMPARE(table->fieldByName(u"Nachname"_s).displayText(), u"Berta"_s);
        QTest::keyClick(o.window.get(), Qt::Key_F2);
        o.focusGrid(1);
        o.find<QAction>(u"pmiKontorastarten1"_s)->trigger();
        QCOMPARE(o.find<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TABEingabe"_s);
        // The page is switched, but the cursor stays on Berta because the wanted record is not
        // among the filtered ones. No message is queued, as none is expected.
        QCOMPARE(table->fieldByName(u"Nachname"_s).displayText(), u"Berta"_s);
    }

    void refreshFindsTheNewDay()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Morgen"_s, u"A"_s, day("14.12.1980")}});
        Overview o(f);
        QCOMPARE(o.query(1)->recordCount(), 0);
        // The clock moves on while the window is open. The new search must read the date again:
        // the same birthday goes from tomorrow to today, and the heading changes with it.
        f.clock.setDate(day("14.12.2026"));
        o.find<QAction>(u"miSuchlaufstarten1"_s)->trigger();
        QCOMPARE(o.query(1)->recordCount(), 1);
        QCOMPARE(o.label(u"BLabel1"_s), u"Heute   (Montag, 14. Dezember)"_s);
    }

    void failingSearchesReportTheirMessages()
    {
        MainWindowFixture f;
        QFile file(tools::kxAdressenPath(f.dataFolder()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Fills the address file with bytes that are no table, so opening it fails. The file must
        // be closed before the start so that they are really on disk.
        file.write(QByteArray(4096, 'x'));
        file.close();
        for (int i = 0; i < 4; ++i)
            f.prompts.answer(platform::PromptAnswer::Ok);
        // Uses the fixture directly, as only the messages of the start matter and the window need
        // not be shown.
        auto w = f.start();
        QStringList texts;
        for (const platform::Message &m : f.prompts.messages())
            texts << m.text;
        // The order is part of the check: first the database update, then the day search, the
        // month search and last the message naming the table.
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], u"Fehler beim Updaten der Datenbank auf Version 2.1"_s);
        QCOMPARE(texts[1], u"Termello Rix <112>: Fehler beim Erstellen der Tagesübersicht."_s);
        QCOMPARE(texts[2], u"Termello Rix <114>: Fehler beim Erstellen der Monatsübersicht."_s);
        QVERIFY(texts[3].contains(u"KXAdressen"_s));
        // Four failures do not stop the program; the start runs to its end.
        QVERIFY(!w->startupCancelled());
        QVERIFY(f.prompts.errors().isEmpty());
    }
};

// Supplies main() with an application object for the widgets. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstOverviewPage)
#include "tst_overview_page.moc"
