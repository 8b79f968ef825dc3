/*
 * Drives export and printing through the real main window and its dialogs, with prompts and
 * printer replaced by fakes. init prepares a new fixture for each test, and startWindow writes the
 * addresses and opens the window on them. A test then queues its answers, triggers a menu action
 * or clicks a dialog button, and checks the written file, the recorded prompts, the application
 * state or the layouts held by FakeReportOutput. Answers must be queued before the action, because
 * the action runs to its end within the trigger. cleanup fails a test that leaves a queued answer
 * unused.
 */
#include "app/MainWindowFixture.h"
#include "output/AddressFixture.h"
#include "output/CsvReader.h"

#include "addresses/AddressData.h"
#include "addresses/DataPage.h"
#include "addresses/SearchFilter.h"
#include "addresses/SortOrder.h"
#include "app/MainMenu.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "output/KXExportForm.h"
#include "output/KXPrintForm.h"
#include "output/RadioGroup.h"
#include "report/ReportOutput.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Records what would have gone to the preview or the printer.
class FakeReportOutput final : public report::ReportOutput {
public:
    // Holds its own copy of the layout, so a test can examine it after the print call has
    // returned.
    struct Call {
        bool preview = false;
        report::Layout layout;
        int copies = 0;
    };
    void preview(const report::Layout &layout, int copies) override
    {
        calls.push_back({true, layout, copies});
    }
    bool print(const report::Layout &layout, int copies) override
    {
        // Kept in the same list as previews, in call order; the flag tells the two apart. The
        // result reports a successful print.
        calls.push_back({false, layout, copies});
        return true;
    }
    std::vector<Call> calls;
};

QStringList textsNamed(const report::Layout &layout, const QString &name)
{
    QStringList texts;
    for (const report::Page &page : layout.pages)
        for (const report::PlacedText &t : page.texts)
            if (t.name == name)
                texts << t.text;
    return texts;
}

// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// instead of stopping the run.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOutputDialogs : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test, so no window is carried from one to
    // the next.
    void init();
    void cleanup();
    void exportWithoutRecordsOnlyTellsSo();
    void exportAllRecords();
    void exportExcelKeepsTheTextBoxes();
    void exportCurrentRecordWhileFiltered();
    void exportAllWhileSortedByName();
    void exportCancelledWritesNothing();
    void exportFailureShowsAnError();
    void printDialogPresetsAndGroups();
    void printBirthdayListOfNextYearOnA5();
    void printAtOnceWithCopies();
    void fontDialog();
    void escapeClosesThePrintDialog();

private:
    // Call this first: the accessors below search the window it creates and dereference the result
    // without a check.
    void startWindow(const std::vector<testsupport::FixtureAddress> &people);
    // Runs the export dialog answering it with these settings (nothing: cancel).
    void answerExport(std::function<void(TKXExportF &)> choose);
    [[nodiscard]] addresses::DataPage &dataPage() const;
    [[nodiscard]] addresses::AddressData &addressData() const;
    [[nodiscard]] TKXPrintF &printDialog() const;

    // Declared before the window, so the window is destroyed first. cleanup keeps to the same
    // order.
    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<TTMFRIX> m_window;
    // Lives as long as the test object, unlike the fixture, which is why init empties it.
    FakeReportOutput m_output;
    // Counts the runs of the dialog hook set by answerExport.
    int m_exportDialogs = 0;
};

void TestOutputDialogs::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Set before start is called, so the window works with the fake from the beginning.
    m_fixture->services.reportOutput = &m_output;
    m_output.calls.clear();
    m_exportDialogs = 0;
}

void TestOutputDialogs::cleanup()
{
    // The window goes first because it works with the fixture's services. The checks come after
    // it, so that they also cover what happens while it closes.
    m_window.reset();
    QVERIFY2(m_fixture->prompts.errors().isEmpty(), qPrintable(m_fixture->prompts.errors().join(u'\n')));
    // A queued answer nobody asked for means that an expected prompt did not appear.
    QCOMPARE(m_fixture->prompts.pendingAnswers(), 0);
    m_fixture.reset();
}

void TestOutputDialogs::startWindow(const std::vector<testsupport::FixtureAddress> &people)
{
    // The table has to exist before the window starts and opens it.
    testsupport::writeAddresses(m_fixture->dataFolder(), people);
    m_window = m_fixture->start();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Drops what was recorded during the start, so that index 0 and the sizes checked later refer
    // to the test's own prompts. Tests queue their answers after this call.
    m_fixture->prompts.clear();
    QVERIFY(QDir().mkpath(m_fixture->folders.personal()));
}

