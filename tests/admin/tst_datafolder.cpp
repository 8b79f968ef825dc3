/*
 * Runs SettleDataFolder against a throwaway folder tree and checks which data folder it settles
 * on, what it creates on disk and what it reports. init() builds the tree, the fake services and a
 * clean AppState before each test, and settle() makes the call with DialogDriver plugged in as the
 * dialog's run. The driver acts on the dialog as a user would and notes what it saw, so a test
 * sets m_driver first, calls settle(), then compares state, disk, prompts and driver notes.
 * cleanup() adds checks that hold for every test, such as no unused prompt answers and no stray
 * files.
 */
#include "TempHome.h"
#include "admin/DBSetupForm.h"
#include "admin/DataFolderStart.h"
#include "platform/FakePrompts.h"
#include "platform/FakeSpecialFolders.h"
#include "platform/XdgSpecialFolders.h"
#include "state/AppServices.h"
#include "state/AppState.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using admin::SettleDataFolder;

namespace {

// Untouched makes the driver return without pressing anything, which cancelEndsTheProgram expects
// to count as a cancel.
enum class Leave { Ok, Cancel, Escape, CloseBox, Untouched };

// Stands in for the modal run of the data-folder dialog: shows it, notes what it shows,
// picks an entry and leaves it the chosen way.
struct DialogDriver {
    // The defaults describe a user who presses OK on whatever entry is preselected.
    Leave leave = Leave::Ok;
    int pick = -1;         // entry to click before leaving; -1 keeps the preselected one
    QList<int> helpClicks; // help topics to ask for before leaving (via button and F1)

    // Tests compare this with 0 or 1 to prove that the dialog was skipped or shown exactly once.
    int runs = 0;
    // Taken from the text edit, so line ends read back as \n even where the text handed in had
    // \r\n.
    QString memoText;
    // Stays -1 if no entry is checked when the dialog opens.
    int preselected = -1;

    // Notes come first and clicks second: reading the checked entry after the pick would report
    // the driver's own click instead of the preselection.
    void operator()(TDBSetupF &dialog)
    {
        ++runs;
        // show() does not block as exec() would, so the simulated clicks below run straight
        // through without a nested event loop.
        dialog.show();
        memoText = dialog.findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText();
        // The position in this list is the entry number used by pick and preselected; the tests
        // rely on 0 being application data and 1 being documents.
        const QList<QRadioButton *> entries = dialog.findChildren<QRadioButton *>();
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i]->isChecked())
                preselected = i;
        }
        // Only whether the list is empty matters here. A non-empty list gives two requests, one
        // from the button and one from F1, whatever numbers it holds.
        if (!helpClicks.isEmpty()) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"BBHelp"_s), Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_F1);
        }
        // Index 0 is a real entry, so the test is for non-negative and not for non-zero.
        if (pick >= 0)
            QTest::mouseClick(entries.at(pick), Qt::LeftButton);
        switch (leave) {
        case Leave::Ok:
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"BBOk"_s), Qt::LeftButton);
            break;
        case Leave::Cancel:
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"BBCancel"_s), Qt::LeftButton);
            break;
        case Leave::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            dialog.close();
            break;
        // Returns with the dialog still open and no result chosen.
        case Leave::Untouched:
            break;
        }
    }
};

// Starts with a slash because it is appended to a special folder's path that has none at its end.
const QString SubPath = u"/Velcora/Termello/DB"_s;

} // namespace

// QtTest runs init() and cleanup() around every data row, not just around every function, so no
// row sees the folders or state of the one before.
class TstDataFolder : public QObject {
    Q_OBJECT

private:
    // Its home() is the value xdgFolders puts back into HOME after pointing it at a folder of its
    // own.
    TempHome m_home;
    // Held by pointer so that each test can get a new folder and cleanup() can delete it at a
    // chosen moment.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // m_services keeps the address of this member. Assigning a new value to it in init() leaves
    // that address unchanged.
    platform::FakeSpecialFolders m_folders;
    platform::FakePrompts m_prompts;
    AppServices m_services;
    AppState m_state;
    // The hook in settle() calls this very object and not a copy, so runs, memoText and
    // preselected can be read after the call.
    DialogDriver m_driver;
    QList<int> m_helpTopics;
    QString m_previousCurrent;

