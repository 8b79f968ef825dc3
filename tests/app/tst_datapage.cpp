/*
 * Checks the address page of the real main window from a key press or click down to the stored
 * record: entry of dates and numbers, questions before saving, sort orders, filters, menu states
 * and error messages. A typical test writes rows with createRows, builds a Page on the fixture,
 * acts through the page's table, navigator, edits or actions, and then compares the screen, the
 * program state and the table file. Answers to message boxes must be queued before the action that
 * brings them up. Expected ages and two-digit years depend on the fixture's fixed date,
 * 13.12.2026.
 */
#include "app/DataPageFixture.h"
#include "app/TTMFRIX.h"
#include "dataset/Abort.h"
#include "dataset/DBEdit.h"
#include "dataset/DBGrid.h"
#include "dataset/DBNavigator.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "engine/Table.h"
#include "state/ColorValue.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::PromptAnswer;
using Button = dataset::DBNavigator::Button;

namespace {

// The value of a row that a sort column orders by.
QString sortKey(const Row &r, const QString &column)
{
    // The keys are compared as text, so each column needs a form whose text order equals the order
    // wanted from the table.
    if (column == u"Vorname"_s)
        return r.vorname;
    if (column == u"Land"_s)
        return r.land;
    if (column == u"PLZ"_s)
        return r.plz;
    if (column == u"Ort"_s)
        return r.ort;
    if (column == u"Strasse"_s)
        return r.strasse;
    if (column == u"PTel"_s)
        return r.ptel;
    if (column == u"Email"_s)
        return r.email;
    if (column == u"Mobil"_s)
        return r.mobil;
    if (column == u"PFax"_s)
        return r.pfax;
    // Year first and fixed width make text order the same as date order; "05.03.1980" would sort
    // by day instead.
    if (column == u"Geburtstag"_s)
        return r.birth.toString(u"yyyyMMdd"_s);
    // Leaving the year out orders people by their place in the calendar year, so 13.12.1990
    // becomes "1213" and follows any day in March.
    if (column == u"GBSi"_s)
        return r.birth.toString(u"MMdd"_s);
    // Subtracting turns the order round while keeping eight digits: 1.1.2005 gives 79949898 and
    // 5.3.1980 gives 80199694, so the younger person comes first.
    if (column == u"Alter"_s) // the youngest first
        return QString::number(99999999 - r.birth.toString(u"yyyyMMdd"_s).toInt());
    // The surname is the key for "Nachname" and also for a column name not handled above.
    return r.nachname;
}

// Computes the surnames in the order the table should show, independently of the program's index.
// std::sort leaves the order of equal keys open, so the rows need distinct values in each column
// tested.
QStringList expectedOrder(const QString &column, bool ascending)
{
    // Sorts a copy, because sortRows is shared by the tests.
    QList<Row> rows = sortRows;
    std::sort(rows.begin(), rows.end(),
              [&](const Row &a, const Row &b) { return sortKey(a, column) < sortKey(b, column); });
    QStringList names;
    for (const Row &r : rows)
        names << r.nachname;
    // Descending is the exact reverse of ascending, which holds as long as no two keys are equal.
    if (!ascending)
        std::reverse(names.begin(), names.end());
    return names;
}

// Reads a text column of a stored record. A blank, or a value of another type, comes back as the
// empty text instead of throwing as std::get would.
QString storedText(const engine::Record &r, int column)
{
    const engine::Value &v = r[std::size_t(column)];
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// Types text key by key (QTest::keyClicks cannot send characters outside Latin-1).
void typeText(QWidget *widget, const QString &text)
{
    // The text travels in the event itself, and edits insert that text, so the key code can stay
    // unknown.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A small file system mounted on a folder for the life of the object, which can be filled up
// to the last byte. Needs root; mounted() is false otherwise.
class SmallDisk {
public:
    // Mounts at once and blocks until the command ends. The user check comes first, so without
    // root no mount is tried; a command that cannot start or exits with an error also leaves
    // mounted() false.
    explicit SmallDisk(const QString &folder) : m_folder(folder)
    {
        m_mounted =
            ::geteuid() == 0 && QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s,
                                                               u"tmpfs"_s, folder}) == 0;
    }
    ~SmallDisk()
    {
        // Unmounts only what this object mounted. The option -l detaches the folder at once even
        // if a file on it is still open, so the temporary folder beneath can be removed
        // afterwards.
        if (m_mounted)
            QProcess::execute(u"umount"_s, {u"-l"_s, m_folder});
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    // Uses up the remaining space with a file of its own, which must happen after the test's
    // tables exist. If the filler cannot be opened, the disk stays as it is.
    void fill() const
    {
        QFile filler(m_folder + u"/filler"_s);
        // Unbuffered, so that each write reaches the file system at once and its result tells
        // whether there was room.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        // Whole blocks go first for speed; the loop ends at the first short or failed write.
        while (filler.write(block) == block.size()) {
        }
        // Single bytes then take what was too small for a block.
        while (filler.write(block.left(1)) == 1) {
        }
    }

private:
    // Kept for the destructor, which has to name the same folder again.
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// Holds the test slots. Qt Test calls a slot ending in _data first and then runs the slot of the
// same name once per row, and each run builds its own fixture, so no row sees the records or
// settings of another.
class TstDataPage : public QObject {
    Q_OBJECT

private slots:
    // Two-digit years are taken as 20yy unless that day lies after the fixed date. So 13.12.26,
    // today itself, is 2026, while 24.12.26 and 1.1.27 fall back to 1926 and 1927. Doubled or
    // trailing dots are accepted; commas, a missing year and a five-digit year are refused.
    void birthdayEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored"); // invalid: refused with the message
        QTest::newRow("5.3.80") << u"5.3.80"_s << QDate(1980, 3, 5);
        QTest::newRow("5.3.26") << u"5.3.26"_s << QDate(2026, 3, 5);
        QTest::newRow("24.12.26") << u"24.12.26"_s << QDate(1926, 12, 24);
        QTest::newRow("13.12.26") << u"13.12.26"_s << QDate(2026, 12, 13);
        QTest::newRow("1.1.5") << u"1.1.5"_s << QDate(2005, 1, 1);
        QTest::newRow("1.1.27") << u"1.1.27"_s << QDate(1927, 1, 1);
        QTest::newRow("5,3,80") << u"5,3,80"_s << QDate();
        QTest::newRow("5..3..1980") << u"5..3..1980"_s << QDate(1980, 3, 5);
        QTest::newRow("5.3") << u"5.3"_s << QDate();
        QTest::newRow("05.03.1980.") << u"05.03.1980."_s << QDate(1980, 3, 5);
        QTest::newRow("5.3.19800") << u"5.3.19800"_s << QDate();
        QTest::newRow("letters") << u"Ostern"_s << QDate();
    }
    // Types a date into the birthday edit and leaves it, which is the moment the text is converted
    // and accepted or refused.
    void birthdayEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        MainWindowFixture f;
        createRows(f, {sortRows[0]});
        Page p(f);
        // An answer is queued only where a message is expected; in the other rows no prompt may
        // appear at all.
        if (!stored.isValid())
            f.prompts.answer(PromptAnswer::Ok);
        auto *edit = w_edit(p, 4);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        p.w->findChild<dataset::DBEdit *>(u"DBEdit1"_s)->setFocus(); // leaving hands the text in
        if (stored.isValid()) {
            QVERIFY(f.prompts.records().isEmpty());
            QCOMPARE(p.table->fieldByName(u"Geburtstag"_s).asDate(), stored);
            QCOMPARE(p.current("Geburtstag"), ExtrWork::dateToText(stored));
            // The age is computed with the fixture's clock, the same one the window uses, so the
            // result doesn't depend on the day the test runs.
            QCOMPARE(p.current("Alter").toInt(), ExtrWork::AgeInYears(stored, f.clock));
            QCOMPARE(p.current("Wochentag"), ExtrWork::WeekdayShort(stored));
        } else {
            // Exactly one message: moving the focus back to the refused edit must not bring up a
            // second one.
            QCOMPARE(f.prompts.messages().size(), 1);
            QCOMPARE(f.prompts.messages().front().text, u"'"_s + typed + u"' ist kein gültiges Datum"_s);
            // A refused text leaves the old date in the field, the record in edit mode and the
            // focus in the edit, so the user can correct it.
            QCOMPARE(p.table->fieldByName(u"Geburtstag"_s).asDate(), sortRows[0].birth);
            QVERIFY(p.table->isEditing());
            QCOMPARE(QApplication::focusWidget(), edit);
            // Ends the open edit, so that no later implicit post can ask a question for which no
            // answer is queued.
            p.table->cancel();
        }
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // Each slash becomes a hyphen wherever it stands: "/a/" turns into "-a-", and "0171/123/45"
    // has both replaced. An empty text stays empty.
    void slashesInNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("telephone") << u"PTel"_s << u"089/12345"_s << u"089-12345"_s;
        QTest::newRow("mobile, two slashes") << u"Mobil"_s << u"0171/123/45"_s << u"0171-123-45"_s;
        QTest::newRow("fax") << u"PFax"_s << u"/a/"_s << u"-a-"_s;
        QTest::newRow("empty") << u"PFax"_s << QString() << QString();
    }
    void slashesInNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        MainWindowFixture f;
        createRows(f, {sortRows[0]});
        Page p(f);
        // The table and the query are separate data sets on the same addresses, so the replacement
        // is checked on both. The casts give the list one common element type.
        for (dataset::DataSet *set :
             {static_cast<dataset::DataSet *>(p.table), static_cast<dataset::DataSet *>(p.query)}) {
            set->first();
            set->edit();
            // setText takes the text the way an entry does, so the conversion runs already here
            // and can be read back before a post.
            set->fieldByName(field).setText(typed);
            QCOMPARE(set->fieldByName(field).asString(), stored);
            set->cancel();
        }
    }

