/*
 * Runs miBackupClick and miRestoreClick against address tables in temporary folders, with the main
 * window, prompts and file operation replaced by HostFake. A test first schedules a driver with
 * whenShown and queues the prompt answers, then calls the command, which shows TBackupF; the
 * driver runs while that dialog is open. What happened is then read from the prompt texts, the
 * host's call log, the copy requests and the folders themselves. init builds a fresh home, root
 * folder and fake before each test or data row, and cleanup fails the test if queued answers are
 * left over.
 */
#include "admin/AdminFixture.h"
#include "admin/BackupForm.h"
#include "admin/BackupRestore.h"
#include "admin/DirectoryList.h"
#include "admin/DriveBox.h"
#include "admin/FileList.h"
#include "admin/FolderSide.h"
#include "admin/HostFake.h"
#include "admin/TempHome.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace admintest;
using platform::PromptAnswer;
using platform::PromptKind;

// Lets PromptKind be stored in a QVariant, which the "kind" column of backupOutcomeMessages_data
// and its QFETCH rely on. It has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(platform::PromptKind)

// The backup and restore dialog and the two menu commands, on real folders.
class TestBackupForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    // Parent of the table folder, the backup folder and the extra folders some tests add; deleting
    // it removes them.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<HostFake> m_fake;

    // Native separators matter here because the results are compared as strings with the dialog's
    // directories and with paths inside message texts.
    [[nodiscard]] QString path(const QString &name) const
    {
        return QDir::toNativeSeparators(m_root->filePath(name));
    }
    [[nodiscard]] QString data() const { return path(QStringLiteral("data")); }
    [[nodiscard]] QString stick() const { return path(QStringLiteral("stick")); }

    // Looks the button up by its Qt object name, so renaming a button in the dialog breaks these
    // tests at run time, not at compile time.
    static QPushButton *button(QWidget &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Backs up with the dialog: target folder, Yes to the confirmation.
    void backUpTo(const QString &folder, std::initializer_list<PromptAnswer> later = {})
    {
        // Scheduled before the command because miBackupClick does not return until the dialog is
        // closed. No file is selected here, since a backup starts with its files preselected.
        whenShown<TBackupF>([folder](TBackupF &dialog) {
            QVERIFY(dialog.target().showFolder(folder));
            button(dialog, "BitBtnOK")->click();
        });
        // Answers are used in the order queued: the confirmation comes first, then whatever later
        // holds, such as a replace question and the outcome message.
        m_fake->prompts.answer(PromptAnswer::Yes);
        for (PromptAnswer a : later)
            m_fake->prompts.answer(a);
        admin::miBackupClick(m_fake->state, m_fake->host());
    }

    // Restores every file of folder with the dialog.
    void restoreFrom(const QString &folder, std::initializer_list<PromptAnswer> later = {})
    {
        // Unlike a backup, a restore needs an explicit selection, so BitBtnAll is clicked before
        // BitBtnOK. With nothing selected, OK shows a message and leaves the dialog open.
        whenShown<TBackupF>([folder](TBackupF &dialog) {
            QVERIFY(dialog.source().showFolder(folder));
            button(dialog, "BitBtnAll")->click();
            button(dialog, "BitBtnOK")->click();
        });
        m_fake->prompts.answer(PromptAnswer::Yes);
        for (PromptAnswer a : later)
            m_fake->prompts.answer(a);
        admin::miRestoreClick(m_fake->state, m_fake->host());
    }

private slots:
    // The home folder is redirected first, so the objects made after it see the temporary one. The
    // standard start is a table of 15 addresses in data() and an empty stick().
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_root = std::make_unique<QTemporaryDir>();
        m_fake = std::make_unique<HostFake>();
        addressBook(data(), 15, 1);
        QDir().mkpath(stick());
        m_fake->state.gDBPath = data();
    }

    // Both checks cover each data row too. An answer queued for a message that did not appear is
    // still pending here and fails the test, so tests must queue exactly as many answers as there
    // are prompts.
    void cleanup()
    {
        QVERIFY2(m_fake->prompts.errors().isEmpty(), qPrintable(m_fake->prompts.errors().join(u'\n')));
        QCOMPARE(m_fake->prompts.pendingAnswers(), 0);
        m_fake.reset();
        m_root.reset();
        m_home.reset();
    }

    // The expected figures follow whole kilobytes plus one: 1023 / 1024 + 1 = 1, 1024 / 1024 + 1 =
    // 2, and 5 GB gives 5242880 + 1 = 5242881. The last row also catches sizes cut down to 32
    // bits.
    void requiredSpace_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("kilobytes");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("1");
        QTest::newRow("1023 bytes") << qint64(1023) << QStringLiteral("1");
        QTest::newRow("1024 bytes") << qint64(1024) << QStringLiteral("2");
        QTest::newRow("700 + 600 bytes") << qint64(1300) << QStringLiteral("2");
        QTest::newRow("past 4 GB") << qint64(5) * 1024 * 1024 * 1024 << QStringLiteral("5242881");
    }

    void requiredSpace()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, kilobytes);
        QCOMPARE(TBackupF::requiredSpaceCaption(QStringLiteral(" Termello Rix-Backup"), bytes),
                 QStringLiteral(" Termello Rix-Backup   (Erforderlicher Speicherplatz:  ") + kilobytes +
                     QStringLiteral(" KB)"));
    }

    // 700 + 600 = 1300 bytes, and 1300 / 1024 + 1 = 2 KB in the caption. The driver leaves the
    // dialog open, so whenShown rejects it; that is why no answers are queued and Confirmed must
    // be false afterwards.
    void theCaptionShowsTheSizeOfTheSelectedFiles()
    {
        const QString folder = path(QStringLiteral("two"));
        QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(QStringLiteral("a.db")), QByteArray(700, 'a'));
        writeFile(QDir(folder).filePath(QStringLiteral("b.px")), QByteArray(600, 'b'));
        m_fake->state.gDBPath = folder;
        whenShown<TBackupF>([](TBackupF &dialog) {
            QCOMPARE(dialog.source().fileList->selectedFileNames().size(), 2);
            QCOMPARE(dialog.SelectedSize(), qint64(1300));
            QCOMPARE(dialog.windowTitle(),
                     QStringLiteral(" Termello Rix-Backup   (Erforderlicher Speicherplatz:  2 KB)"));
        });
        admin::miBackupClick(m_fake->state, m_fake->host());
        QVERIFY(!m_fake->state.gBackupRestore.Confirmed);
    }

    // Notiz.txt is the counterexample: it lies in the folder but must not be selected. The three
    // KXAdressen files come from init. The controls on the source side must be disabled, which
    // fixes a backup's source to the folder in gDBPath.
    void aBackupPreselectsEveryFileOfTheMask()
    {
        for (const char *name : {"Termello.ini", "Lizenz.dat", "Pfad.env", "Regeln.val", "Notiz.txt"})
            writeFile(QDir(data()).filePath(QString::fromLatin1(name)), "x");
        whenShown<TBackupF>([this](TBackupF &dialog) {
            QCOMPARE(dialog.source().fileList->selectedFileNames(),
                     QStringList({QStringLiteral("KXAdressen.db"), QStringLiteral("KXAdressen.mb"),
                                  QStringLiteral("KXAdressen.px"), QStringLiteral("Lizenz.dat"),
                                  QStringLiteral("Pfad.env"), QStringLiteral("Regeln.val"),
                                  QStringLiteral("Termello.ini")}));
            QVERIFY(!dialog.source().dirList->isEnabled());
            QVERIFY(!dialog.source().drives->isEnabled());
            QVERIFY(!dialog.source().upButton->isEnabled());
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("LabelLi"))->text(),
                     QStringLiteral("Termello Rix - Datenbankverzeichnis:"));
            QCOMPARE(dialog.source().directory(), data());
        });
        admin::miBackupClick(m_fake->state, m_fake->host());
    }

    // Opens the dialog three times on the same state: rejected, completed, rejected again. The
    // first must start in the home folder that TempHome set, the third in the folder of the
    // completed backup.
    void theFirstBackupStartsAtHomeTheNextWhereTheLastWent()
    {
        whenShown<TBackupF>([](TBackupF &dialog) {
            QCOMPARE(dialog.target().directory(), QDir::toNativeSeparators(QDir::homePath()));
        });
        admin::miBackupClick(m_fake->state, m_fake->host());
        backUpTo(stick(), {PromptAnswer::Ok});
        // The remembered path carries a trailing separator, while directory() returns the same
        // folder without one.
        QCOMPARE(m_fake->state.gBackupRestore.BackupPath, stick() + QDir::separator());
        // With no result scripted, the fake file operation really copies, so the backup can be
        // opened and read as a table.
        QCOMPARE(surnames(stick()), surnames(data()));
        QCOMPARE(m_fake->texts().last(), QStringLiteral("Die Datensicherung wurde erfogreich durchgeführt."));
        // The log is not cleared between the dialogs, so this says that no other host routine ran
        // before the flush in the whole test.
        QCOMPARE(m_fake->calls.first(), QStringLiteral("flush"));
        whenShown<TBackupF>([this](TBackupF &dialog) { QCOMPARE(dialog.target().directory(), stick()); });
        admin::miBackupClick(m_fake->state, m_fake->host());
    }

    // Maps the result of the file operation to the message the command shows. In the last row the
    // empty message means that no outcome box appears, so its kind is not checked.
    void backupOutcomeMessages_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<PromptKind>("kind");
        QTest::newRow("0") << 0 << QStringLiteral("Die Datensicherung wurde erfogreich durchgeführt.")
                           << PromptKind::Information;
        QTest::newRow("7") << 7 << QStringLiteral("Termello Rix <140>: Datensicherung wurde abgebrochen.")
                           << PromptKind::Information;
        QTest::newRow("117") << 117
                             << QStringLiteral(
                                    "Termello Rix <150>: Der Datenträger ist voll oder "
                                    "schreibgeschützt.\rDatensicherung konnte nicht durchgeführt werden.")
                             << PromptKind::Error;
        QTest::newRow("300") << 300
                             << QStringLiteral(
                                    "Termello Rix <160>: Es ist ein Fehler aufgereten.\rDatensicherung "
                                    "konnte nicht durchgeführt werden.")
                             << PromptKind::Error;
        QTest::newRow("301") << 301 << QString() << PromptKind::Error;
    }

    void backupOutcomeMessages()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(PromptKind, kind);
        // Scripts the result of the next file operation, so the codes can be tested without
        // provoking the real conditions.
        m_fake->fileOperation.answer(result);
        // An Ok is queued only if a message is expected; with 301 it would stay pending and fail
        // cleanup.
        if (message.isEmpty())
            backUpTo(stick());
        else
            backUpTo(stick(), {PromptAnswer::Ok});
        const QStringList texts = m_fake->texts();
        // The two-argument form of arg replaces both markers in one pass, so a percent sign in the
        // first path cannot be taken for a marker.
        QCOMPARE(texts.first(), QStringLiteral("Die Datenbankdateien werden jetzt von\r\"%1\"\rnach\r\"%2\"\r"
                                               "gesichert.")
                                    .arg(data(), stick()));
        QCOMPARE(texts.mid(1), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(m_fake->prompts.messages().last().kind, kind);
        const platform::FileCopyRequest request = m_fake->fileOperation.requests().first();
        QCOMPARE(request.title, QStringLiteral("Datenbank - Sicherung"));
        QVERIFY(request.confirmReplace);
        // Checked for each row, so the target folder is remembered even when the backup was
        // cancelled or failed.
        QCOMPARE(m_fake->state.gBackupRestore.BackupPath, stick() + QDir::separator());
    }

    // Nothing is scripted here: a table of 500 addresses really is copied to a 64 KB medium that
    // already holds a backup of 3. The copy must fail and leave the older backup byte for byte as
    // it was, even though its replacement had been confirmed.
    void aBackupOntoAFullDiskGives150AndLeavesItAsItWas()
    {
        Tmpfs medium(QStringLiteral("size=64k"));
        if (!medium.mounted())
            QSKIP("needs root to mount a tmpfs");
        addressBook(data() + QStringLiteral("big"), 500, 2);
        m_fake->state.gDBPath = data() + QStringLiteral("big");
        addressBook(medium.path(), 3, 3); // an older, small backup
        const auto before = folderContents(medium.path());
        backUpTo(medium.path(), {PromptAnswer::Yes, PromptAnswer::Ok}); // replace the older backup
        QCOMPARE(m_fake->texts().last(),
                 QStringLiteral("Termello Rix <150>: Der Datenträger ist voll oder schreibgeschützt.\r"
                                "Datensicherung konnte nicht durchgeführt werden."));
        QCOMPARE(folderContents(medium.path()), before);
    }

    // stick() is empty, so BitBtnAll selects nothing and OK must keep the dialog open. The target
    // side is locked, the mirror image of a backup.
    void restoreFromAFolderWithoutBackupFiles()
    {
        whenShown<TBackupF>([this](TBackupF &dialog) {
            QVERIFY(dialog.source().showFolder(stick()));
            button(dialog, "BitBtnAll")->click();
            QVERIFY(dialog.source().fileList->selectedFileNames().isEmpty());
            button(dialog, "BitBtnOK")->click();
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.target().dirList->isEnabled());
            QVERIFY(!dialog.findChild<QToolButton *>(QStringLiteral("SPNewFolder"))->isEnabled());
        });
        // Queued before the command runs, so it is ready when the click on OK inside the driver
        // brings up the message.
        m_fake->prompts.answer(PromptAnswer::Ok);
        admin::miRestoreClick(m_fake->state, m_fake->host());
        QCOMPARE(m_fake->texts(),
                 QStringList{QStringLiteral("Es ist keine wiederherzustellende Datei ausgewählt")});
        // The sort index is dropped and the sort order applied again even if nothing is restored,
        // and the table is not closed.
        QCOMPARE(m_fake->calls,
                 QStringList({QStringLiteral("drop sort index"), QStringLiteral("apply sort order")}));
    }

    // Cancelling comes before the confirmation, so no answer is queued and no text may appear.
    // Comparing the bytes of the folder also catches a table that was rewritten with the same
    // addresses.
    void aRestoreCancelledInTheDialogTouchesNothing()
    {
        addressBook(stick(), 5, 4);
        const auto before = folderContents(data());
        whenShown<TBackupF>([this](TBackupF &dialog) {
            QVERIFY(dialog.source().showFolder(stick()));
            button(dialog, "BitBtnAll")->click();
            button(dialog, "BitBtnCancel")->click();
        });
        admin::miRestoreClick(m_fake->state, m_fake->host());
        QCOMPARE(folderContents(data()), before);
        QVERIFY(m_fake->texts().isEmpty());
        QCOMPARE(m_fake->calls,
                 QStringList({QStringLiteral("drop sort index"), QStringLiteral("apply sort order")}));
    }

    // The backup has 5 addresses and the current table 15, so the surnames can match only if the
    // table was replaced.
    void aRestoreReplacesTheTableAndReopensIt()
    {
        addressBook(stick(), 5, 4);
        const QStringList backupNames = surnames(stick());
        restoreFrom(stick(), {PromptAnswer::Yes, PromptAnswer::Ok}); // replace KXAdressen
        QCOMPARE(surnames(data()), backupNames);
        QCOMPARE(m_fake->texts().last(),
                 QStringLiteral("Die Datenwiederherstellung wurde erfolgreich durchgeführt."));
        // The order is the point: the table is closed before exclusive access is tested, and the
        // upgrade comes before the reconnection, so the window reopens an upgraded table.
        QCOMPARE(m_fake->calls,
                 QStringList({QStringLiteral("drop sort index"), QStringLiteral("close"),
                              QStringLiteral("exclusive"), QStringLiteral("upgrade"),
                              QStringLiteral("reconnect ") + data(), QStringLiteral("apply sort order")}));
        QCOMPARE(m_fake->state.gBackupRestore.RestorePath, stick() + QDir::separator());
        QCOMPARE(m_fake->fileOperation.requests().first().title,
                 QStringLiteral("Datenbank - Wiederherstellung"));
    }

    // Refusal must come before the copy, hence no copy request at all. The table was already
    // closed for the test of exclusive access, so it has to be reconnected although nothing was
    // restored.
    void aRestoreOverATableInUseIsRefused()
    {
        addressBook(stick(), 5, 4);
        const QStringList names = surnames(data());
        m_fake->exclusiveAllowed = false;
        restoreFrom(stick(), {PromptAnswer::Ok});
        QCOMPARE(surnames(data()), names);
        QVERIFY(m_fake->fileOperation.requests().isEmpty());
        QCOMPARE(m_fake->texts().last(),
                 QStringLiteral("Termello Rix <190>: Es ist ein Fehler aufgereten.\r"
                                "Datenrücksicherung konnte nicht durchgeführt werden."));
        QVERIFY(m_fake->calls.contains(QStringLiteral("reconnect ") + data()));
    }

    // No column for the kind is needed: the outcome messages here are expected as Information,
    // even for 117, which a backup reports as Error.
    void restoreOutcomeMessages_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("7") << 7
                           << QStringLiteral("Termello Rix <180>: Datenrücksicherung wurde abgebrochen.");
        QTest::newRow("117") << 117
                             << QStringLiteral("Termello Rix <190>: Es ist ein Fehler aufgereten.\r"
                                               "Datenrücksicherung konnte nicht durchgeführt werden.");
        QTest::newRow("301") << 301 << QString();
    }

    void restoreOutcomeMessages()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        addressBook(stick(), 5, 4);
        m_fake->fileOperation.answer(result);
        if (message.isEmpty())
            restoreFrom(stick());
        else
            restoreFrom(stick(), {PromptAnswer::Ok});
        // The first text is the confirmation, so mid(1) leaves just the outcome, or nothing for
        // 301.
        QCOMPARE(m_fake->texts().mid(1), message.isEmpty() ? QStringList() : QStringList{message});
        for (const platform::Message &m : m_fake->prompts.messages().mid(1))
            QCOMPARE(m.kind, PromptKind::Information);
    }

    // The one failed reconnection is reported, not passed on as an exception, and the success
    // message still follows because the files were copied. Four prompts appear: confirmation,
    // replace question, message 170 and success, so mid(2) and index 2 both start at message 170.
    void aTableThatCannotBeOpenedAfterARestoreGives170()
    {
        addressBook(stick(), 5, 4);
        m_fake->reconnectFailures = 1;
        restoreFrom(stick(), {PromptAnswer::Yes, PromptAnswer::Ok, PromptAnswer::Ok});
        QCOMPARE(m_fake->texts().mid(2),
                 QStringList({QStringLiteral("Termello Rix <170>: Fehler beim Verbinden mit der Datenbank.\r"
                                             "Datenbank nicht vorhanden oder fehlerhaft."),
                              QStringLiteral("Die Datenwiederherstellung wurde erfolgreich durchgeführt.")}));
        QCOMPARE(m_fake->prompts.messages()[2].kind, PromptKind::Error);
    }
};

// Supplies main with the application object the widgets need. The moc include after it is required
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBackupForm)
#include "tst_backupform.moc"
