/*
 * Drives the real main window and checks what the user sees on the address page: edit colours, the
 * mail button, the sort order and the colours of the grid columns. A test builds a
 * MainWindowFixture, writes rows with createRows and opens a Page on it. It then acts through
 * focus, keys, the navigator or the sort order and compares the result. The stored flag and the
 * rows are in place before the Page exists. Each _data slot supplies the rows that the slot of the
 * same name fetches.
 */
#include "addresses/DataPage.h"
#include "addresses/SortOrder.h"
#include "app/DataPageFixture.h"
#include "dataset/DBEdit.h"
#include "state/ColorValue.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

using platform::PromptAnswer;
using Button = dataset::DBNavigator::Button;

namespace {

// The colours the user sees, written out rather than taken from the code under test.
const QColor aqua(0x00, 0xFF, 0xFF);     // focus colour of the default scheme
const QColor lightRed(0xFF, 0x80, 0x80); // warning colour of an implausible birth date

// The reference for "no special colour", read from the application palette so that the tests hold
// under a light or dark desktop.
QColor windowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

// Reads the Base role of the widget's own palette, the role windowColor() reads from the
// application, so the two compare directly.
QColor baseColor(const QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

// The grid DBGrid4 is left out, so checkColors never looks at the grid's own colour.
const QStringList inputControls{u"DBEdit1"_s,   u"DBEdit2"_s,  u"DBEdit3"_s,  u"DBEdit4"_s,  u"DBEdit5"_s,
                                u"DBEdit6"_s,   u"DBEdit7"_s,  u"DBEdit8"_s,  u"DBEdit9"_s,  u"DBEdit10"_s,
                                u"DBEdit11"_s,  u"DBEdit12"_s, u"DBEdit13"_s, u"DBEdit14"_s, u"Edit1"_s,
                                u"ComboBox1"_s, u"DBMemo1"_s};

// One address named Berg with this birth date (none when invalid) and e-mail address.
Row berg(QDate birth, const QString &email = {})
{
    // sortRows[0] is the Berg record, the first in input order. Fields other than birth and email
    // keep their values from there.
    Row row = sortRows[0];
    row.birth = birth;
    row.email = email;
    return row;
}

// Looks the page up by object name. The result is null if the name does not match, and callers use
// it unchecked.
addresses::DataPage *dataPage(const Page &p)
{
    return p.w->findChild<addresses::DataPage *>(u"TABEingabe"_s);
}

QWidget *control(const Page &p, const QString &name)
{
    return p.w->findChild<QWidget *>(name);
}

// Focus may arrive only after events are processed, so this waits until the target really has it.
// A failed wait returns from this helper only; the calling test goes on.
void focus(const Page &p, const QString &name)
{
    QWidget *target = control(p, name);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
}

// Every input control of the page has its window colour except the ones named.
void checkColors(const Page &p, const QHash<QString, QColor> &special)
{
    for (const QString &name : inputControls) {
        // A name missing from the map falls back to the window colour. With {DBEdit2: aqua},
        // DBEdit2 must be aqua and the other 16 controls plain, so a colour left behind on a
        // control fails too.
        const QColor expected = special.value(name, windowColor());
        QVERIFY2(baseColor(control(p, name)) == expected, qPrintable(name));
    }
}

bool mailEnabled(const Page &p)
{
    return p.w->findChild<QToolButton *>(u"TBEMail"_s)->isEnabled();
}

// The designed field order of the address grid.
const QStringList gridFields{u"NR"_s,    u"Nachname"_s, u"Vornamen"_s, u"Geburtstag"_s, u"Alter"_s,
                             u"Land"_s,  u"PLZ"_s,      u"Ort"_s,      u"Strasse"_s,    u"PTel"_s,
                             u"Mobil"_s, u"PFax"_s,     u"Email"_s};

} // namespace

// Each slot creates its own fixture and page, so no records, flags or prompts carry over from one
// row to the next.
class TstDataPageLook : public QObject {
    Q_OBJECT

private slots:
    // Focus beats the warning: a focused DBEdit4 with tomorrow's date is expected aqua, or plain
    // with the switch off, but not light red. With the grid focused no edit is entered, so DBEdit4
    // shows its warning.
    void focusColour_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("useColor"); // the grid colour switch
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<bool>("coloured"); // the target gets the focus colour
        const QDate plausible(1980, 3, 5);
        const QDate tomorrow(2026, 12, 14);
        QTest::newRow("surname") << u"DBEdit1"_s << true << plausible << true;
        QTest::newRow("surname, switch off") << u"DBEdit1"_s << false << plausible << false;
        QTest::newRow("read-only age") << u"DBEdit9"_s << true << plausible << true;
        QTest::newRow("implausible birth date focused") << u"DBEdit4"_s << true << tomorrow << true;
        QTest::newRow("implausible birth date, switch off") << u"DBEdit4"_s << false << tomorrow << false;
        QTest::newRow("memo") << u"DBMemo1"_s << true << plausible << true;
        QTest::newRow("search value") << u"Edit1"_s << true << plausible << true;
        QTest::newRow("field choice") << u"ComboBox1"_s << true << plausible << true;
        QTest::newRow("grid, implausible birth date") << u"DBGrid4"_s << true << tomorrow << false;
    }
    void focusColour()
    {
        QFETCH(QString, target);
        QFETCH(bool, useColor);
        QFETCH(QDate, birth);
        QFETCH(bool, coloured);
        MainWindowFixture f;
        f.storeFlag(u"DBGitterUseColor"_s, useColor);
        createRows(f, {berg(birth)});
        Page p(f);
        // Only the future side is tested here, which is enough for the two dates used: 14.12.2026
        // is after the clock's 13.12.2026, 5.3.1980 is not.
        const bool warn = birth > f.clock.today();
        // Takes the map by value and adds the light red only if DBEdit4 has no entry yet. An entry
        // for a focused DBEdit4 therefore stands, even when it is the plain window colour.
        const auto warning = [&](QHash<QString, QColor> colors) {
            if (warn && !colors.contains(u"DBEdit4"_s))
                colors.insert(u"DBEdit4"_s, lightRed);
            return colors;
        };
        focus(p, target);
        QHash<QString, QColor> entered;
        if (coloured)
            entered.insert(target, aqua);
        else if (target != u"DBGrid4"_s)
            entered.insert(target, windowColor()); // the switch off: no focus colour
        checkColors(p, warning(entered));
        // Leaving for another edit takes the colour back (DBEdit4 shows its warning again).
        focus(p, u"DBEdit2"_s);
        // The switch governs the focus colour alone. In the row with tomorrow's date and the
        // switch off, DBEdit2 stays plain while DBEdit4 still turns light red.
        checkColors(p, warning({{u"DBEdit2"_s, useColor ? aqua : windowColor()}}));
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // The rows close in on both limits. Birth dates count from midnight and the clock stands at
    // noon: today lies half a day back and passes, tomorrow half a day ahead and warns. At the old
    // end 47480.5 days pass and 47481.5 warn.
    void birthdayWarning_data()
    {
        QTest::addColumn<QDate>("birth"); // invalid: none
        QTest::addColumn<bool>("warn");
        const QDate today(2026, 12, 13); // the fixture's clock stands at noon of this day
        QTest::newRow("none") << QDate() << false;
        QTest::newRow("1980") << QDate(1980, 3, 5) << false;
        QTest::newRow("today") << today << false;
        QTest::newRow("tomorrow") << today.addDays(1) << true;
        QTest::newRow("47480 days back") << today.addDays(-47480) << false;
        // Midnight 47481 days back lies 47481.5 days before the present moment.
        QTest::newRow("47481 days back") << today.addDays(-47481) << true;
        QTest::newRow("1800") << QDate(1800, 1, 1) << true;
    }
    void birthdayWarning()
    {
        QFETCH(QDate, birth);
        QFETCH(bool, warn);
        MainWindowFixture f;
        // Adler comes first by surname and has a plausible birth date.
        createRows(f, {berg(birth), sortRows[1]});
        Page p(f);
        // Keeps the focus away from DBEdit4, whose focus colour would otherwise hide the warning.
        focus(p, u"DBEdit1"_s);
        QCOMPARE(p.current("Nachname"), u"Adler"_s);
        QCOMPARE(baseColor(control(p, u"DBEdit4"_s)), windowColor());
        p.locate(u"Berg"_s); // moving to the record recolours the birth date
        QCOMPARE(baseColor(control(p, u"DBEdit4"_s)), warn ? lightRed : windowColor());
        // Going back to the plausible record shows that the warning is taken away again, not only
        // set.
        p.locate(u"Adler"_s);
        QCOMPARE(baseColor(control(p, u"DBEdit4"_s)), windowColor());
    }

    void birthdayWarningAfterPost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warn");
        QTest::newRow("tomorrow") << u"14.12.2026"_s << true;
        QTest::newRow("plausible") << u"1.2.1970"_s << false;
        QTest::newRow("cleared") << QString() << false;
    }
    void birthdayWarningAfterPost()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warn);
        MainWindowFixture f;
        // The record starts with an implausible date, so the rows that expect no warning prove
        // that posting removes one.
        createRows(f, {berg(QDate(1800, 1, 1))});
        Page p(f);
        focus(p, u"DBEdit4"_s);
        auto *edit = qobject_cast<QLineEdit *>(control(p, u"DBEdit4"_s));
        edit->selectAll();
        // An empty string would send no keys at all, so the selected text is removed with the
        // Delete key instead.
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, typed);
        // Leaves the edit before posting; while it had the focus, its focus colour would stand in
        // for the result.
        focus(p, u"DBEdit1"_s);
        p.navigator->click(Button::Post);
        QVERIFY(!p.table->isEditing());
        QCOMPARE(baseColor(edit), warn ? lightRed : windowColor());
        QVERIFY(f.prompts.records().isEmpty());
    }

    void mailButtonWhileEditing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // empty: the address is deleted
        QTest::addColumn<bool>("post");     // false: cancel
        QTest::addColumn<bool>("after");
        QTest::newRow("typed and posted") << QString() << u"berg@example.org"_s << true << true;
        QTest::newRow("typed and cancelled") << QString() << u"berg@example.org"_s << false << false;
        QTest::newRow("deleted and posted") << u"berg@example.org"_s << QString() << true << false;
        QTest::newRow("deleted and cancelled") << u"berg@example.org"_s << QString() << false << true;
    }
    void mailButtonWhileEditing()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, post);
        QFETCH(bool, after);
        MainWindowFixture f;
        createRows(f, {berg(QDate(1980, 3, 5), stored)});
        Page p(f);
        QCOMPARE(mailEnabled(p), !stored.isEmpty());
        focus(p, u"DBEdit8"_s);
        auto *edit = qobject_cast<QLineEdit *>(control(p, u"DBEdit8"_s));
        edit->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, typed);
        // Typing alone has to put the table into edit state; no edit command is given.
        QVERIFY(p.table->isEditing());
        QVERIFY(!mailEnabled(p)); // never while the record is being edited
        p.navigator->click(post ? Button::Post : Button::Cancel);
        QVERIFY(!p.table->isEditing());
        QCOMPARE(mailEnabled(p), after);
        QVERIFY(f.prompts.records().isEmpty());
    }

    void mailButtonOnInsertAndHidden()
    {
        MainWindowFixture f;
        createRows(f, {berg(QDate(1980, 3, 5), u"berg@example.org"_s), sortRows[1]});
        Page p(f);
        p.locate(u"Berg"_s);
        QVERIFY(mailEnabled(p));
        p.navigator->click(Button::Insert);
        QVERIFY(!mailEnabled(p));
        p.navigator->click(Button::Cancel);
        QVERIFY(mailEnabled(p));
        // While the window is hidden the button keeps its state.
        p.w->hide();
        p.locate(u"Adler"_s);
        // Adler has no e-mail address, so an updated button would be disabled here. It is still
        // enabled from Berg.
        QVERIFY(mailEnabled(p));
        p.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.w.get()));
        // The table already stands on Adler. Going to Berg and back makes real record changes,
        // which update the button now that the window is visible.
        p.locate(u"Berg"_s);
        p.locate(u"Adler"_s);
        QVERIFY(!mailEnabled(p));
    }

    void dropSortIndex()
    {
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        // A reference into the page's own object, valid only as long as the page lives.
        addresses::SortOrder &sort = dataPage(p)->sortOrder();
        QCOMPARE(p.names(), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s}));
        for (int round = 0; round < 2; ++round) { // the second finds no index to drop
            sort.DropSortIndex();
            QVERIFY(f.prompts.records().isEmpty());
            // No override cursor may be left on the stack, or the whole application would keep
            // showing it.
            QVERIFY(!QApplication::overrideCursor());
            QVERIFY(p.table->isActive());
            QVERIFY(p.table->indexName().isEmpty());
            QVERIFY(p.query->isActive());
            QCOMPARE(p.query->rowCount(), 3);
            QCOMPARE(p.names(), (QStringList{u"Berg"_s, u"Adler"_s, u"Cramer"_s})); // input order
            // Without a sort, no column may keep the colour that marks the sorted one.
            for (const auto &column : p.grid->columns())
                QVERIFY(column.color != toQColor(p.w->state().gGridColors.GridColorSortierung));
        }
        // The index is gone: the table no longer opens on it.
        p.table->close();
        // The name is set while the table is closed, so that open() is the call that meets the
        // missing index. Clearing it afterwards lets the table open again.
        p.table->setIndexName(u"pIndex"_s);
        QVERIFY_THROWS_EXCEPTION(std::exception, p.table->open());
        p.table->setIndexName(QString());
        p.table->open();
        sort.ApplySortOrder(); // builds it again
        QVERIFY(f.prompts.records().isEmpty());
        QCOMPARE(p.table->indexName(), u"pIndex"_s);
        QCOMPARE(p.names(), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s}));
    }

    void sortFailureMessage_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("fails");
        QTest::newRow("surname") << u"Nachname"_s << false;
        QTest::newRow("day of the year, lower case") << u"gbsi"_s << false;
        QTest::newRow("age") << u"Alter"_s << false;
        QTest::newRow("no such column") << u"Unbekannt"_s << true;
        QTest::newRow("no column") << QString() << true;
    }
    void sortFailureMessage()
    {
        QFETCH(QString, column);
        QFETCH(bool, fails);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        // Sets the column directly in the window's state, which allows names that no menu command
        // offers.
        p.w->state().gSortierung.Column = column;
        // The answer is queued beforehand because the message box comes up inside
        // ApplySortOrder(). Rows that should succeed queue none.
        if (fails)
            f.prompts.answer(PromptAnswer::Ok);
        dataPage(p)->sortOrder().ApplySortOrder();
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.prompts.errors().isEmpty());
        const QList<platform::Message> messages = f.prompts.messages();
        QCOMPARE(messages.size(), fails ? 1 : 0);
        if (fails) {
            QCOMPARE(messages.front().kind, platform::PromptKind::Error);
            QCOMPARE(messages.front().buttons, platform::PromptButtons::Ok);
            QCOMPARE(messages.front().text,
                     u"Termello Rix <110>: Sortierreihenfolge konnte nicht eingstellt werden."_s);
        }
        // A valid sort afterwards works again.
        p.w->state().gSortierung.Column = u"Nachname"_s;
        dataPage(p)->sortOrder().ApplySortOrder();
        // The list keeps earlier messages, so an unchanged count means that the valid sort
        // reported nothing.
        QCOMPARE(f.prompts.messages().size(), fails ? 1 : 0);
        QVERIFY(p.table->isActive());
        QCOMPARE(p.names(), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s}));
    }

    // from and to are positions in gridFields, counted from 0: Nachname is 1, Ort 7 and Email 12.
    // Moving Ort from 7 to 2 pushes Geburtstag from 3 to 4, and the mark must go with the field.
    void markedColumnFollowsDrag_data()
    {
        QTest::addColumn<QString>("item"); // sort command, or input order
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("useColor");
        QTest::addColumn<QString>("marked"); // the field marked; empty: none
        QTest::newRow("surname to the right") << u"miNachname1"_s << 1 << 5 << true << u"Nachname"_s;
        QTest::newRow("e-mail to the front") << u"miEMail1"_s << 12 << 1 << true << u"Email"_s;
        QTest::newRow("first names one on") << u"miVorname1"_s << 2 << 3 << true << u"Vornamen"_s;
        QTest::newRow("other column moved") << u"miJahresbezogen1"_s << 7 << 2 << true << u"Geburtstag"_s;
        QTest::newRow("input order") << u"miEingabereihenfolge1"_s << 1 << 4 << true << QString();
        QTest::newRow("switch off") << u"miNachname1"_s << 1 << 4 << false << u"Nachname"_s;
    }
    void markedColumnFollowsDrag()
    {
        QFETCH(QString, item);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, useColor);
        QFETCH(QString, marked);
        MainWindowFixture f;
        f.storeFlag(u"DBGitterUseColor"_s, useColor);
        createRows(f, sortRows);
        Page p(f);
        if (item != u"miNachname1"_s) // Nachname is sorted already; again would only flip
            p.action(item)->trigger();
        // Created after the sort command, so that it counts the drag alone.
        QSignalSpy moved(p.grid, &dataset::DBGrid::columnMoved);
        p.grid->horizontalHeader()->moveSection(from, to); // what a drag of the title does
        QCOMPARE(moved.size(), 1);
        QStringList fields = gridFields;
        // Moves the name as moveSection() moves the column: the entry at from ends up at to and
        // those between shift by one.
        fields.move(from, to);
        const TGridColors &colors = p.w->state().gGridColors;
        const auto &columns = p.grid->columns();
        QCOMPARE(int(columns.size()), int(fields.size()));
        for (int i = 0; i < int(columns.size()); ++i) {
            const auto &column = columns[std::size_t(i)];
            QCOMPARE(column.fieldName, fields[i]);
            // Stays invalid, meaning no colour of its own, for even positions and for all columns
            // with the switch off. The mark goes before the stripe: after moving Nachname from 1
            // to 5 it sits on an odd position but has the sort colour, while Vornamen, now at 1,
            // gets the contrast colour.
            QColor expected;
            if (useColor && column.fieldName == marked)
                expected = toQColor(colors.GridColorSortierung);
            else if (useColor && i % 2 == 1)
                expected = toQColor(colors.GridColorKontrast);
            QVERIFY2(column.color == expected, qPrintable(column.fieldName));
        }
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc file has to be included here,
// after the class.
QTEST_MAIN(TstDataPageLook)
#include "tst_datapage_look.moc"
