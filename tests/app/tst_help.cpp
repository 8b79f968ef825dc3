/*
 * Asks for help in the ways a user can, by F1, help buttons, menu items and the toolbar, and
 * compares the page then shown with the topic table. init() gives each test a fresh fixture and
 * hands the help viewer to the services before a window is started. Modal dialogs block the
 * command that opens them, so onNextDialog() has to be armed before the action is triggered. The
 * page is read while the dialog is still open and compared after it has closed.
 */
#include "admin/DBSetupForm.h"
#include "app/HintStyle.h"
#include "app/MainWindowFixture.h"
#include "app/TTMFRIX.h"
#include "options/HelpFixture.h"
#include "options/HelpTopics.h"
#include "options/InfoForm.h"
#include "options/LinkLabel.h"
#include "platform/HelpWindow.h"
#include "state/Hints.h"

#include <QAction>
#include <QDialog>
#include <QHelpIndexWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs act on the next modal dialog as soon as it is shown.
void onNextDialog(std::function<void(QDialog &)> act)
{
    // Polls every 10 ms, because the caller is stuck in the dialog's own event loop until it
    // closes. Whatever act captures by reference must stay alive until the dialog has appeared.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A dialog can already be the active modal widget before it is visible, so the timer waits
        // for both.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before act runs, since act may process events itself and a further tick would
        // run it a second time.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

// F1 in the dialog, or a click on its help button (named by how).
void askForHelp(QDialog &dialog, const QString &how)
{
    if (how == u"F1"_s) {
        // The key goes to the control with the focus, as a real key press would, and to the dialog
        // itself only if none has it.
        QWidget *focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(focused, Qt::Key_F1);
        return;
    }
    auto *button = dialog.findChild<QPushButton *>(how);
    QVERIFY2(button, qPrintable(how));
    button->click();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    // The style holds for the whole application, so it is set once. f1OnAMenuItemOpensItsPage()
    // depends on it to make greyed menu items active.
    void initTestCase() { QApplication::setStyle(new HintStyle); }
    void init();
    void cleanup();

    void helpInEachDialogOpensItsPage_data();
    void helpInEachDialogOpensItsPage();
    void f1OnAMenuItemOpensItsPage_data();
    void f1OnAMenuItemOpensItsPage();
    void aWindowWithAHelpTopicAnswersF1_data();
    void aWindowWithAHelpTopicAnswersF1();
    void theHelpCommands_data();
    void theHelpCommands();
    void f1InTheMainWindowOpensTheContents();
    void theOlderHelpHasNoContents();
    void closingTheProgramClosesTheHelp();
    void theInfoCommandShowsTheDialog();

private:
    [[nodiscard]] std::unique_ptr<TTMFRIX> startWindow();
    [[nodiscard]] QString pageShown() const;
    // Can be null, which pageShown() treats as no page being shown. It needs a live m_help, so it
    // works only between init() and cleanup().
    [[nodiscard]] platform::HelpWindow *helpWindow() const { return m_help->viewer->window(); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<HelpFixture> m_help;
};

void TestHelp::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_help = std::make_unique<HelpFixture>();
    // The services hold a bare pointer while m_help keeps the ownership, so the viewer must
    // outlive every window started with it.
    m_fixture->services.helpViewer = m_help->viewer.get();
    m_fixture->createAddressTable({{u"Berger"_s, u"Anna"_s, QDate(1970, 12, 13), u"anna@beispiel.de"_s}});
}

void TestHelp::cleanup()
{
    // The window is a local of the test function and is already destroyed when this runs, so the
    // viewer can go before the fixture.
    m_help.reset();
    m_fixture.reset();
}

std::unique_ptr<TTMFRIX> TestHelp::startWindow()
{
    auto w = m_fixture->start();
    w->show();
    // QVERIFY contains a plain return, which does not compile in a function that returns a value.
    // The lambda gives it a void function to leave; after a failure the window is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    // Drops what was recorded during the start, so that a test sees only the prompts it causes
    // itself.
    m_fixture->prompts.clear();
    return w;
}

// The page shown in the help window, as the topic table names it; empty without help window.
QString TestHelp::pageShown() const
{
    if (!helpWindow() || !helpWindow()->isVisible())
        return {};
    const QUrl url = helpWindow()->currentPage();
    // Cuts off the leading /doc/, five characters: /doc/vorausschau.html with the fragment eingabe
    // gives vorausschau.html#eingabe, the form helpPage() returns.
    QString page = url.path().mid(QStringLiteral("/doc/").size());
    if (url.hasFragment())
        page += u'#' + url.fragment();
    return page;
}

void TestHelp::helpInEachDialogOpensItsPage_data()
{
    // An empty command stands for the data folder dialog, which comes up during the start and not
    // from a menu. The column how is either F1 or the object name of a help button.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("topic");
    QTest::newRow("data folder, F1") << QString() << u"F1"_s << 185;
    QTest::newRow("data folder, button") << QString() << u"BBHelp"_s << 185;
    QTest::newRow("database manager, F1") << u"Datenbankverwalten1"_s << u"F1"_s << 180;
    QTest::newRow("database manager, button") << u"Datenbankverwalten1"_s << u"BBHelp"_s << 180;
    QTest::newRow("backup, F1") << u"miBackup"_s << u"F1"_s << 160;
    // In the backup and restore dialogs the button leads to another topic than F1, 139 instead of
    // 160, so both ways need a row of their own.
    QTest::newRow("backup, button") << u"miBackup"_s << u"BitBtnHelp"_s << 139;
    QTest::newRow("restore, F1") << u"miRestore"_s << u"F1"_s << 160;
    QTest::newRow("restore, button") << u"miRestore"_s << u"BitBtnHelp"_s << 139;
    QTest::newRow("list printing, F1") << u"miDruckenGL"_s << u"F1"_s << 155;
    QTest::newRow("list printing, button") << u"miDruckenGL"_s << u"BBHelp"_s << 155;
    QTest::newRow("export, F1") << u"miExport1"_s << u"F1"_s << 156;
    QTest::newRow("export, button") << u"miExport1"_s << u"BitBtnHelp"_s << 156;
    QTest::newRow("info, F1") << u"miInfo2"_s << u"F1"_s << 100;
}

void TestHelp::helpInEachDialogOpensItsPage()
{
    QFETCH(QString, command);
    QFETCH(QString, how);
    QFETCH(int, topic);
    std::unique_ptr<TTMFRIX> w;
    // Filled while the dialog is open. If act never runs it stays empty and the comparison at the
    // end fails.
    QString shownWhileOpen;
    const auto act = [&](QDialog &dialog) {
        askForHelp(dialog, how);
        shownWhileOpen = pageShown();
        QVERIFY(dialog.isVisible()); // the dialog stays open
        // Ends the dialog's event loop, without which trigger() would not return.
        dialog.reject();
    };
    if (command.isEmpty()) {
        // With no folder stored, the start has to ask for one.
        m_fixture->storeDataFolder(QString());
        // This hook gets the dialog directly, so it is shown and handled on the spot and no timer
        // is needed.
        m_fixture->services.runDataFolderDialog = [&](TDBSetupF &dialog) {
            dialog.show();
            act(dialog);
        };
        w = m_fixture->start();
        // act rejects the folder dialog, and the start counts as cancelled.
        QVERIFY(w->startupCancelled());
    } else {
        w = startWindow();
        // Has to come before trigger(), which returns only after the dialog is closed.
        onNextDialog(act);
        auto *action = w->findChild<QAction *>(command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    QCOMPARE(shownWhileOpen, options::helpPage(topic));
}

void TestHelp::f1OnAMenuItemOpensItsPage_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("context");
    const auto row = [](const char *item, int context) {
        // The object name also serves as the row name, so a failure names the menu item.
        QTest::newRow(item) << QString::fromLatin1(item) << context;
    };
    row("miEMailsenden1", 108);
    row("miInhalt1", 109);
    row("miBeenden1", 111);
    row("Hilfeindex1", 112);
    row("miOberflaeche", 125);
    row("miVorausschau", 127);
    row("miAusblenden1", 128);
    row("miProgrammparameter", 130);
    row("miSuchlaufstarten1", 132);
    row("miBackup", 137);
    row("miRestore", 138);
    row("miFirst", 140);
    row("miPost", 140);
    row("miUndo", 141);
    row("miCut", 142);
    row("miCopy", 143);
    row("miPaste", 144);
    row("miClear", 145);
    row("miAllesmarkieren1", 146);
    // The submenu and the two items below it share context 151, so F1 gives the same page on
    // either level.
    row("miSortierreihenfolge1", 151);
    row("miNachname1", 151);
    row("miJahresbezogen1", 151);
    row("miDruckenGL", 152);
    row("miExport1", 154);
    row("miImport1", 190);
    row("miImportUndo", 191);
    row("miVCardExport", 192);
    row("miKalender", 193);
    row("Datenbankverwalten1", 175);
    row("miAutostart", 211);
    row("miBenachrichtigungen", 212);
}

void TestHelp::f1OnAMenuItemOpensItsPage()
{
    QFETCH(QString, item);
    QFETCH(int, context);
    auto w = startWindow();
    w->findChild<QAction *>(u"miDatenverwaltung"_s)->trigger(); // the sort items need the data page
    QAction *action = nullptr;
    QMenu *menu = nullptr;
    // A submenu is found as a QMenu and is represented in its parent menu by its menuAction(). A
    // plain item is found as a QAction whose parent object is the menu it sits in.
    if (auto *submenu = w->findChild<QMenu *>(item)) {
        action = submenu->menuAction();
        menu = qobject_cast<QMenu *>(submenu->parentWidget());
    } else {
        action = w->findChild<QAction *>(item);
        QVERIFY(action);
        menu = qobject_cast<QMenu *>(action->parent());
    }
    QVERIFY(menu);
    // For a submenu the context may be set on the menu instead of on its action, so a 0 on the
    // action falls back to the menu.
    QCOMPARE(helpContext(action) ? helpContext(action) : helpContext(action->menu()), context);
    // popup() returns at once, unlike exec(), so the test can go on to send the key.
    menu->popup(w->mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(menu->isVisible());
    menu->setActiveAction(action); // greyed items too, as the program's style allows
    QCOMPARE(menu->activeAction(), action);
    QTest::keyClick(menu, Qt::Key_F1);
    QCOMPARE(pageShown(), options::helpPage(context));
    // F1 also closes the menu it was pressed in.
    QVERIFY(!menu->isVisible());
}

void TestHelp::aWindowWithAHelpTopicAnswersF1_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("page");
    // The field's own context 127 wins and leads to the section eingabe. The button has none, so
    // the dialog's topic 126 applies and opens the page without a section.
    QTest::newRow("input field with its own context") << u"EditValue"_s << u"vorausschau.html#eingabe"_s;
    QTest::newRow("button without a context") << u"BitBtn1"_s << u"vorausschau.html"_s;
}

// A dialog that leaves F1 to the program carries its topic as "helpTopic"; its controls may
// carry contexts of their own.
void TestHelp::aWindowWithAHelpTopicAnswersF1()
{
    QFETCH(QString, focus);
    QFETCH(QString, page);
    auto w = startWindow();
    // A stack object with a parent must be destroyed before that parent deletes its children.
    // Declared after w, the dialog goes first.
    QDialog dialog(w.get());
    dialog.setProperty("helpTopic", 126);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(u"EditValue"_s);
    setHelpContext(edit, 127);
    auto *button = new QPushButton(u"&OK"_s, &dialog);
    button->setObjectName(u"BitBtn1"_s);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.findChild<QWidget *>(focus), Qt::Key_F1);
    QCOMPARE(pageShown(), page);
    QVERIFY(dialog.isVisible());
}

void TestHelp::theHelpCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("tab");
    QTest::newRow("miInhalt1") << u"miInhalt1"_s << u"&Inhalt"_s;
    QTest::newRow("Hilfeindex1") << u"Hilfeindex1"_s << u"I&ndex"_s;
    QTest::newRow("TBHelp") << u"TBHelp"_s << u"I&ndex"_s;
    // An empty command means a key press sent to the window while no control has the focus.
    QTest::newRow("a key with no control focused") << QString() << u"I&ndex"_s;
}