    // Gives the absolute path of a name inside the temporary folder; it creates nothing.
    [[nodiscard]] QString path(const QString &relative) const { return m_tmp->filePath(relative); }

    // Creates missing parent folders too. The default content "x" is what folderThatCannotBeMade
    // later looks for to show that the blocking file was left alone.
    void makeFile(const QString &relative, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so callers
    // compare with non-empty content.
    [[nodiscard]] QByteArray content(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The cast is needed because brace initialisation does not accept narrowing from int to
    // quint16. Tests treat majors up to 5 as older systems that try the program folder first, and
    // 6 and above as ones that ask at once.
    void useVersion(int major) { m_services.windowsVersion = platform::WindowsVersion{quint16(major), 0}; }

    // A program folder no table can be created in.
    void lockProgramFolder()
    {
        // "locked" is a regular file, so nothing can be created below it. Unlike removed write
        // permission, this also stops a test run as root.
        makeFile(u"locked"_s);
        // Ends in a slash just as the normal program folder set in init() does.
        m_state.gTMRIXPath = path(u"locked/prog"_s) + u"/"_s;
    }

    // Both hooks capture this, so what they record lands in members the test can inspect. The
    // result is true when the start may go on and false when the program has to end.
    bool settle()
    {
        admin::DataFolderUi ui;
        ui.runDialog = [this](TDBSetupF &dialog) { m_driver(dialog); };
        ui.showHelpTopic = [this](int topic) { m_helpTopics << topic; };
        return SettleDataFolder(m_state, m_services, ui);
    }

    // Hidden entries are included so that hidden leftovers are noticed too. A folder that does not
    // exist also gives an empty list.
    [[nodiscard]] QStringList entries(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // "common" exists so that tests can show it stays empty, and "cwd" serves as an empty
        // working directory.
        for (const char *folder : {"prog", "appdata", "docs", "common", "cwd"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
        m_folders = platform::FakeSpecialFolders(path(u"appdata"_s), path(u"docs"_s), path(u"common"_s));
        m_prompts.clear();
        // A fresh AppServices also drops a version set by useVersion() in an earlier row, so both
        // pointers must be set after this line.
        m_services = AppServices();
        m_services.prompts = &m_prompts;
        m_services.specialFolders = &m_folders;
        m_state = AppState();
        m_state.gTMRIXPath = path(u"prog"_s) + u"/"_s;
        m_driver = DialogDriver();
        m_helpTopics.clear();
        // The working directory belongs to the whole process, so it is saved here and restored in
        // cleanup(). Anything created through a relative path would land in the empty "cwd" folder
        // and be found there.
        m_previousCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(u"cwd"_s)));
    }

    void cleanup()
    {
        QVERIFY2(m_prompts.errors().isEmpty(), qPrintable(m_prompts.errors().join(u'\n')));
        // An answer left over means that a message the test prepared for was not shown.
        QCOMPARE(m_prompts.pendingAnswers(), 0);
        QVERIFY(entries(u"cwd"_s).isEmpty());
        // An unknown special folder is an empty string; gluing SubPath to it would give
        // /Velcora/Termello/DB at the root of the disk. This check catches such a folder.
        QVERIFY(!QFileInfo::exists(u"/Velcora"_s));
        // The write test never leaves its table in the program folder.
        QVERIFY(!QFileInfo::exists(path(u"prog/AL.db"_s)));
        // Leave the temporary folder before it is deleted, otherwise the process would stay in a
        // directory that no longer exists.
        QDir::setCurrent(m_previousCurrent);
        m_tmp.reset();
    }

    // Expected texts are written out in full, so any change of wording, spacing or line ends fails
    // here. The other tests call the same text functions and would not notice.
    void dialogTexts()
    {
        QCOMPARE(
            admin::chooseFolderText(),
            u"Wählen Sie den Ordner, indem Termello Rix die Datenbank erstellen soll.Sie können die "
            u"Anwendungsdaten wahlweise in Ihrem persönlichen Ordneroder im Ordner für \"Eigene Dateien\" "
            u"erstellen lassen.\r\nDiese Einstellung kann später wieder geändert werden."_s);
        // The folder goes in as mixed case and must appear in capitals: /opt/Termello Rix/Database
        // becomes /OPT/TERMELLO RIX/DATABASE.
        QCOMPARE(
            admin::defaultFolderFailedText(u"/opt/Termello Rix/Database"_s),
            u"Termello Rix konnte den Standard-Datenordner /OPT/TERMELLO RIX/DATABASE nicht erstellen. Sie "
            u"können die Anwendungsdaten wahlweise in Ihrem Persönlichen Ordner, im Ordner für \"Eigene "
            u"Dateien\" oder im Ordner für die Anwendungsdaten aller Benutzer erstellen lassen.\r\nDiese "
            u"Einstellung kann später wieder geändert werden."_s);
        QCOMPARE(
            admin::folderFailedMessage(),
            u"Es war nicht leider möglich den Datenordner auf Ihrem Computer einzurichten.\rTermello Rix "
            u"muss sicherheitshalber beendet werden, um Folgefehler zu vermeiden"_s);
    }

    // A pick of -1 leaves the preselected entry, which is documents, so those rows expect "docs".
    // Rows with a major up to 5 run with a locked program folder, since otherwise the dialog would
    // not appear.
    void choiceMakesTheFolder_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("folder");
        QTest::newRow("current system, application data") << 10 << 0 << u"appdata"_s;
        QTest::newRow("current system, documents") << 10 << 1 << u"docs"_s;
        QTest::newRow("current system, preselected entry") << 10 << -1 << u"docs"_s;
        QTest::newRow("Vista") << 6 << 0 << u"appdata"_s;
        QTest::newRow("XP, locked program folder, application data") << 5 << 0 << u"appdata"_s;
        QTest::newRow("XP, locked program folder, documents") << 5 << 1 << u"docs"_s;
        QTest::newRow("older, locked program folder") << 4 << -1 << u"docs"_s;
    }

    void choiceMakesTheFolder()
    {
        QFETCH(int, major);
        QFETCH(int, pick);
        QFETCH(QString, folder);
        useVersion(major);
        if (major <= 5)
            lockProgramFolder();
        m_driver.pick = pick;

        QVERIFY(settle());

        const QString expected = path(folder) + SubPath;
        QCOMPARE(m_state.gDBPath, expected);
        QVERIFY(QFileInfo(expected).isDir());
        // Set on the way through the dialog; olderSystemDefaultFolder shows it left as it was when
        // no question is asked.
        QVERIFY(m_state.gNetDir);
        QCOMPARE(m_driver.runs, 1);
        // Holds for every row, whichever entry is picked, because the driver notes the
        // preselection before it clicks.
        QCOMPARE(m_driver.preselected, 1);
        QCOMPARE(m_state.gDBSetup.Accepted, true);
        QCOMPARE(m_state.gDBSetup.Cancelled, false);
        QCOMPARE(m_state.gDBSetup.Choice, folder == u"appdata"_s ? 0 : 1);
        // The text tells why the user is asked: after a failed program folder it names that
        // folder, otherwise it is the plain choice.
        const QString text = major <= 5 ? admin::defaultFolderFailedText(path(u"locked/prog/Database"_s))
                                        : admin::chooseFolderText();
        QCOMPARE(m_state.gDBSetup.Text, text);
        // The copy is needed because replace() changes the string it is called on, and the
        // original text keeps its \r\n.
        QCOMPARE(m_driver.memoText, QString(text).replace(u"\r\n"_s, u"\n"_s));
        if (major <= 5)
            QVERIFY(m_driver.memoText.contains(path(u"locked/prog/Database"_s).toUpper()));
        QVERIFY(m_prompts.records().isEmpty());
        // Only the chosen special folder gained the data folder.
        for (const QString &other : {u"appdata"_s, u"docs"_s, u"common"_s})
            QCOMPARE(entries(other).isEmpty(), other != folder);
    }

    // A data folder that is already there is accepted with its table untouched and without any
    // extra file left beside it.
    void existingFolderIsTaken()
    {
        makeFile(u"appdata/Velcora/Termello/DB/KXAdressen.db"_s, "earlier installation");
        m_driver.pick = 0;
        QVERIFY(settle());
        QCOMPARE(m_state.gDBPath, path(u"appdata"_s) + SubPath);
        QCOMPARE(entries(u"appdata/Velcora/Termello/DB"_s), QStringList{u"KXAdressen.db"_s});
        QCOMPARE(content(u"appdata/Velcora/Termello/DB/KXAdressen.db"_s), QByteArray("earlier installation"));
    }

    // "docs/" must lead to docs/Velcora/Termello/DB and not to a path with a doubled slash.
    void specialFolderWithTrailingSeparator()
    {
        m_folders.setPersonal(path(u"docs"_s) + u"/"_s);
        QVERIFY(settle());
        QCOMPARE(m_state.gDBPath, path(u"docs"_s) + SubPath);
    }

    void cancelEndsTheProgram_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("leave");
        QTest::newRow("cancel button") << 10 << int(Leave::Cancel);
        QTest::newRow("Esc") << 10 << int(Leave::Escape);
        QTest::newRow("close box") << 10 << int(Leave::CloseBox);
        QTest::newRow("dialog never answered") << 10 << int(Leave::Untouched);
        QTest::newRow("XP, cancel button") << 5 << int(Leave::Cancel);
        QTest::newRow("XP, close box") << 5 << int(Leave::CloseBox);
    }

