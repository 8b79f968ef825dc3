/*
 * Drives backup, restore and the database manager through the real main window and checks the
 * files and the window's state afterwards. A test builds a MainWindowFixture, writes an address
 * table, starts the window, and then arranges its replies before it triggers a menu action:
 * whenShown supplies the clicks inside the dialog, and the fake prompts hold the answers to the
 * message boxes. Because trigger() calls the connected code directly, the assertions can follow on
 * the next line. Where files are copied, a FakeFileOperation is put into the services before
 * start() hands these to the window.
 */
#include "MainWindowFixture.h"
#include "admin/AdminFixture.h"
#include "admin/BackupForm.h"
#include "admin/DBChangeForm.h"
#include "admin/DirectoryList.h"
#include "admin/FileList.h"
#include "admin/FolderSide.h"
#include "dataset/TableDataSet.h"
#include "platform/FakeFileOperation.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::PromptAnswer;

// The database manager, backup and restore started from the main window's menu, with the
// window's own address data behind them.
class TestDatabaseAdmin : public QObject {
    Q_OBJECT

    // Restores every backup file of folder through the menu item, answering Yes throughout.
    static void restoreThroughTheMenu(TTMFRIX &w, MainWindowFixture &f, const QString &folder,
                                      int replaceQuestions)
    {
        // The callback is registered before the trigger below, as the dialog appears during that
        // call. A QVERIFY that fails in it returns from the lambda alone, so the buttons stay
        // unclicked while the outer test runs on.
        admintest::whenShown<TBackupF>([folder](TBackupF &dialog) {
            QVERIFY(dialog.source().showFolder(folder));
            dialog.findChild<QPushButton *>(u"BitBtnAll"_s)->click();
            dialog.findChild<QPushButton *>(u"BitBtnOK"_s)->click();
        });
        // The loop runs once more than replaceQuestions: 0 queues one Yes for the confirmation, 1
        // queues a second Yes for one file that exists already.
        for (int i = 0; i <= replaceQuestions; ++i)
            f.prompts.answer(PromptAnswer::Yes);
        f.prompts.answer(PromptAnswer::Ok); // the outcome
        w.findChild<QAction *>(u"miRestore"_s)->trigger();
    }

private slots:
    void theMenuItemsAreEnabled()
    {
        // The fixture is declared before the window because locals die in reverse order, so the
        // window is gone before the fakes and the temporary folder it works with.
        MainWindowFixture f;
        f.createAddressTable({{u"Alt"_s, u"A"_s, QDate(1980, 5, 1)}});
        auto w = f.start();
        w->show();
        for (const QString &name : {u"miBackup"_s, u"miRestore"_s, u"Datenbankverwalten1"_s})
            QVERIFY2(w->findChild<QAction *>(name)->isEnabled(), qPrintable(name));
    }

    void aBackupWhileTheWindowHasTheTableOpen()
    {
        MainWindowFixture f;
        // Lives between the fixture and the window: it needs the fixture's prompts, and the window
        // must be destroyed before it.
        platform::FakeFileOperation files(f.prompts);
        f.services.fileOperation = &files;
        f.createAddressTable(
            {{u"Eins"_s, u"E"_s, QDate(1970, 3, 4)}, {u"Zwei"_s, u"Z"_s, QDate(1971, 3, 4)}});
        // Native separators matter here, since the path is later compared as text with the one the
        // window remembers.
        const QString backup = QDir::toNativeSeparators(f.root.filePath(u"sicherung"_s));
        QDir().mkpath(backup);
        auto w = f.start();
        w->show();
        admintest::whenShown<TBackupF>([backup](TBackupF &dialog) {
            QVERIFY(dialog.target().showFolder(backup));
            dialog.findChild<QPushButton *>(u"BitBtnOK"_s)->click();
        });
        f.prompts.answer(PromptAnswer::Yes); // the confirmation
        f.prompts.answer(PromptAnswer::Ok);  // the outcome
        w->findChild<QAction *>(u"miBackup"_s)->trigger();
        QVERIFY2(f.prompts.errors().isEmpty(), qPrintable(f.prompts.errors().join(u'\n')));
        QCOMPARE(f.prompts.messages().last().text, u"Die Datensicherung wurde erfogreich durchgeführt."_s);
        QCOMPARE(admintest::surnames(backup), (QStringList{u"Eins"_s, u"Zwei"_s}));
        // The remembered path ends with a separator although the folder was chosen without one.
        QCOMPARE(w->state().gBackupRestore.BackupPath, backup + QDir::separator());
        QVERIFY(w->findChild<dataset::TableDataSet *>(u"TMain"_s)->isActive());
    }