void TestHelp::theHelpCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, tab);
    auto w = startWindow();
    if (command.isEmpty()) {
        QApplication::setActiveWindow(w.get());
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // Makes sure the key below really meets a window without a focused control; otherwise the
        // row would test something else.
        QVERIFY(!QApplication::focusWidget());
        QTest::keyClick(w.get(), Qt::Key_X);
    } else if (auto *button = w->findChild<QToolButton *>(command)) {
        // Only TBHelp is a tool button; the other named commands are found as actions.
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), u"Hilfe"_s);
        button->click();
    } else {
        auto *action = w->findChild<QAction *>(command);
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    QVERIFY(helpWindow());
    QVERIFY(helpWindow()->isVisible());
    auto *tabs = helpWindow()->findChild<QTabWidget *>(u"HelpTabs"_s);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), tab);
    // The commands differ in the tab they bring to the front, but the page beside it is the
    // contents page each time.
    QCOMPARE(pageShown(), options::helpContentsPage());
}

void TestHelp::f1InTheMainWindowOpensTheContents()
{
    auto w = startWindow();
    QApplication::setActiveWindow(w.get());
    // Without an active window there may be no focus widget to send the key to.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_F1);
    QVERIFY(helpWindow());
    auto *tabs = helpWindow()->findChild<QTabWidget *>(u"HelpTabs"_s);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), u"&Inhalt"_s);
}