// Installs the hook; nothing runs until the menu action asks for the dialog. choose is captured by
// value because it is called after this method has returned.
void TestOutputDialogs::answerExport(std::function<void(TKXExportF &)> choose)
{
    m_fixture->services.runExportDialog = [this, choose](TKXExportF &dialog) {
        ++m_exportDialogs;
        // An empty function, such as nullptr, stands for Cancel. Otherwise the settings are made
        // first and OK is clicked afterwards, even when a check inside choose has failed, since
        // that leaves choose alone.
        if (choose) {
            choose(dialog);
            dialog.BitBtnOK->click();
        } else {
            dialog.BitBtnCancel->click();
        }
    };
}

// Looked up anew on each call, since every test has its own window.
addresses::DataPage &TestOutputDialogs::dataPage() const
{
    return *m_window->findChild<addresses::DataPage *>(u"TABEingabe"_s);
}

addresses::AddressData &TestOutputDialogs::addressData() const
{
    return *m_window->findChild<addresses::AddressData *>();
}

TKXPrintF &TestOutputDialogs::printDialog() const
{
    return *m_window->findChild<TKXPrintF *>(u"KXPrintF"_s);
}

void TestOutputDialogs::exportWithoutRecordsOnlyTellsSo()
{
    startWindow({});
    answerExport([](TKXExportF &) {});
    // Answers the information message. The export dialog must not open at all, which the count of
    // 0 confirms.
    m_fixture->prompts.answer(platform::PromptAnswer::Ok);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QCOMPARE(m_exportDialogs, 0);
    const QList<platform::Message> messages = m_fixture->prompts.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, u"Es werden keine Datensätze zum exportieren angezeigt"_s);
    QCOMPARE(messages[0].kind, platform::PromptKind::Information);
}

void TestOutputDialogs::exportAllRecords()
{
    startWindow(testsupport::fixturePeople());
    QCOMPARE(m_window->findChild<QTabWidget *>(u"PageControl1"_s)->currentIndex(), 0);
    const QString path = m_fixture->root.filePath(u"documents/liste.csv"_s);
    // Checks the presets and changes nothing. Delimiter entry 2 is the double quote, so the names
    // in the file are enclosed.
    answerExport([](TKXExportF &dialog) {
        QCOMPARE(dialog.RGExportArt->itemIndex(), 0);
        QCOMPARE(dialog.CBBegrenzung->currentIndex(), 2);
        QVERIFY(dialog.CBTrennzeichen->isEnabled());
        QVERIFY(dialog.CBUseSteuersatz->isChecked());
    });
    // The path answers the file dialog and Ok the closing message.
    m_fixture->prompts.answerPath(path);
    m_fixture->prompts.answer(platform::PromptAnswer::Ok);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QCOMPARE(m_exportDialogs, 1);
    // The export has switched from the first tab to the second.
    QCOMPARE(m_window->findChild<QTabWidget *>(u"PageControl1"_s)->currentIndex(), 1);
    // records holds all prompts in order, so the file dialog comes first; messages holds just the
    // messages.
    const platform::FileRequest request = m_fixture->prompts.records().at(0).file;
    QCOMPARE(request.caption, u"Exportdatei im allgemeinem Textformat speichern unter..."_s);
    QCOMPARE(request.filter, u"Allgemeines Textformat  (*.csv)|*.csv"_s);
    QCOMPARE(request.defaultSuffix, u"csv"_s);
    QCOMPARE(request.folder, m_fixture->folders.personal());
    QVERIFY(!request.confirmOverwrite);
    const QByteArray bytes = fileContents(path);
    QVERIFY(bytes.startsWith("\"Nachname\";\"Vorname\";"));
    QCOMPARE(bytes.count("\r\n"), 7); // header, five records, the remark's line break
    const QList<platform::Message> messages = m_fixture->prompts.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, u"5 Datensätze ins CSV-Format exportiert.\rDatei:  \""_s + path + u"\"."_s);
}

