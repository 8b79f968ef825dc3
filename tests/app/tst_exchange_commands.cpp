/*
 * Runs the exchange commands end to end and compares the address table with files on disk. Each
 * test builds its own MainWindowFixture, fills the table from sortRows (Adler, Berg, Cramer) and
 * then opens a Page on it. Prompt answers and the dialog callback must be in place before an
 * action is triggered, because the command has run to its end when trigger() returns.
 */
#include "app/DataPageFixture.h"
#include "exchange/ImportPreviewDialog.h"
#include "options/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTreeWidget>

using Button = dataset::DBNavigator::Button;

namespace {

// A failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
// carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// in the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The surnames the data page shows, in alphabetical order.
QStringList sortedNames(const Page &p)
{
    QStringList names = p.names();
    names.sort();
    return names;
}

} // namespace

// The import, its undo, the vCard export and the kept birthday calendar, driven through the menu of
// the real window with fake prompts and dialogs that answer at once.
class TestExchangeCommands : public QObject {
    Q_OBJECT

private slots:
    void importShowsThePreviewAndWritesOnConfirm();
    void cancelledPreviewWritesNothing();
    void unknownColumnsAreAskedFor();
    void vCardExportOfTheShownAddresses();
    void calendarFollowsEveryChange();
};

void TestExchangeCommands::importShowsThePreviewAndWritesOnConfirm()
{
    MainWindowFixture f;
    createRows(f, sortRows);
    const QString file = f.root.filePath(u"kontakte.vcf"_s);
    // The first card is new and its birthday has no year. The second repeats Cora Berg, who is
    // already stored, with another mobile number and a remark the stored row lacks.
    writeFile(file, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Neu;Nora;;;\r\nBDAY:--0213\r\nEND:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Cora;;;\r\nBDAY:1980-03-05\r\nTEL;TYPE=CELL:0171/"
                    "9\r\nNOTE:Kennt Anna\r\n"
                    "END:VCARD\r\n");
    QStringList shownFindings;
    // Runs inside trigger() and collects the third column of the findings list before it accepts
    // the dialog.
    f.services.runImportDialog = [&](QDialog &dialog) {
        auto *list = dialog.findChild<QTreeWidget *>(u"LVHinweise"_s);
        QVERIFY(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shownFindings << list->topLevelItem(i)->text(2);
        // Merging makes the second card complete the stored Berg row instead of adding another,
        // hence one address imported and one completed.
        dialog.findChild<QRadioButton *>(u"RBMerge"_s)->setChecked(true);
        dialog.accept();
    };
    Page p(f);
    f.prompts.answerPath(file);
    f.prompts.answer(platform::PromptAnswer::Ok);
    p.action(u"miImport1"_s)->trigger();
    QCOMPARE(shownFindings, (QStringList{u"Ohne Geburtsjahr"_s, u"Doppelt"_s}));
    QCOMPARE(f.prompts.messages().last().text, u"1 Adressen importiert, 1 ergänzt."_s);
    QCOMPARE(sortedNames(p), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s, u"Neu"_s}));
    // A birthday without a year is stored under the year 1604: --0213 becomes 13.02.1604.
    QCOMPARE(p.stored(u"Neu"_s).at(tools::ColGBS), engine::Value(u"13.02.1604"_s));
    // Merged: the empty remark is filled, the mobile number kept.
    QCOMPARE(p.stored(u"Berg"_s).at(tools::ColMobil), engine::Value(u"1"_s));
    QCOMPARE(p.stored(u"Berg"_s).at(tools::ColBemerk), engine::Value(u"Kennt Anna"_s));

    // Undo takes exactly this import back.
    f.prompts.answer(platform::PromptAnswer::Yes);
    // Answers are used up in the order they are queued: Yes first, then Ok.
    f.prompts.answer(platform::PromptAnswer::Ok);
    p.action(u"miImportUndo"_s)->trigger();
    // Neu was added by the import and goes. Berg was only completed, so the row stays and just its
    // remark is emptied.
    QCOMPARE(sortedNames(p), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s}));
    QVERIFY(engine::isBlank(p.stored(u"Berg"_s).at(tools::ColBemerk)));
}

void TestExchangeCommands::cancelledPreviewWritesNothing()
{
    MainWindowFixture f;
    createRows(f, sortRows);
    const QString file = f.root.filePath(u"kontakte.csv"_s);
    writeFile(file, "Nachname;Vorname\r\nNeu;Nora\r\n");
    f.services.runImportDialog = [](QDialog &dialog) { dialog.reject(); };
    Page p(f);
    f.prompts.answerPath(file);
    p.action(u"miImport1"_s)->trigger();
    QCOMPARE(sortedNames(p), (QStringList{u"Adler"_s, u"Berg"_s, u"Cramer"_s}));
    QVERIFY(f.prompts.messages().isEmpty());
}