    void calculatedFields()
    {
        MainWindowFixture f;
        Row noBirthday = sortRows[0];
        noBirthday.birth = {};
        createRows(f, {noBirthday});
        Page p(f);
        // Both first names are joined with a space between them, and this space remains when the
        // second is empty.
        QCOMPARE(p.current("Vornamen"), u"Cora "_s);
        // Without a birthday the age reads 0, but the weekday is blank.
        QCOMPARE(p.current("Alter"), u"0"_s);
        QCOMPARE(p.current("Wochentag"), QString());
        p.table->edit();
        p.table->fieldByName(u"Vorname2"_s).setValue(u"Maria"_s);
        p.table->fieldByName(u"Geburtstag"_s).setText(u"5.3.80"_s);
        // The calculated values follow the changed fields at once, without a post. By 13.12.2026
        // the birthday of 5 March has passed, so the age is 2026 - 1980 = 46.
        QCOMPARE(p.current("Vornamen"), u"Cora Maria"_s);
        QCOMPARE(p.current("Alter"), u"46"_s);
        QCOMPARE(p.current("Wochentag"), u"Mi"_s);
        p.table->cancel();
    }

    // The question names the record in capitals by surname and first name. The edited record keeps
    // its first name Cora; a new one has only the surname set so far.
    void postQuestion_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("caption");
        QTest::newRow("edit, yes") << false << PromptAnswer::Yes << u"ZÜRN CORA"_s;
        QTest::newRow("edit, no") << false << PromptAnswer::No << u"ZÜRN CORA"_s;
        QTest::newRow("edit, cancel") << false << PromptAnswer::Cancel << u"ZÜRN CORA"_s;
        QTest::newRow("new record, yes") << true << PromptAnswer::Yes << u"ZÜRN"_s;
        QTest::newRow("new record, no") << true << PromptAnswer::No << u"ZÜRN"_s;
        QTest::newRow("new record, cancel") << true << PromptAnswer::Cancel << u"ZÜRN"_s;
    }
    // Leaves a changed record by moving to the first one, and checks what each answer does to the
    // table file, the edit mode and the move.
    void postQuestion()
    {
        QFETCH(bool, insert);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, caption);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        if (insert)
            p.navigator->click(Button::Insert);
        else
            p.table->edit();
        p.table->fieldByName(u"Nachname"_s).setValue(u"Zürn"_s);
        // Must be queued before the click, since the question is asked while the click is being
        // handled.
        f.prompts.answer(answer);
        p.navigator->click(Button::First); // moving on posts without being asked to
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().front().text, u"Der Datensatz  "_s + caption +
                                                        u"  ist noch nicht gespeichert?\r\r"
                                                        u"Möchten Sie diesen jetzt speichern?"_s);
        QCOMPARE(f.prompts.messages().front().buttons, platform::PromptButtons::YesNoCancel);
        const bool kept = answer == PromptAnswer::Yes;
        QCOMPARE(p.stored(u"Zürn"_s).empty(), !kept);
        // The old surname disappears from the file only if the edit was saved, because the edit
        // renames Berg. An insert leaves Berg alone whatever the answer.
        QCOMPARE(p.stored(u"Berg"_s).empty(), kept && !insert);
        // Cancel stops the move as well as the post: the typed surname is still there and still
        // unsaved.
        if (answer == PromptAnswer::Cancel) {
            QVERIFY(p.table->isEditing());
            QCOMPARE(p.current("Nachname"), u"Zürn"_s);
            p.table->cancel();
        } else {
            QVERIFY(!p.table->isEditing());
            QCOMPARE(p.table->recNo(), 0); // the move went on
            // Only a saved insert adds a record, 3 + 1 = 4; a saved edit and a discarded change
            // both leave 3.
            QCOMPARE(p.table->recordCount(), kept && insert ? 4 : 3);
        }
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void explicitPostAsksNothing_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("navigator") << false;
        QTest::newRow("menu item") << true;
    }
    // A post the user asks for, by button or menu, saves at once, unlike the implicit post caused
    // by moving on.
    void explicitPostAsksNothing()
    {
        QFETCH(bool, byMenu);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        p.table->edit();
        p.table->fieldByName(u"Nachname"_s).setValue(u"Zürn"_s);
        if (byMenu)
            p.action(u"miPost"_s)->trigger();
        else
            p.navigator->click(Button::Post);
        QVERIFY(f.prompts.records().isEmpty());
        QVERIFY(!p.stored(u"Zürn"_s).empty());
        // The flag that spares the question must be down again after the post, or the next
        // implicit post would save unasked.
        QVERIFY(!p.w->state().gPostByButton);
        // The sort order is rebuilt and the record stays current at its new place.
        QCOMPARE(p.names(), (QStringList{u"Adler"_s, u"Cramer"_s, u"Zürn"_s}));
        QCOMPARE(p.current("Nachname"), u"Zürn"_s);
    }

    // Covers a post by button that fails. The flag set for it must not survive the failure, or
    // moving on afterwards would save the record without the question.
    void refusedDateDoesNotSpareTheNextQuestion()
    {
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.table->edit();
        p.table->fieldByName(u"Nachname"_s).setValue(u"Zürn"_s);
        auto *edit = w_edit(p, 4);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, u"5.3"_s);
        // Answers the message about the invalid date "5.3", which stops the post before anything
        // is saved.
        f.prompts.answer(PromptAnswer::Ok);
        p.navigator->click(Button::Post); // refused by the birth date
        QVERIFY(p.table->isEditing());
        QVERIFY(!p.w->state().gPostByButton);
        edit->selectAll();
        QTest::keyClicks(edit, u"5.3.1980"_s);
        // With the date completed, moving on must ask again; Cancel keeps the record open so that
        // this can be checked.
        f.prompts.answer(PromptAnswer::Cancel);
        p.navigator->click(Button::Next);
        // The first message was the date refusal, so a count of two proves that the question
        // followed.
        QCOMPARE(f.prompts.messages().size(), 2); // the question came
        QVERIFY(p.table->isEditing());
        p.table->cancel();
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // The day index ignores leap days: 29 February 1980 was the 60th day of its year but is stored
    // as 59, and 13 December has 334 + 13 = 347. Clearing the date must clear both keys. In this
    // table -1 stands for a blank index.
    void birthdayKeys_data()
    {
        QTest::addColumn<bool>("throughQuery");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("gbs");
        QTest::addColumn<qint64>("gbsi"); // -1: empty
        QTest::newRow("TMain: today") << false << u"13.12.1990"_s << u"13.12.1990"_s << qint64(347);
        QTest::newRow("TMain: 29 February") << false << u"29.2.1980"_s << u"29.02.1980"_s << qint64(59);
        QTest::newRow("TMain: cleared") << false << QString() << QString() << qint64(-1);
        QTest::newRow("QMain: today") << true << u"13.12.1990"_s << u"13.12.1990"_s << qint64(347);
        QTest::newRow("QMain: cleared") << true << QString() << QString() << qint64(-1);
    }
    void birthdayKeys()
    {
        QFETCH(bool, throughQuery);
        QFETCH(QString, typed);
        QFETCH(QString, gbs);
        QFETCH(qint64, gbsi);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        // The cast on one branch gives both the common base type, so the same steps run through
        // the query or the table.
        dataset::DataSet *set = throughQuery ? static_cast<dataset::DataSet *>(p.query) : p.table;
        QVERIFY(set->locate(u"Nachname"_s, u"Berg"_s));
        set->edit();
        set->fieldByName(u"Geburtstag"_s).setText(typed);
        // The post below is called directly, so the flag is set by hand to keep the question away.
        p.w->state().gPostByButton = true;
        set->post();
        QVERIFY(f.prompts.records().isEmpty());
        const engine::Record r = p.stored(u"Berg"_s);
        QCOMPARE(storedText(r, tools::ColGBS), gbs);
        // A cleared birthday has to leave a true blank; a leftover number would still place the
        // person on the old day.
        if (gbsi < 0)
            QVERIFY(engine::isBlank(r[tools::ColGBSi]));
        else
            QCOMPARE(std::get<qint64>(r[tools::ColGBSi]), gbsi);
        // The next search of today's birthdays finds the person on the new day.
        p.action(u"miSuchlaufstarten1"_s)->trigger();
        auto *today = p.w->findChild<dataset::QueryDataSet *>(u"QGeb1"_s);
        // The fixed date is 13.12., so the search finds Berg where the new birthday falls on that
        // day, and nobody in the other rows.
        QCOMPARE(today->recordCount(), gbs.startsWith(u"13.12."_s) ? 1 : 0);
    }

    void indexTakenOffWhileEditing_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("cancel") << false;
        QTest::newRow("post") << true;
    }
    // With gClearIndexBeforeEdit set, the table drops its sort index as an edit begins and takes
    // it up again when the edit ends, keeping the same record current throughout.
    void indexTakenOffWhileEditing()
    {
        QFETCH(bool, post);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        // Has to be set before edit(), which is where the index is taken off.
        p.w->state().gClearIndexBeforeEdit = true;
        p.locate(u"Cramer"_s);
        p.table->edit();
        QCOMPARE(p.table->indexName(), QString());
        QCOMPARE(p.names(), (QStringList{u"Berg"_s, u"Adler"_s, u"Cramer"_s})); // input order
        QCOMPARE(p.current("Nachname"), u"Cramer"_s);
        QVERIFY(p.w->state().gIndexCleared);
        if (post)
            p.navigator->click(Button::Post);
        else
            p.navigator->click(Button::Cancel);
        QCOMPARE(p.table->indexName(), u"pIndex"_s);
        QCOMPARE(p.names(), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s}));
        QCOMPARE(p.current("Nachname"), u"Cramer"_s);
        // After a cancel the flag is down again; after a post it is still set, although the index
        // is back in both cases.
        QCOMPARE(p.w->state().gIndexCleared, post);
    }

    void deleteAsks_data()
    {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::newRow("ok") << PromptAnswer::Ok;
        QTest::newRow("cancel") << PromptAnswer::Cancel;
    }
    // Deleting always asks first, and only OK removes the record. The count in the status bar has
    // to follow: 2 addresses after OK, 3 after Cancel.
    void deleteAsks()
    {
        QFETCH(PromptAnswer, answer);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        f.prompts.answer(answer);
        p.action(u"miDelete"_s)->trigger();
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().front().text, u"Datensatz löschen?"_s);
        const int left = answer == PromptAnswer::Ok ? 2 : 3;
        QCOMPARE(p.table->recordCount(), left);
        QCOMPARE(p.panel(0), u" Datenverwaltung:  "_s + QString::number(left) + u"  Adressen"_s);
    }

    // The sort column and the marked grid column can differ. Sorting by Vorname marks the
    // calculated column Vornamen, and sorting by GBSi marks Geburtstag.
    void sortOrders_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("marked");
        // Uses the menu item's object name as the row name as well, so a failure names the
        // command.
        const auto row = [](const char *item, const QString &column, const QString &word,
                            const QString &marked) {
            QTest::newRow(item) << QString::fromLatin1(item) << column << word << marked;
        };
        row("miNachname1", u"Nachname"_s, u"NACHNAME"_s, u"Nachname"_s);
        row("miVorname1", u"Vorname"_s, u"VORNAME"_s, u"Vornamen"_s);
        row("miGeburtstag1", u"Geburtstag"_s, u"GEBURTSTAG"_s, u"Geburtstag"_s);
        row("miJahresbezogen1", u"GBSi"_s, u"GEBURTSTAG - JAHRESBEZOGEN"_s, u"Geburtstag"_s);
        row("miLand1", u"Land"_s, u"LAND"_s, u"Land"_s);
        row("miPLZ1", u"PLZ"_s, u"PLZ"_s, u"PLZ"_s);
        row("miOrt1", u"Ort"_s, u"ORT"_s, u"Ort"_s);
        row("miStrasse1", u"Strasse"_s, u"STRASSE"_s, u"Strasse"_s);
        row("miTelefon1", u"PTel"_s, u"TELEFON"_s, u"PTel"_s);
        row("miEMail1", u"Email"_s, u"E-MAIL"_s, u"Email"_s);
        row("miMobil1", u"Mobil"_s, u"MOBILTELEFON"_s, u"Mobil"_s);
        row("miFax1", u"PFax"_s, u"FAX"_s, u"PFax"_s);
        row("miAlter1", u"Alter"_s, u"ALTER"_s, u"Alter"_s);
    }
    // Triggers a sort command twice and checks order, status text, current record, column colours
    // and menu marks after the second one.
    void sortOrders()
    {
        QFETCH(QString, item);
        QFETCH(QString, column);
        QFETCH(QString, word);
        QFETCH(QString, marked);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        // The first command sorts ascending (unless the column is sorted already, then it flips).
        if (column != u"Nachname"_s) {
            // Surname is skipped here because the window starts sorted by it in ascending order,
            // so its first trigger already turns the direction.
            p.action(item)->trigger();
            QCOMPARE(p.names(), expectedOrder(column, true));
            QCOMPARE(p.panel(1), u" Sortierung:  "_s + word + u" -> Aufsteigend"_s);
        }
        p.action(item)->trigger();
        QCOMPARE(p.names(), expectedOrder(column, false));
        QCOMPARE(p.panel(1), u" Sortierung:  "_s + word + u" -> Absteigend"_s);
        QCOMPARE(p.current("Nachname"), u"Berg"_s); // the record stays current
        const TGridColors &colors = p.w->state().gGridColors;
        const auto &columns = p.grid->columns();
        for (int i = 0; i < int(columns.size()); ++i) {
            // The sort colour takes precedence over the contrast colour of the odd columns. An
            // even column that isn't sorted has no colour of its own, which is the invalid QColor.
            const bool sorted = columns[std::size_t(i)].fieldName == marked;
            const QColor expected = sorted       ? toQColor(colors.GridColorSortierung)
                                    : i % 2 == 1 ? toQColor(colors.GridColorKontrast)
                                                 : QColor();
            QCOMPARE(columns[std::size_t(i)].color, expected);
        }
        // The menu is opened before its items are read, so their marks and enabled states belong
        // to the current sort.
        p.openMenu("mmiOrganisation1");
        for (QAction *a : p.w->findChild<QMenu *>(u"miSortierreihenfolge1"_s)->actions()) {
            if (a->isSeparator())
                continue;
            // Two items are checked at once: the column's command and the direction.
            const bool checked = a->objectName() == item || a->objectName() == u"miAbsteigend1"_s;
            QVERIFY2(a->isChecked() == checked, qPrintable(a->objectName()));
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        }
    }

    // A click on a label panel or a grid title sorts like the menu command. The rows with an empty
    // expectation stand for places where a click leaves the order by surname as it was.
    void labelPanelsAndTitles_data()
    {
        QTest::addColumn<QString>("panel");    // label panel, or empty
        QTest::addColumn<QString>("title");    // grid column field, or empty
        QTest::addColumn<QString>("expected"); // the sort column, or empty: nothing happens
        QTest::newRow("BPanel6") << u"BPanel6"_s << QString() << u"Vorname"_s;
        QTest::newRow("BPanel14") << u"BPanel14"_s << QString() << u"PTel"_s;
        QTest::newRow("BPanel8") << u"BPanel8"_s << QString() << u"Alter"_s;
        QTest::newRow("BPanel17 has no click") << u"BPanel17"_s << QString() << QString();
        QTest::newRow("title Vornamen") << QString() << u"Vornamen"_s << u"Vorname"_s;
        QTest::newRow("title PFax") << QString() << u"PFax"_s << u"PFax"_s;
        QTest::newRow("title NR") << QString() << u"NR"_s << QString();
    }
    void labelPanelsAndTitles()
    {
        QFETCH(QString, panel);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        if (!panel.isEmpty()) {
            QTest::mouseClick(p.w->findChild<QLabel *>(panel), Qt::LeftButton);
        } else {
            const auto &columns = p.grid->columns();
            for (int i = 0; i < int(columns.size()); ++i) {
                // The signal is emitted directly with the column's index, so the test needs no
                // pixel position of the header.
                if (columns[std::size_t(i)].fieldName == title)
                    emit p.grid->titleClicked(i);
            }
        }
        // Compared in lower case, because the spelling of the stored column name may differ in
        // case between the start setting and a command.
        QCOMPARE(p.w->state().gSortierung.Column.toLower(),
                 (expected.isEmpty() ? u"nachname"_s : expected).toLower());
        QCOMPARE(p.names(), expectedOrder(expected.isEmpty() ? u"Nachname"_s : expected, true));
    }

    // Leaving the input order by the command of the last sort restores the former direction for
    // Nachname and Ort, but turns it for Alter, Mobil and Fax.
    void inputOrderAndBack_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("flips");
        QTest::newRow("Nachname returns") << u"miNachname1"_s << false;
        QTest::newRow("Ort returns") << u"miOrt1"_s << false;
        QTest::newRow("Alter flips") << u"miAlter1"_s << true;
        QTest::newRow("Mobil flips") << u"miMobil1"_s << true;
        QTest::newRow("Fax flips") << u"miFax1"_s << true;
    }
    // Sorts, switches to input order, and triggers the same sort command again, following
    // direction, marks and current record.
    void inputOrderAndBack()
    {
        QFETCH(QString, item);
        QFETCH(bool, flips);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.action(item)->trigger(); // sorted by it, ascending (Nachname: flipped to descending)
        // Remembered because it differs between rows: false for Nachname, which was ascending
        // already, and true for the others.
        const bool ascending = p.w->state().gSortierung.Ascending;
        const QString statusBefore = p.panel(1);
        p.locate(u"Cramer"_s);
        p.action(u"miEingabereihenfolge1"_s)->trigger();
        QCOMPARE(p.names(), (QStringList{u"Berg"_s, u"Adler"_s, u"Cramer"_s}));
        QCOMPARE(p.current("Nachname"), u"Cramer"_s);
        QCOMPARE(p.panel(1), statusBefore); // still names the last sort
        // No column may keep the sort colour while the records stand in input order.
        for (const auto &c : p.grid->columns())
            QVERIFY(c.color != toQColor(p.w->state().gGridColors.GridColorSortierung));
        p.openMenu("mmiOrganisation1");
        // Separators need no special case here: they are unchecked and don't have the item's name.
        for (QAction *a : p.w->findChild<QMenu *>(u"miSortierreihenfolge1"_s)->actions())
            QCOMPARE(a->isChecked(), a->objectName() == u"miEingabereihenfolge1"_s);
        // Input order has no direction, so both direction items are off until a column sort
        // returns.
        QVERIFY(!p.action(u"miAufsteigend1"_s)->isEnabled());
        QVERIFY(!p.action(u"miAbsteigend1"_s)->isEnabled());
        p.action(item)->trigger();
        QVERIFY(!p.w->state().gInputOrder);
        // For Nachname, false stays false; for Alter, true becomes false.
        QCOMPARE(p.w->state().gSortierung.Ascending, flips ? !ascending : ascending);
        QCOMPARE(p.table->indexName(), u"pIndex"_s);
        QCOMPARE(p.current("Nachname"), u"Cramer"_s);
    }

    // The direction items turn the current sort without changing its column. The start state is
    // checked first, because other tests rely on the window opening with surnames ascending.
    void directionItems()
    {
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        QCOMPARE(p.panel(1), u" Sortierung:  NACHNAME -> Aufsteigend"_s);
        QCOMPARE(p.names(), expectedOrder(u"Nachname"_s, true));
        QCOMPARE(p.current("Nachname"), u"Adler"_s); // the first by surname after the start
        p.action(u"miAbsteigend1"_s)->trigger();
        QCOMPARE(p.names(), expectedOrder(u"Nachname"_s, false));
        QCOMPARE(p.panel(1), u" Sortierung:  NACHNAME -> Absteigend"_s);
        p.action(u"miAufsteigend1"_s)->trigger();
        QCOMPARE(p.names(), expectedOrder(u"Nachname"_s, true));
    }

    // Mended: a sort command no longer drops the typed changes without asking.
    void sortWhileEditingAsks_data()
    {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::newRow("yes") << PromptAnswer::Yes;
        QTest::newRow("no") << PromptAnswer::No;
        QTest::newRow("cancel") << PromptAnswer::Cancel;
    }
    // A sort has to end the edit before it can reorder the table, so it asks the same question as
    // moving to another record.
    void sortWhileEditingAsks()
    {
        QFETCH(PromptAnswer, answer);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        p.table->edit();
        p.table->fieldByName(u"Ort"_s).setValue(u"Z"_s);
        f.prompts.answer(answer);
        QTest::mouseClick(p.w->findChild<QLabel *>(u"BPanel13"_s), Qt::LeftButton); // sort by Ort
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().front().buttons, platform::PromptButtons::YesNoCancel);
        // Only Yes writes the new town; No and Cancel both leave "B" in the file.
        QCOMPARE(storedText(p.stored(u"Berg"_s), tools::ColOrt),
                 answer == PromptAnswer::Yes ? u"Z"_s : u"B"_s);
        // Cancel gives up the sort too. Yes and No let it go ahead with Berg still current, so the
        // answer No loses the typed town but not the user's place.
        if (answer == PromptAnswer::Cancel) {
            QVERIFY(p.table->isEditing());
            QCOMPARE(p.w->state().gSortierung.Column.toLower(), u"nachname"_s);
            p.table->cancel();
        } else {
            QVERIFY(!p.table->isEditing());
            QCOMPARE(p.w->state().gSortierung.Column, u"Ort"_s);
            QCOMPARE(p.current("Nachname"), u"Berg"_s);
        }
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // Text filters match the beginning without regard to case, and a star after it changes
    // nothing, though a star alone finds nobody. In birthdays, "1" matches days beginning with 1,
    // such as 1, 10, 13 and 14; after the dot the day must match fully, so "1.1" finds only 1.10.
    // A refused keystroke leaves the filter of the text before it.
    void filter_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("message"); // the message of the last keystroke, if any
        const QStringList all{u"Meier"_s, u"meister"_s, u"Müller"_s, u"O'Neil"_s, u"Oberer"_s};
        QTest::newRow("Mei") << u"Nachname"_s << u"Mei"_s << QStringList{u"Meier"_s, u"meister"_s}
                             << QString();
        QTest::newRow("mei") << u"Nachname"_s << u"mei"_s << QStringList{u"Meier"_s, u"meister"_s}
                             << QString();
        QTest::newRow("mei*") << u"Nachname"_s << u"mei*"_s << QStringList{u"Meier"_s, u"meister"_s}
                              << QString();
        QTest::newRow("*") << u"Nachname"_s << u"*"_s << QStringList{} << QString();
        QTest::newRow("O'Neil") << u"Nachname"_s << u"O'N"_s << QStringList{u"O'Neil"_s} << QString();
        // 5 + 15 + 1 = 21 characters, so only the last keystroke breaks the limit of 20. The empty
        // result comes from the 20 characters before it.
        QTest::newRow("21 characters")
            << u"Nachname"_s << (u"Meier"_s + QString(15, u'a') + u"b"_s) << QStringList{}
            << u"Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."_s;
        QTest::newRow("birthday 1") << u"Geburtstag"_s << u"1"_s
                                    << QStringList{u"Meier"_s, u"meister"_s, u"O'Neil"_s, u"Oberer"_s}
                                    << QString();
        QTest::newRow("birthday 1.1") << u"Geburtstag"_s << u"1.1"_s << QStringList{u"Oberer"_s} << QString();
        QTest::newRow("birthday 5.3.1980")
            << u"Geburtstag"_s << u"5.3.1980"_s << QStringList{u"Müller"_s} << QString();
        // "3" finds nobody; the "2" brings the message and leaves that filter.
        QTest::newRow("birthday 32") << u"Geburtstag"_s << u"32"_s << QStringList{}
                                     << u"Die Eingabe \"32\" ist kein gültiger Tageswert."_s;
        QTest::newRow("birthday 1.13") << u"Geburtstag"_s << u"1.13"_s << QStringList{u"Oberer"_s}
                                       << u"Die Eingabe \"13\" ist kein gültiger Monatswert."_s;
        // Both are 30 on 13.12.2026: O'Neil reaches it on that very day, and Meier turns 31 one
        // day later.
        QTest::newRow("age 30") << u"Alter"_s << u"30"_s << QStringList{u"Meier"_s, u"O'Neil"_s} << QString();
        QTest::newRow("age x")
            << u"Alter"_s << u"x"_s << all
            << u"Eingabefehler!\r\rDie Eingabe \"x\" im Suchfeld ALTER\rist kein gültiger "
               u"Zahlenwert.\r\rVerwenden Sie ausschließlich ganzzahlige Werte\rohne jegliche "
               u"Zusätze z.B. \"30\"."_s;
    }
    // Types the search value key by key, so the filter is renewed at each keystroke and a message
    // can interrupt it on the last.
    void filter()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        QFETCH(QString, message);
        MainWindowFixture f;
        f.createAddressTable({{u"Meier"_s, u"A"_s, QDate(1995, 12, 14)},
                              {u"meister"_s, u"B"_s, QDate(1980, 5, 10)},
                              {u"Müller"_s, u"C"_s, QDate(1980, 3, 5)},
                              {u"O'Neil"_s, u"D"_s, QDate(1996, 12, 13)},
                              {u"Oberer"_s, u"E"_s, QDate(1970, 10, 1)}});
        Page p(f);
        // The field is chosen before typing, because the value is checked by the rules of the
        // chosen field.
        p.w->findChild<QComboBox *>(u"ComboBox1"_s)->setCurrentText(entry);
        if (!message.isEmpty())
            f.prompts.answer(PromptAnswer::Ok);
        QTest::keyClicks(p.w->findChild<QLineEdit *>(u"Edit1"_s), typed);
        QStringList names = p.names();
        // The records come in table order, while the expectation is listed alphabetically without
        // regard to case.
        names.sort(Qt::CaseInsensitive);
        QCOMPARE(names, found);
        // The query must be limited in the same way as the table, or the two would show different
        // people.
        QCOMPARE(p.query->recordCount(), qint64(found.size()));
        if (message.isEmpty()) {
            QVERIFY(f.prompts.messages().isEmpty());
        } else {
            QCOMPARE(f.prompts.messages().size(), 1);
            QCOMPARE(f.prompts.messages().back().text, message);
        }
        QVERIFY(f.prompts.errors().isEmpty());
        // Taken from the table itself, since a refused first keystroke such as the age "x" sets no
        // filter at all. Status panel and undo button have to agree with it.
        const bool filtered = p.table->isFiltered();
        QCOMPARE(p.panel(2), filtered ? u" Suchilter: Aktiv"_s : QString());
        // The singular is used for exactly one address.
        QCOMPARE(p.panel(0), u" Datenverwaltung:  "_s + QString::number(found.size()) +
                                 (found.size() == 1 ? u"  Adresse"_s : u"  Adressen"_s));
        QCOMPARE(p.w->findChild<QToolButton *>(u"SPUndoFiltern"_s)->isEnabled(), filtered);
        // A message stops before the buttons are refreshed, and a set filter disables the
        // set button: either way it stays off here.
        QVERIFY(!p.w->findChild<QToolButton *>(u"SPFiltern"_s)->isEnabled());
        // The tip shows the typed value even if its last keystroke was refused, cut to the 20
        // characters allowed.
        QCOMPARE(p.grid->statusTip(), u"Übersicht aller Adressen, begrenzt durch Suchfilter:  "_s +
                                          entry.toUpper() + u" = \""_s + typed.left(20) + u"\""_s);
    }

    // A filter belongs to the page and not to one opening of the table: sorting, posting and
    // closing with a reconnect must each leave the same two of three people visible.
    void filterSurvivesSortPostAndReconnect()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Meier"_s, u"A"_s, QDate(1995, 12, 14)},
                              {u"meister"_s, u"B"_s, QDate(1980, 5, 10)},
                              {u"Müller"_s, u"C"_s, QDate(1980, 3, 5)}});
        Page p(f);
        auto *value = p.w->findChild<QLineEdit *>(u"Edit1"_s);
        QTest::keyClicks(value, u"mei"_s);
        QCOMPARE(p.table->recordCount(), 2);
        // Sorting changes the index, and the filter has to hold under the new one.
        p.action(u"miVorname1"_s)->trigger();
        QCOMPARE(p.table->recordCount(), 2);
        p.table->edit();
        p.table->fieldByName(u"Ort"_s).setValue(u"Bonn"_s);
        p.navigator->click(Button::Post);
        QCOMPARE(p.table->recordCount(), 2);
        // Closing and reconnecting reopens the data, so the filter has to be applied afresh to
        // both table and query.
        p.w->CloseAddressData();
        p.w->ReconnectAddressData();
        QCOMPARE(p.table->recordCount(), 2);
        QCOMPARE(p.query->recordCount(), 2);
        QCOMPARE(p.panel(2), u" Suchilter: Aktiv"_s);
        // Emptying the value removes the filter; the button sets it again.
        value->clear();
        QCOMPARE(p.table->recordCount(), 3);
        QCOMPARE(p.panel(2), QString());
        QCOMPARE(p.panelWidth(2), 0);
        QCOMPARE(p.grid->statusTip(), u"Übersicht aller Adressen"_s);
        value->setText(u"mei"_s);
        // The button removes the filter but leaves the value in the edit, which is why the set
        // button becomes available and can apply it again.
        p.w->findChild<QToolButton *>(u"SPUndoFiltern"_s)->click();
        QCOMPARE(p.table->recordCount(), 3);
        QVERIFY(p.w->findChild<QToolButton *>(u"SPFiltern"_s)->isEnabled());
        p.w->findChild<QToolButton *>(u"SPFiltern"_s)->click();
        QCOMPARE(p.table->recordCount(), 2);
        // A change of the field applies the value to the new field at once.
        p.w->findChild<QComboBox *>(u"ComboBox1"_s)->setCurrentText(u"Vorname"_s);
        // None of the first names A, B and C begins with "mei", so nobody is left.
        QCOMPARE(p.table->recordCount(), 0);
        QVERIFY(f.prompts.records().isEmpty());
    }

    // Zero takes the plural like any number but one, and large counts appear without a thousands
    // separator.
    void countPanel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << u" Datenverwaltung:  0  Adressen"_s;
        QTest::newRow("1") << 1 << u" Datenverwaltung:  1  Adresse"_s;
        QTest::newRow("1234") << 1234 << u" Datenverwaltung:  1234  Adressen"_s;
    }
    void countPanel()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        MainWindowFixture f;
        QList<FixturePerson> people;
        // The remainder keeps the day between 1 and 28, so each date is valid however many people
        // are made.
        for (int i = 0; i < count; ++i)
            people.append({u"N"_s + QString::number(i), u"V"_s, QDate(1980, 1, 1 + i % 28)});
        f.createAddressTable(people);
        Page p(f);
        QCOMPARE(p.panel(0), text);
        auto *bar = p.w->findChild<QStatusBar *>(u"StatusBar1"_s);
        const QFontMetrics metrics(bar->font());
        // Repeats the panel's width rule: the text width scaled by the bar's height over 19,
        // rounded, plus 20. A text of 200 pixels needs 220 in a bar 19 high and 420 in one of 38.
        // Dividing by 19.0 keeps the fraction until the rounding.
        const auto width = [&](const QString &t) {
            return int(std::lround(metrics.horizontalAdvance(t) * bar->height() / 19.0)) + 20;
        };
        QCOMPARE(p.panelWidth(0), width(text));
        QCOMPARE(p.panelWidth(1), width(p.panel(1)));
        // Without a filter the third panel has no text and is hidden.
        QVERIFY(!p.w->findChild<QLabel *>(u"StatusBar1Panel2"_s)->isVisible());
        // The overview page hides the sort panel, the data page shows it again.
        p.w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(0);
        QVERIFY(!p.w->findChild<QLabel *>(u"StatusBar1Panel1"_s)->isVisible());
        p.w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        QVERIFY(p.w->findChild<QLabel *>(u"StatusBar1Panel1"_s)->isVisible());
    }

    void menuStates_data()
    {
        QTest::addColumn<bool>("dataPage");
        QTest::addColumn<bool>("editing");
        QTest::newRow("overview") << false << false;
        QTest::newRow("data page, browsing") << true << false;
        QTest::newRow("data page, editing") << true << true;
    }
    // Compares the items of four menus with the page shown and the state of the record.
    void menuStates()
    {
        QFETCH(bool, dataPage);
        QFETCH(bool, editing);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(dataPage ? 1 : 0);
        // Standing on the first of three records makes the expectations for First and Prior differ
        // from those for Next and Last.
        p.table->first();
        if (editing)
            p.table->edit();
        // Opened only after page and edit mode are set, so the items reflect that state when they
        // are read.
        for (const char *menu : {"mmiDatei1", "mmiOptionen", "mmiOrganisation1", "mmiDatensatz1"})
            p.openMenu(menu);
        // The birthday search depends on the edit mode alone, whereas the sort commands need the
        // data page to be in front.
        QCOMPARE(p.action(u"miSuchlaufstarten1"_s)->isEnabled(), !editing);
        QCOMPARE(p.action(u"miEMailsenden1"_s)->isEnabled(),
                 p.w->findChild<QToolButton *>(u"TBEMail"_s)->isEnabled());
        QCOMPARE(p.action(u"miNachname1"_s)->isEnabled(), dataPage);
        QCOMPARE(p.action(u"miEingabereihenfolge1"_s)->isEnabled(), dataPage);
        QCOMPARE(p.action(u"miAufsteigend1"_s)->isEnabled(), dataPage);
        const QList<std::pair<const char *, bool>> record{
            {"miFirst", false},  {"miPrior", false}, {"miNext", true},
            {"miLast", true},    {"miInsert", true}, {"miEdit", !editing},
            {"miPost", editing}, {"miDelete", true}, {"miCancel", editing}};
        // The list holds for the data page; on the overview page all these record commands are
        // disabled.
        for (const auto &[name, enabled] : record)
            QVERIFY2(p.action(QString::fromLatin1(name))->isEnabled() == (dataPage && enabled), name);
        if (editing)
            p.table->cancel();
    }

    // Select all is offered only while nothing is selected. A read-only edit offers Copy but not
    // Cut, and the grid offers none of the commands. An item not listed in a row must be disabled.
    void editMenu_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("surname, nothing selected")
            << u"DBEdit1"_s << false << QStringList{u"miAllesmarkieren1"_s};
        QTest::newRow("surname, selected")
            << u"DBEdit1"_s << true << QStringList{u"miClear"_s, u"miCut"_s, u"miCopy"_s};
        QTest::newRow("read-only age, selected")
            << u"DBEdit9"_s << true << QStringList{u"miClear"_s, u"miCopy"_s};
        QTest::newRow("search value, selected")
            << u"Edit1"_s << true << QStringList{u"miClear"_s, u"miCut"_s, u"miCopy"_s};
        QTest::newRow("grid") << u"DBGrid4"_s << false << QStringList{};
    }
    void editMenu()
    {
        QFETCH(QString, focus);
        QFETCH(bool, select);
        QFETCH(QStringList, enabled);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        // An empty clipboard makes the expected state of Paste independent of what was copied
        // earlier.
        QApplication::clipboard()->clear();
        // Gives the search edit some text to select; QLineEdit's setText also clears its undo
        // history, so Undo has nothing to offer.
        p.w->findChild<QLineEdit *>(u"Edit1"_s)->setText(u"A"_s); // Adler stays
        QCOMPARE(p.current("Nachname"), u"Adler"_s);
        f.prompts.clear();
        auto *target = p.w->findChild<QWidget *>(focus);
        target->setFocus();
        // The menu judges the focused control, so a focus that didn't move would make the checks
        // below meaningless.
        QCOMPARE(QApplication::focusWidget(), target);
        // The cast gives null for the grid, which therefore skips the selection.
        if (auto *edit = qobject_cast<QLineEdit *>(target); edit && select)
            edit->selectAll();
        p.openMenu("mmiBearbeiten1");
        for (const char *name : {"miUndo", "miClear", "miCut", "miCopy", "miPaste", "miAllesmarkieren1"}) {
            const QString item = QString::fromLatin1(name);
            QVERIFY2(p.action(item)->isEnabled() == enabled.contains(item), name);
        }
    }

    // A text the table cannot hold is refused with the field and the character named, and the
    // record stays in edit or insert mode with what the user entered, whichever way the post
    // came.
    void unstorableTextIsShown_data()
    {
        // The message names the first character the table can't hold, by glyph and code point. In
        // "Dvořák" that is ř and not á, and the ü and ß before the Ő of the remark pass. The field
        // is named by its label, so the third edit reads "Vorname 2".
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString surname = u"Das Feld \"Nachname\" enthält das Zeichen \"ř\" (U+0159)"_s;
        QTest::newRow("navigator post") << u"navigator"_s << u"DBEdit1"_s << u"Dvořák"_s << surname;
        QTest::newRow("menu item") << u"menu"_s << u"DBEdit1"_s << u"Dvořák"_s << surname;
        QTest::newRow("moving on, yes") << u"move"_s << u"DBEdit1"_s << u"Dvořák"_s << surname;
        QTest::newRow("new record") << u"insert"_s << u"DBEdit1"_s << u"Dvořák"_s << surname;
        QTest::newRow("closing, yes") << u"close"_s << u"DBEdit1"_s << u"Dvořák"_s << surname;
        QTest::newRow("second first name") << u"navigator"_s << u"DBEdit3"_s << u"Jiří"_s
                                           << u"Das Feld \"Vorname 2\" enthält das Zeichen \"ř\" (U+0159)"_s;
        QTest::newRow("remark") << u"navigator"_s << u"DBMemo1"_s << u"Grüße an Őrs"_s
                                << u"Das Feld \"Bemerkung\" enthält das Zeichen \"Ő\" (U+0150)"_s;
    }
    // Enters the text and tries to save it in one of five ways. Each has to end with the error
    // message, the record still open and the file unchanged.
    void unstorableTextIsShown()
    {
        QFETCH(QString, how);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        if (how == u"insert"_s)
            p.navigator->click(Button::Insert);
        auto *control = p.w->findChild<QWidget *>(edit);
        control->setFocus();
        // The remark is a multi-line control and not a QLineEdit, so its text is selected with
        // Ctrl+A.
        if (auto *line = qobject_cast<QLineEdit *>(control))
            line->selectAll();
        else
            QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        typeText(control, text);
        // Moving on and closing are implicit posts and ask first. Their Yes has to be queued ahead
        // of the OK for the error, since answers are used in the order of the prompts.
        const bool asked = how == u"move"_s || how == u"close"_s;
        if (asked)
            f.prompts.answer(PromptAnswer::Yes); // the question of an implicit post
        f.prompts.answer(PromptAnswer::Ok);
        if (how == u"menu"_s)
            p.action(u"miPost"_s)->trigger();
        else if (how == u"move"_s)
            p.navigator->click(Button::Next);
        else if (how == u"close"_s)
            QVERIFY(!p.w->close());
        else
            p.navigator->click(Button::Post);
        // Zero left over shows that each queued answer met its prompt.
        QCOMPARE(f.prompts.pendingAnswers(), 0);
        const QList<platform::Message> messages = f.prompts.messages();
        QCOMPARE(messages.size(), asked ? 2 : 1);
        QCOMPARE(messages.back().kind, platform::PromptKind::Error);
        QCOMPARE(messages.back().text, u"Der Datensatz kann nicht gespeichert werden.\r\r"_s + reason +
                                           u", das die Adressdatenbank nicht speichern kann.\r"
                                           u"Bitte ersetzen Sie dieses Zeichen."_s);
        // A failed insert stays an insert; turning it into an edit would aim the next post at a
        // record that doesn't exist.
        QCOMPARE(p.table->state(),
                 how == u"insert"_s ? dataset::DataSet::State::Insert : dataset::DataSet::State::Edit);
        const auto *bound = qobject_cast<QLineEdit *>(control);
        // What the user typed must still be in the control, so that only the one character needs
        // replacing.
        QCOMPARE(bound ? bound->text() : static_cast<QPlainTextEdit *>(control)->toPlainText(), text);
        QVERIFY(p.w->isVisible());
        QCOMPARE(storedText(p.stored(u"Berg"_s), tools::ColNachname), u"Berg"_s);
        p.table->cancel();
        // Three records after the cancel show that the failed insert left nothing behind.
        QCOMPARE(p.table->recordCount(), 3);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // On a full disk a post or a delete fails with a message that says which and why; the
    // record stays, a changed one in edit mode.
    void fullDiskIsShown_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("first");
        QTest::newRow("delete") << true << u"Der Datensatz kann nicht gelöscht werden."_s;
        QTest::newRow("post") << false << u"Der Datensatz kann nicht gespeichert werden."_s;
    }
    // Runs only where a small disk can be mounted, and checks that a failed write leaves the table
    // readable with its old content.
    void fullDiskIsShown()
    {
        QFETCH(bool, remove);
        QFETCH(QString, first);
        MainWindowFixture f;
        // Mounted over the data folder before the rows are written, so the table lies on the small
        // disk. Being declared between fixture and page, it is unmounted after the window is gone
        // and before the temporary folder is removed.
        const SmallDisk disk(f.dataFolder());
        if (!disk.mounted())
            QSKIP("a small file system needs root");
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        // Filled only once the page is open, because creating the table and starting the window
        // need room themselves.
        disk.fill();
        if (remove) {
            f.prompts.answer(PromptAnswer::Ok); // "Datensatz löschen?"
            // The second OK closes the error that follows the confirmed delete.
            f.prompts.answer(PromptAnswer::Ok);
            p.navigator->click(Button::Delete);
        } else {
            p.table->edit();
            p.table->fieldByName(u"Nachname"_s).setValue(u"Zorn"_s);
            f.prompts.answer(PromptAnswer::Ok);
            p.navigator->click(Button::Post);
        }
        const QList<platform::Message> messages = f.prompts.messages();
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.back().kind, platform::PromptKind::Error);
        // Only the beginning is compared, so whatever the message adds after it may vary.
        QVERIFY2(messages.back().text.startsWith(first + u"\r\rDie Dateien der Adressdatenbank können nicht "
                                                         u"geschrieben werden"_s),
                 qPrintable(messages.back().text));
        QCOMPARE(p.table->recordCount(), 3);
        // After a failed post the screen keeps the new surname for another try, while the file,
        // read below, still has the old one.
        QCOMPARE(p.current("Nachname"), remove ? u"Berg"_s : u"Zorn"_s);
        QCOMPARE(p.table->isEditing(), !remove);
        QCOMPARE(storedText(p.stored(u"Berg"_s), tools::ColNachname), u"Berg"_s);
        p.table->cancel();
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // Any other failure while a control of the page acts for the user is shown as well.
    void controlFailuresAreShown()
    {
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        // Throws before the insert begins, so the data set must remain in browse mode; the
        // exception's text becomes the message.
        p.table->handlers.beforeInsert = [](dataset::DataSet &) { throw std::runtime_error("Probe"); };
        f.prompts.answer(PromptAnswer::Ok);
        p.navigator->click(Button::Insert);
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().front().kind, platform::PromptKind::Error);
        QCOMPARE(f.prompts.messages().front().text, u"Probe"_s);
        QVERIFY(!p.table->isEditing());
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // Cut, paste and delete of the edit menu (also by their keys, with the menu closed) leave a
    // read-only edit and the record alone; in a writable edit they work.
    void writingCommandsOnReadOnlyEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("writable");
        // Two edits with three commands each give six rows; DBEdit9 shows the calculated age and
        // can't be written.
        for (const auto &[name, writable] : {std::pair{u"DBEdit9"_s, false}, std::pair{u"DBEdit1"_s, true}}) {
            for (const QString &item : {u"miClear"_s, u"miCut"_s, u"miPaste"_s})
                QTest::addRow("%s, %s", qPrintable(name), qPrintable(item)) << name << item << writable;
        }
    }
    // Triggers the command without opening the menu, as a shortcut key would, so the command
    // itself has to respect the read-only edit.
    void writingCommandsOnReadOnlyEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, item);
        QFETCH(bool, writable);
        MainWindowFixture f;
        createRows(f, sortRows);
        Page p(f);
        p.locate(u"Berg"_s);
        // Paste needs something to insert, and "77" differs from the text in either edit, so a
        // change would show.
        QApplication::clipboard()->setText(u"77"_s);
        auto *target = p.w->findChild<QLineEdit *>(edit);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        target->selectAll();
        const QString before = target->text();
        // With an empty edit, Clear and Cut would change nothing and the comparison below would
        // prove nothing.
        QVERIFY(!before.isEmpty());
        // The item is still enabled because no menu was opened to refresh it; a disabled action
        // would ignore the trigger.
        QVERIFY(p.action(item)->isEnabled());
        p.action(item)->trigger();
        QCOMPARE(target->text() != before, writable);
        // In the writable edit the command also puts the record into edit mode, as typing does.
        // The read-only one must not start an edit.
        QCOMPARE(p.table->isEditing(), writable);
        p.table->cancel();
        QVERIFY(f.prompts.records().isEmpty());
    }

private:
    // Finds a bound edit by the number in its object name; 4 is the birthday. The result is null
    // if there is no such edit, so callers pass only numbers the page has.
    static dataset::DBEdit *w_edit(const Page &p, int number)
    {
        return p.w->findChild<dataset::DBEdit *>(u"DBEdit"_s + QString::number(number));
    }
};

// Creates the application object that the widgets, focus and clipboard need, then runs the slots
// in the order they are declared.
QTEST_MAIN(TstDataPage)
#include "tst_datapage.moc"