void TestOutputDialogs::exportExcelKeepsTheTextBoxes()
{
    startWindow(testsupport::fixturePeople());
    const QString path = m_fixture->root.filePath(u"documents/liste.txt"_s);
    // The boxes are set before the Excel entry is clicked, because that click disables them. Their
    // values 1 and 1 would mean comma and apostrophe, yet the file must come out with tabs.
    answerExport([](TKXExportF &dialog) {
        dialog.CBTrennzeichen->setCurrentIndex(1);
        dialog.CBBegrenzung->setCurrentIndex(1);
        dialog.RGExportArt->findChild<QAbstractButton *>(u"RGExportArtItem1"_s)->click();
        QVERIFY(!dialog.CBTrennzeichen->isEnabled());
        QVERIFY(!dialog.Label2->isEnabled());
    });
    m_fixture->prompts.answerPath(path);
    m_fixture->prompts.answer(platform::PromptAnswer::Ok);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QVERIFY(fileContents(path).startsWith("Nachname\tVorname\tVorname2\t"));
    QCOMPARE(m_fixture->prompts.records().at(0).file.defaultSuffix, u"txt"_s);
    QCOMPARE(m_fixture->prompts.records().at(0).file.caption,
             u"Exportdatei im Excel-Format speichern unter..."_s);
    QVERIFY(m_fixture->prompts.messages().at(0).text.startsWith(
        u"5 Datensätze ins Excel-Format exportiert.\r"_s));
    // The choices in the disabled boxes are remembered although this export did not use them.
    const TKXExport &exp = m_window->state().gExport;
    QCOMPARE(exp.ExportTrennzeichen, 1);
    QCOMPARE(exp.ExportBegrenzung, 1);
    // The next export shows the Excel format with the text boxes as they were, disabled.
    answerExport(nullptr);
    // This hook checks the remembered settings and cancels, so no path or message answer is queued
    // for the second export.
    m_fixture->services.runExportDialog = [](TKXExportF &dialog) {
        QCOMPARE(dialog.RGExportArt->itemIndex(), 1);
        QCOMPARE(dialog.CBTrennzeichen->currentText(), u"<,>"_s);
        QCOMPARE(dialog.CBBegrenzung->currentText(), u"<'>"_s);
        QVERIFY(!dialog.CBBegrenzung->isEnabled());
        dialog.BitBtnCancel->click();
    };
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
}

void TestOutputDialogs::exportCurrentRecordWhileFiltered()
{
    std::vector<testsupport::FixtureAddress> people = testsupport::fixturePeople();
    // Becomes record 6, the addresses being numbered in order from 1.
    people.push_back(
        {u"Schulz"_s, u"Jan"_s, {}, u"D"_s, u"20095"_s, u"Hamburg"_s, u"Alster 1"_s, {}, {}, {}, {}});
    startWindow(people);
    dataPage().searchFilter().SetSearchFilter(u"Sch"_s, u"Nachname"_s);
    // Schmidt and Schulz begin with Sch. With two records showing, an export of one proves that
    // the current record was taken and not the filtered set.
    QCOMPARE(addressData().QMain->recordCount(), 2);
    // Finds the record by its number, 6, not by its row among the filtered ones.
    QVERIFY(addressData().locateRecord(6));
    const QString path = m_fixture->root.filePath(u"documents/einer.csv"_s);
    answerExport([](TKXExportF &dialog) {
        // Item 1 of this group selects the current record. Delimiter entry 0 then writes the
        // values without quotes.
        dialog.RGExportDaten->findChild<QAbstractButton *>(u"RGExportDatenItem1"_s)->click();
        dialog.CBBegrenzung->setCurrentIndex(0);
    });
    m_fixture->prompts.answerPath(path);
    m_fixture->prompts.answer(platform::PromptAnswer::Ok);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QCOMPARE(fileContents(path),
             QByteArray("Nachname;Vorname;Vorname2;Land;PLZ;Ort;Strasse;PTel;Email;Geburtstag;Mobil;"
                        "Bemerk;PFax\r\nSchulz;Jan;;D;20095;Hamburg;Alster 1;;;;;;\r\n"));
    QVERIFY(
        m_fixture->prompts.messages().at(0).text.startsWith(u"1 Datensatz ins CSV-Format exportiert.\r"_s));
}