void TestExchangeCommands::unknownColumnsAreAskedFor()
{
    MainWindowFixture f;
    createRows(f, sortRows);
    const QString file = f.root.filePath(u"kontakte.csv"_s);
    // Nachname is a known heading, the other two are not. The boxes count only the unknown
    // columns, so CBSpalte0 belongs to Rufname and CBSpalte1 to Wiegenfest.
    writeFile(file, "Nachname;Rufname;Wiegenfest\r\nNeu;Nora;13.02.1990\r\n");
    QStringList dialogs;
    // Serves both dialogs in turn, and only the one with a CBSpalte0 gets its columns assigned.
    f.services.runImportDialog = [&](QDialog &dialog) {
        // Each dialog with the help page F1 opens in it.
        dialogs << dialog.objectName() + u' ' + options::helpPage(dialog.property("helpTopic").toInt());
        if (auto *first = dialog.findChild<QComboBox *>(u"CBSpalte0"_s)) {
            first->setCurrentText(u"Vorname"_s);
            dialog.findChild<QComboBox *>(u"CBSpalte1"_s)->setCurrentText(u"Geburtstag"_s);
        }
        dialog.accept();
    };
    Page p(f);
    f.prompts.answerPath(file);
    f.prompts.answer(platform::PromptAnswer::Ok);
    p.action(u"miImport1"_s)->trigger();
    QCOMPARE(dialogs, (QStringList{u"ColumnMappingF kontakte.html#zuordnung"_s,
                                   u"ImportPreviewF kontakte.html#vorschau"_s}));
    const engine::Record nora = p.stored(u"Neu"_s);
    QCOMPARE(nora.at(tools::ColVorname), engine::Value(u"Nora"_s));
    QCOMPARE(nora.at(tools::ColGBS), engine::Value(u"13.02.1990"_s));
}

void TestExchangeCommands::vCardExportOfTheShownAddresses()
{
    MainWindowFixture f;
    createRows(f, sortRows);
    Page p(f);
    const QString file = f.root.filePath(u"alle.vcf"_s);
    f.prompts.answerPath(file);
    f.prompts.answer(platform::PromptAnswer::Ok);
    p.action(u"miVCardExport"_s)->trigger();
    const QByteArray cards = readFile(file);
    QCOMPARE(cards.count("BEGIN:VCARD"), 3);
    QVERIFY(cards.contains("N:Berg;Cora;;;\r\n"));
    // The date is written without hyphens, 1980-03-05 as 19800305.
    QVERIFY(cards.contains("BDAY:19800305\r\n"));
}

void TestExchangeCommands::calendarFollowsEveryChange()
{
    MainWindowFixture f;
    createRows(f, sortRows);
    Page p(f);
    const QString file = f.root.filePath(u"Geburtstage.ics"_s);
    f.prompts.answerPath(file);
    p.action(u"miKalender"_s)->trigger();
    QVERIFY(p.action(u"miKalender"_s)->isChecked());
    // Switching the calendar on writes the file straight away, with one event for each of the
    // three rows.
    QCOMPARE(readFile(file).count("BEGIN:VEVENT"), 3);
    // A posted change is in the file at once.
    p.locate(u"Berg"_s);
    p.table->edit();
    p.table->fieldByName(u"Nachname"_s).setValue(u"Zürn"_s);
    p.navigator->click(Button::Post);
    // The comparison is on raw bytes, so the umlaut must be encoded in the file as it is in this
    // literal.
    QVERIFY(readFile(file).contains("SUMMARY:Geburtstag: Cora Zürn\r\n"));
    // So is a deleted one.
    f.prompts.answer(platform::PromptAnswer::Ok);
    p.navigator->click(Button::Delete);
    QCOMPARE(readFile(file).count("BEGIN:VEVENT"), 2);
    // Switched off, the file stays as it was.
    p.action(u"miKalender"_s)->trigger();
    QVERIFY(!p.action(u"miKalender"_s)->isChecked());
    // Switching off clears the remembered file name, and unlike switching on it needs no path
    // answer.
    QVERIFY(p.w->state().gKalenderDatei.isEmpty());
}

QTEST_MAIN(TestExchangeCommands)
#include "tst_exchange_commands.moc"