    void cancelEndsTheProgram()
    {
        QFETCH(int, major);
        QFETCH(int, leave);
        useVersion(major);
        if (major <= 5)
            lockProgramFolder();
        m_driver.leave = Leave(leave);
        // An entry is picked in every row, which shows that a choice has no effect until OK
        // confirms it.
        m_driver.pick = 0;

        QVERIFY(!settle());

        QCOMPARE(m_driver.runs, 1);
        QVERIFY(m_state.gDBPath.isEmpty());
        QVERIFY(!m_state.gNetDir);
        QVERIFY(m_state.gDBSetup.Cancelled);
        QVERIFY(!m_state.gDBSetup.Accepted);
        QVERIFY(m_prompts.records().isEmpty());
        // No folder may be created before the answer, or a cancelled start would leave traces.
        for (const QString &special : {u"appdata"_s, u"docs"_s, u"common"_s})
            QVERIFY(entries(special).isEmpty());
    }

    // Each row breaks one place, either by a regular file in the path or by an unknown folder. For
    // "plain.txt/appdata" the parent is a file, so the folder cannot be created; in the DB row the
    // file takes the name of the last level itself.
    void folderThatCannotBeMade_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("appData"); // relative; empty = unknown
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("blocker"); // a regular file in the way
        QTest::newRow("application data below a regular file")
            << 10 << 0 << u"plain.txt/appdata"_s << u"docs"_s << u"plain.txt"_s;
        QTest::newRow("documents below a regular file")
            << 10 << 1 << u"appdata"_s << u"plain.txt/docs"_s << u"plain.txt"_s;
        QTest::newRow("documents folder is a regular file")
            << 10 << 1 << u"appdata"_s << u"plain.txt"_s << u"plain.txt"_s;
        QTest::newRow("data folder is a regular file")
            << 10 << 0 << u"appdata"_s << u"docs"_s << u"appdata/Velcora/Termello/DB"_s;
        QTest::newRow("application data unknown") << 10 << 0 << QString() << u"docs"_s << QString();
        QTest::newRow("documents unknown") << 10 << 1 << u"appdata"_s << QString() << QString();
        QTest::newRow("XP, documents unknown") << 5 << 1 << u"appdata"_s << QString() << QString();
    }

    void folderThatCannotBeMade()
    {
        QFETCH(int, major);
        QFETCH(int, pick);
        QFETCH(QString, appData);
        QFETCH(QString, documents);
        QFETCH(QString, blocker);
        useVersion(major);
        if (major <= 5)
            lockProgramFolder();
        if (!blocker.isEmpty())
            makeFile(blocker);
        // Empty must be passed on as empty: path() of an empty name is the temporary folder
        // itself, which would be a usable place.
        m_folders.setUserAppData(appData.isEmpty() ? QString() : path(appData));
        m_folders.setPersonal(documents.isEmpty() ? QString() : path(documents));
        m_driver.pick = pick;
        // Exactly one answer is queued, so the test fails if the message is missing or shown
        // twice.
        m_prompts.answer(platform::PromptAnswer::Ok);

        QVERIFY(!settle());

        const QList<platform::Message> shown = m_prompts.messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, platform::PromptKind::Information);
        QCOMPARE(shown[0].buttons, platform::PromptButtons::Ok);
        QCOMPARE(shown[0].text, admin::folderFailedMessage());
        QCOMPARE(shown[0].helpContext, 0);
        QVERIFY(m_state.gDBPath.isEmpty());
        QVERIFY(!m_state.gNetDir);
        // The file in the way must not have been overwritten or replaced by a folder.
        if (!blocker.isEmpty())
            QCOMPARE(content(blocker), QByteArray("x"));
    }

    // With gDBPath already set, only older systems create a folder, and only its last level.
    // "docs" exists from init(), so docs/DB lacks one level and is made, while moved/DB lacks two
    // and stays missing.
    void knownFolder_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<QString>("folder"); // relative to the temporary folder
        QTest::addColumn<bool>("lockedProgram");
        QTest::addColumn<bool>("exists"); // afterwards
        QTest::newRow("current system, missing folder is not made") << 10 << u"moved/DB"_s << false << false;
        QTest::newRow("current system, existing folder") << 10 << u"docs"_s << false << true;
        QTest::newRow("XP, missing last level is made") << 5 << u"docs/DB"_s << false << true;
        QTest::newRow("XP, two missing levels stay missing") << 5 << u"moved/DB"_s << false << false;
        QTest::newRow("XP, no write test for a known folder") << 5 << u"docs/DB"_s << true << true;
        QTest::newRow("XP, below a regular file") << 5 << u"plain.txt/DB"_s << false << false;
    }

    void knownFolder()
    {
        QFETCH(int, major);
        QFETCH(QString, folder);
        QFETCH(bool, lockedProgram);
        QFETCH(bool, exists);
        useVersion(major);
        if (lockedProgram)
            lockProgramFolder();
        makeFile(u"plain.txt"_s);
        m_state.gDBPath = path(folder);

        // True even where the folder does not exist afterwards, so a true result alone does not
        // prove that the data folder is there.
        QVERIFY(settle());

        QCOMPARE(m_state.gDBPath, path(folder));
        QCOMPARE(QFileInfo(path(folder)).isDir(), exists);
        QCOMPARE(m_driver.runs, 0);
        QVERIFY(m_prompts.records().isEmpty());
        QVERIFY(!m_state.gNetDir);
    }

    void olderSystemDefaultFolder_data()
    {
        QTest::addColumn<bool>("netDir");
        QTest::addColumn<bool>("databaseExists");
        QTest::newRow("first start") << false << false;
        QTest::newRow("network file in the data folder") << true << false;
        QTest::newRow("folder left by an earlier start") << false << true;
    }

    // With a writable program folder, an older system settles on its Database subfolder without
    // asking and keeps what is already in it.
    void olderSystemDefaultFolder()
    {
        QFETCH(bool, netDir);
        QFETCH(bool, databaseExists);
        useVersion(5);
        m_state.gNetDir = netDir;
        if (databaseExists)
            makeFile(u"prog/Database/KXAdressen.db"_s, "kept");

        QVERIFY(settle());

        QCOMPARE(m_state.gDBPath, path(u"prog/Database"_s));
        QVERIFY(QFileInfo(m_state.gDBPath).isDir());
        QCOMPARE(m_state.gNetDir, netDir);
        QCOMPARE(m_driver.runs, 0);
        QVERIFY(m_prompts.records().isEmpty());
        // Database must be the only entry, so the write test has removed whatever it created.
        QCOMPARE(entries(u"prog"_s), QStringList{u"Database"_s});
        if (databaseExists)
            QCOMPARE(content(u"prog/Database/KXAdressen.db"_s), QByteArray("kept"));
    }

    // The system the program runs on counts as a current one: even with a writable program
    // folder the first start asks where the data goes (an older system would use the program
    // folder silently, see olderSystemDefaultFolder).
    void runningSystemTakesTheCurrentPath()
    {
        // m_services keeps the version of the running system, as in main().
        m_driver.pick = 0;

        QVERIFY(settle());

        QCOMPARE(m_driver.runs, 1);
        QCOMPARE(m_state.gDBSetup.Text, admin::chooseFolderText());
        QCOMPARE(m_state.gDBPath, path(u"appdata"_s) + SubPath);
        QVERIFY(entries(u"prog"_s).isEmpty());
    }

    void helpFromTheDialog()
    {
        // The number here only switches the help clicks on; the 185 compared below is the topic
        // the dialog itself asks for.
        m_driver.helpClicks = {185};
        m_driver.leave = Leave::Cancel;
        QVERIFY(!settle());
        QCOMPARE(m_helpTopics, (QList<int>{185, 185}));
    }

    // Uses the overload that takes a parent widget, where no hook replaces exec() and the call
    // blocks until the dialog is answered.
    void modalDialogWithoutHook()
    {
        // The default run is the modal exec(): answer it from the event loop.
        QString shownText;
        QTimer answer;
        // Started before the blocking call, the timer ticks inside the dialog's own event loop and
        // finds nothing to do until the dialog is the active modal widget.
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<TDBSetupF *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the clicks so that no further tick answers a second time; the check
            // after the call uses it as proof that the dialog was found.
            answer.stop();
            shownText = dialog->findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText();
            QTest::mouseClick(dialog->findChild<QRadioButton *>(u"RGOrdnerItem0"_s), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"BBOk"_s), Qt::LeftButton);
        });
        answer.start();
        // Should the dialog not be found, it is closed after a while so the test cannot hang.
        QTimer::singleShot(10000, this, [] {
            if (QWidget *stuck = QApplication::activeModalWidget())
                stuck->close();
        });
        QWidget parent;

        QVERIFY(SettleDataFolder(m_state, m_services, &parent));

        QVERIFY(!answer.isActive());
        QCOMPARE(shownText, QString(admin::chooseFolderText()).replace(u"\r\n"_s, u"\n"_s));
        QCOMPARE(m_state.gDBPath, path(u"appdata"_s) + SubPath);
        // The dialog must be gone after the call and not linger as a child of its parent.
        QVERIFY(parent.findChildren<TDBSetupF *>().isEmpty());
    }

    void xdgFolders_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("expected"); // relative to the home folder
        QTest::newRow("data home") << 0 << u".local/share/Velcora/Termello/DB"_s;
        QTest::newRow("German documents folder") << 1 << u"Dokumente/Velcora/Termello/DB"_s;
    }

    // Uses the real XDG lookup in place of the fake, with HOME pointing at a prepared folder
    // inside the temporary tree.
    void xdgFolders()
    {
        QFETCH(int, pick);
        QFETCH(QString, expected);
        const QString home = path(u"home"_s);
        QVERIFY(QDir().mkpath(home + u"/.config"_s));
        TempHome::set("HOME", home);
        QFile dirs(home + u"/.config/user-dirs.dirs"_s);
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        // Closing writes the buffered line to disk before the lookup reads the file.
        dirs.close();
        QVERIFY(QDir().mkpath(home + u"/Dokumente"_s));
        platform::XdgSpecialFolders xdg;
        // Points at a local object for the rest of this test; init() sets the pointer anew before
        // the next one.
        m_services.specialFolders = &xdg;
        m_driver.pick = pick;

        QVERIFY(settle());

        QCOMPARE(m_state.gDBPath, home + u"/"_s + expected);
        QVERIFY(QFileInfo(m_state.gDBPath).isDir());
        // HOME applies to the whole process, so later tests would otherwise look into a deleted
        // folder.
        TempHome::set("HOME", m_home.home());
    }
};

// Supplies main() with the application object that the widgets need.
QTEST_MAIN(TstDataFolder)
#include "tst_datafolder.moc"