void TestOutputDialogs::exportAllWhileSortedByName()
{
    startWindow(testsupport::fixturePeople());
    dataPage().sortOrder().sortCommand(u"Nachname"_s);
    // Proves that the sorting took effect in the entry form, where Abel now comes first. The
    // export below must still be in record-number order.
    QCOMPARE(addressData().TMain->fieldByName(u"Nachname"_s).asString(), u"Abel"_s);
    // Row 2 counted from 0, which is record 3; the export has to leave QMain there.
    addressData().QMain->moveTo(2);
    const QString path = m_fixture->root.filePath(u"documents/alle.csv"_s);
    answerExport([](TKXExportF &dialog) { dialog.CBBegrenzung->setCurrentIndex(0); });
    m_fixture->prompts.answerPath(path);
    m_fixture->prompts.answer(platform::PromptAnswer::Ok);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QStringList surnames;
    // Latin-1 is enough for these surnames, because ü has the same byte there as in Windows-1252.
    // mid(1) drops the header.
    for (const QStringList &record :
         testsupport::readCsv(QString::fromLatin1(fileContents(path)), u';', u'"').mid(1))
        surnames << record.first();
    QCOMPARE(surnames, (QStringList{u"M\u00FCller"_s, u"Schmidt"_s, u"Zander"_s, u"Abel"_s, u"Becker"_s}));
    QCOMPARE(addressData().QMain->fieldByName(u"NR"_s).asInteger(), 3);
}

void TestOutputDialogs::exportCancelledWritesNothing()
{
    startWindow(testsupport::fixturePeople());
    // Cancelled in the export dialog, so not even the file dialog is asked for.
    answerExport(nullptr);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QVERIFY(m_fixture->prompts.records().isEmpty());
    answerExport([](TKXExportF &) {});
    // The second round confirms the export dialog and cancels the file dialog instead. No message
    // may follow it.
    m_fixture->prompts.answerPath(std::nullopt);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    QCOMPARE(m_fixture->prompts.records().size(), 1); // only the file dialog
    QVERIFY(QDir(m_fixture->root.filePath(u"documents"_s)).entryList(QDir::Files).isEmpty());
}

void TestOutputDialogs::exportFailureShowsAnError()
{
    startWindow(testsupport::fixturePeople());
    answerExport([](TKXExportF &) {});
    // The folder does not exist and the export does not create it, so writing fails.
    m_fixture->prompts.answerPath(m_fixture->root.filePath(u"missing/folder/liste.csv"_s));
    m_fixture->prompts.answer(platform::PromptAnswer::Ok);
    m_window->findChild<QAction *>(u"miExport1"_s)->trigger();
    const QList<platform::Message> messages = m_fixture->prompts.messages();
    QCOMPARE(messages.size(), 1);
    // The failure is reported to the user as a message. cleanup still expects errors() to be empty
    // afterwards, so this message must not be listed there.
    QCOMPARE(messages[0].kind, platform::PromptKind::Error);
    QVERIFY(messages[0].text.startsWith(u"Die Exportdatei konnte nicht geschrieben werden."_s));
}

void TestOutputDialogs::printDialogPresetsAndGroups()
{
    startWindow(testsupport::fixturePeople());
    QVERIFY(m_window->findChild<QAction *>(u"miDruckenGL"_s)->isEnabled());
    // The dialog exists from the start and is not shown here. click works on hidden buttons, as
    // long as they are enabled.
    TKXPrintF &dialog = printDialog();
    QCOMPARE(dialog.windowTitle(), u" Listendruck"_s);
    // The fixture's day is 13.12.2026, as the printed date below shows. The items count up from
    // that year: item 0 is 2026 and item 2 is 2028.
    QCOMPARE(dialog.RGJahresauswahl->itemText(0), u"2026"_s);
    QCOMPARE(dialog.RGJahresauswahl->itemText(2), u"2028"_s);
    QCOMPARE(dialog.RGListenart->itemIndex(), 0);
    // Year and data selection concern the birthday list alone, so they are disabled while the
    // address list is chosen.
    QVERIFY(!dialog.RGJahresauswahl->isEnabled());
    QVERIFY(!dialog.RGDatenauswahl->isEnabled());
    QCOMPARE(dialog.SpinEdit1->value(), 1);
    QVERIFY(dialog.CBVorschau->isChecked());
    dialog.RGListenart->findChild<QAbstractButton *>(u"RGListenartItem1"_s)->click();
    QVERIFY(dialog.RGJahresauswahl->isEnabled());
    QVERIFY(dialog.RGDatenauswahl->isEnabled());
    dialog.BBPrint->click();
    QCOMPARE(m_output.calls.size(), 1u);
    // The preview box is checked by default, so the button leads to the preview and not to the
    // printer.
    QVERIFY(m_output.calls[0].preview);
    QCOMPARE(m_output.calls[0].layout.title, u" Termello Rix - Geburtstagsliste"_s);
    QCOMPARE(textsNamed(m_output.calls[0].layout, u"QRSysDate"_s), QStringList{u"13.12.2026"_s});
}