    void aRestoredOldTableGetsTheNewColumns()
    {
        MainWindowFixture f;
        platform::FakeFileOperation files(f.prompts);
        f.services.fileOperation = &files;
        f.createAddressTable({{u"Neu"_s, u"N"_s, QDate(1990, 1, 2)}});
        // a backup of the layout before Mobil, PFax and Bemerk existed
        const QString backup = f.root.filePath(u"backup"_s);
        QDir().mkpath(backup);
        std::vector<engine::FieldDef> oldLayout = tools::kxAdressenFields();
        // Cuts the list to the fields with indexes below ColMobil, so the table made from it lacks
        // that column and those after it.
        oldLayout.resize(tools::ColMobil);
        engine::Table::create(tools::kxAdressenPath(backup), oldLayout, tools::kxAdressenKeyFieldCount);
        {
            // The inner block ends this handle's life before the window starts and the restore
            // reads the file. The record has just as many slots as the shortened layout; apart
            // from the surname they stay blank.
            auto old = engine::Table::open(tools::kxAdressenPath(backup));
            engine::Record r(oldLayout.size());
            r[tools::ColNachname] = u"Alt"_s;
            old->insert(r);
        }
        auto w = f.start();
        w->show();
        // One replace question is expected, because the data folder already holds a KXAdressen.db
        // of its own.
        restoreThroughTheMenu(*w, f, backup, 1);
        QVERIFY2(f.prompts.errors().isEmpty(), qPrintable(f.prompts.errors().join(u'\n')));
        QCOMPARE(f.prompts.messages().last().text,
                 u"Die Datenwiederherstellung wurde erfolgreich durchgeführt."_s);
        auto table = engine::Table::open(tools::kxAdressenPath(f.dataFolder()));
        // The file on disk is opened again, apart from the window's data set, to show that the
        // restored table itself was widened to the full column count.
        QCOMPARE(int(table->fields().size()), int(tools::KXColumnCount));
        auto *tmain = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        QVERIFY(tmain->isActive());
        // One record named "Alt" means the restore replaced the table; a merge would have kept
        // "Neu" and given two.
        QCOMPARE(tmain->recordCount(), 1);
        QCOMPARE(tmain->fieldByName(u"Nachname"_s).displayText(), u"Alt"_s);
    }

    void theReferenceTablesAreCopiedAndTheAddressTableStillOpens_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("fields") << u"fields"_s;
        QTest::newRow("db") << u"db"_s;
        QTest::newRow("encrypt") << u"encrypt"_s;
    }

    void theReferenceTablesAreCopiedAndTheAddressTableStillOpens()
    {
        QFETCH(QString, folder);
        // The macro has to expand to a string literal, since it is joined to the next literal at
        // compile time.
        const QString samples = QStringLiteral(TERMELLO_SAMPLES_DIR "/paradoxdriver/") + folder;
        if (!QDir(samples).exists())
            QSKIP("sample tables not present");
        MainWindowFixture f;
        platform::FakeFileOperation files(f.prompts);
        f.services.fileOperation = &files;
        f.createAddressTable(
            {{u"Eins"_s, u"E"_s, QDate(1970, 3, 4)}, {u"Zwei"_s, u"Z"_s, QDate(1971, 3, 4)}});
        auto w = f.start();
        w->show();
        // No replace question is queued: the two addresses counted at the end are still those of
        // the fixture's own table.
        restoreThroughTheMenu(*w, f, samples, 0);
        QVERIFY2(f.prompts.errors().isEmpty(), qPrintable(f.prompts.errors().join(u'\n')));
        QCOMPARE(f.prompts.messages().last().text,
                 u"Die Datenwiederherstellung wurde erfolgreich durchgeführt."_s);
        const QStringList restored =
            engine::FileSetCopy::matchingFiles(samples, QString::fromUtf16(engine::kBackupFileMask));
        // Without this check an empty match would let the loop below pass without comparing a
        // single file.
        QVERIFY(!restored.isEmpty());
        for (const QString &file : restored) {
            const QString copy = QDir(f.dataFolder()).filePath(QFileInfo(file).fileName());
            QVERIFY2(admintest::folderContents(f.dataFolder()).contains(QFileInfo(file).fileName()),
                     qPrintable(copy));
        }
        auto *tmain = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        QVERIFY(tmain->isActive());
        QCOMPARE(tmain->recordCount(), 2);
    }

    void theManagerCopiesAndTheWindowFollows()
    {
        MainWindowFixture f;
        platform::FakeFileOperation files(f.prompts);
        f.services.fileOperation = &files;
        f.createAddressTable({{u"Alt"_s, u"A"_s, QDate(1980, 5, 1)}});
        const QString target = QDir::toNativeSeparators(f.root.filePath(u"neu"_s));
        QDir().mkpath(target);
        auto w = f.start();
        w->show();
        // The folder must be chosen before the copy button is clicked, and OK comes last to close
        // the dialog with the new folder.
        admintest::whenShown<TDBChangeF>([target](TDBChangeF &dialog) {
            QVERIFY(dialog.target().dirList->setDirectory(target));
            dialog.findChild<QPushButton *>(u"BBDBCopy"_s)->click();
            dialog.findChild<QPushButton *>(u"BBOk"_s)->click();
        });
        f.prompts.answer(PromptAnswer::Ok); // the success message
        w->findChild<QAction *>(u"Datenbankverwalten1"_s)->trigger();
        QVERIFY2(f.prompts.errors().isEmpty(), qPrintable(f.prompts.errors().join(u'\n')));
        QCOMPARE(w->state().gDBPath, target);
        QCOMPARE(w->windowTitle(), TTMFRIX::productCaption() + u"  - "_s + target);
        auto *tmain = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        QVERIFY(tmain->isActive());
        QCOMPARE(tmain->recordCount(), 1);
        // The window works on the copy now.
        tmain->edit();
        tmain->fieldByName(u"Nachname"_s).setValue(u"Kopie"_s);
        // This post comes from code, not from a button, so the window asks whether to save.
        f.prompts.answer(PromptAnswer::Yes); // save the change
        tmain->post();
        // Reading both folders tells the tables apart: the edit reached the copy, and the original
        // still says "Alt".
        QCOMPARE(admintest::surnames(target), QStringList{u"Kopie"_s});
        QCOMPARE(admintest::surnames(f.dataFolder()), QStringList{u"Alt"_s});
    }
};

// Supplies main() with the application object and runs the private slots. The moc include after it
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDatabaseAdmin)
#include "tst_database_admin.moc"