void TestHelp::theOlderHelpHasNoContents()
{
    // Version and viewer are read at the start, so both are replaced before it. The fixture's own
    // help records the calls it gets instead of opening a window.
    m_fixture->services.windowsVersion = platform::WindowsVersion{5, 1};
    m_fixture->services.helpViewer = &m_fixture->help;
    auto w = startWindow();
    QCOMPARE(w->help().helpFile(), m_fixture->services.programFolder + u"Termello.hlp"_s);
    QVERIFY(!w->help().htmlHelp());
    w->findChild<QAction *>(u"miInhalt1"_s)->trigger();
    // With the .hlp file the contents command asks for the index.
    QCOMPARE(m_fixture->help.calls(), QStringList{u"index"_s});
}

void TestHelp::closingTheProgramClosesTheHelp()
{
    auto w = startWindow();
    QCOMPARE(w->help().helpFile(), m_fixture->services.programFolder + u"Termello.chm"_s);
    w->findChild<QAction *>(u"Hilfeindex1"_s)->trigger();
    QVERIFY(helpWindow()->isVisible());
    // The spy must exist before close(), or the signal would be missed.
    QSignalSpy closed(w.get(), &TTMFRIX::closed);
    QVERIFY(w->close());
    QCOMPARE(closed.size(), 1);
    // The help window is hidden and not destroyed, because m_help still owns the viewer.
    QVERIFY(!helpWindow()->isVisible());
}

void TestHelp::theInfoCommandShowsTheDialog()
{
    auto w = startWindow();
    QString caption;
    onNextDialog([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        QVERIFY(qobject_cast<TInfoF *>(&dialog));
        QCOMPARE(dialog.parentWidget(), w.get());
        // Escape closes the dialog, which lets trigger() return.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    auto *info = w->findChild<QAction *>(u"miInfo2"_s);
    QVERIFY(info->isEnabled());
    info->trigger();
    QCOMPARE(caption, u" Info zu Termello"_s);
    // The release may wait for the event loop, so the check is repeated for a while instead of
    // made once.
    QTRY_VERIFY(!w->findChild<TInfoF *>()); // released when closed
    // A link of the dialog goes to the program's shell.
    onNextDialog([&](QDialog &dialog) {
        // A click on the link leaves the dialog open, so it is closed explicitly.
        QTest::mouseClick(static_cast<TInfoF &>(dialog).Label4, Qt::LeftButton);
        dialog.close();
    });
    info->trigger();
    QCOMPARE(m_fixture->shell.openedUrls().size(), 1);
    QCOMPARE(m_fixture->shell.openedUrls().constFirst().scheme(), u"mailto"_s);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