void TestOutputDialogs::printBirthdayListOfNextYearOnA5()
{
    startWindow(testsupport::fixturePeople());
    TKXPrintF &dialog = printDialog();
    // Has to be the first click: the year and data groups are disabled until the birthday list is
    // chosen, and a click on a disabled button does nothing.
    dialog.RGListenart->findChild<QAbstractButton *>(u"RGListenartItem1"_s)->click();
    dialog.RGJahresauswahl->findChild<QAbstractButton *>(u"RGJahresauswahlItem1"_s)->click();
    dialog.RGDatenauswahl->findChild<QAbstractButton *>(u"RGDatenauswahlItem1"_s)->click();
    dialog.CBFormat->setCurrentIndex(1);
    dialog.BBPrint->click();
    const AppState &state = m_window->state();
    // Item 1 is the start year plus one, 2026 + 1. The choice is kept in the application state,
    // not just in the dialog.
    QCOMPARE(state.gPrintYear, 2027);
    QCOMPARE(state.gListPos.ListPosWidth, 210);
    QCOMPARE(state.gListPos.ListPosHeight, 148);
    const report::Layout &layout = m_output.calls.at(0).layout;
    QCOMPARE(layout.page.height, 148.0);
    QCOMPARE(textsNamed(layout, u"QRLJahr"_s), QStringList{u"2027"_s});
    // All five records, including Abel, who has no birthday.
    QCOMPARE(textsNamed(layout, u"QRSysCount"_s).last(), u"5"_s);
    // The year items stay those of the start.
    QCOMPARE(dialog.RGJahresauswahl->itemText(0), u"2026"_s);
}

void TestOutputDialogs::printAtOnceWithCopies()
{
    startWindow(testsupport::fixturePeople());
    TKXPrintF &dialog = printDialog();
    // Without the preview the same button goes straight to print, and the chosen number of copies
    // is passed along.
    dialog.CBVorschau->setChecked(false);
    dialog.SpinEdit1->setValue(3);
    dialog.BBPrint->click();
    QCOMPARE(m_output.calls.size(), 1u);
    QVERIFY(!m_output.calls[0].preview);
    QCOMPARE(m_output.calls[0].copies, 3);
    QCOMPARE(m_output.calls[0].layout.title, u" Termello Rix - Adressenliste"_s);
    QCOMPARE(textsNamed(m_output.calls[0].layout, u"QRLabel9"_s),
             QStringList{u"Datensätze, sortiert nach Namen"_s});
    // The unchecked box is stored with the other list settings.
    QVERIFY(!m_window->state().gListPos.ListPosVorschau);
}

void TestOutputDialogs::fontDialog()
{
    startWindow(testsupport::fixturePeople());
    TKXPrintF &dialog = printDialog();
    // No font stands for a cancelled font dialog, which must leave the size at 10.
    m_fixture->prompts.answerFont(std::nullopt);
    dialog.BitBtn3->click();
    QCOMPARE(m_window->state().gListPos.ListPosFontSize, 10);
    QFont chosen(u"Liberation Serif"_s, 11);
    chosen.setItalic(true);
    m_fixture->prompts.answerFont(chosen);
    dialog.BitBtn3->click();
    const TListPos &pos = m_window->state().gListPos;
    // Record 0 is the cancelled dialog; it was opened with the current size as its preset.
    QCOMPARE(m_fixture->prompts.records().at(0).font.pointSize(), 10);
    QCOMPARE(pos.ListPosFontName, u"Liberation Serif"_s);
    QCOMPARE(pos.ListPosFontSize, 11);
    QCOMPARE(pos.ListPosFontStyle, ExtrWork::FontStyles(ExtrWork::FontStyle::Italic));
}

void TestOutputDialogs::escapeClosesThePrintDialog()
{
    startWindow(testsupport::fixturePeople());
    TKXPrintF &dialog = printDialog();
    // Shown this time, because the key press needs a window that is on screen. Escape must close
    // it without sending anything to the output.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_output.calls.empty());
}

QTEST_MAIN(TestOutputDialogs)
#include "tst_output_dialogs.moc"
