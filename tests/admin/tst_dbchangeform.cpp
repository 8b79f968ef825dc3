/*
 * Operates the database manager dialog TDBChangeF through its own buttons and checks messages,
 * state and the files on disk. init() creates a data folder with 20 addresses and an empty target
 * folder, points the state at the data folder and opens the dialog on it. A test then picks a
 * target, queues the prompt answers it expects to need, clicks an action and compares the outcome.
 * HostFake holds the state, the scripted prompts, the file operation and a log of calls to the
 * host. Answers must be queued before the click, and cleanup() fails the test if any remain
 * unused.
 */
#include "admin/AdminFixture.h"
#include "admin/DBChangeForm.h"
#include "admin/DatabaseManager.h"
#include "admin/DirectoryList.h"
#include "admin/DriveBox.h"
#include "admin/FileList.h"
#include "admin/FolderSide.h"
#include "admin/HostFake.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace admintest;
using platform::PromptAnswer;
using platform::PromptKind;

// Needed so that QTest can carry these enums in data columns and hand them back through QFETCH.
Q_DECLARE_METATYPE(platform::PromptAnswer)
Q_DECLARE_METATYPE(platform::PromptKind)

namespace {

// Shared by several tests, so a changed wording has to be corrected in one place only.
const QString kCopied = QStringLiteral("Die Datenbankkopie wurde erfolgreich erstellt.");
const QString kMoved = QStringLiteral("Die Datenbank wurde erfolgreich verschoben.");

} // namespace

// The database manager driven through its buttons, on real folders and tables.
class TestDBChangeForm : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // The dialog is built on this object's state and host, so it must outlive the dialog. Members
    // are destroyed in reverse order, which m_dialog below relies on.
    std::unique_ptr<HostFake> m_fake;
    std::unique_ptr<TDBChangeF> m_dialog;

    // Native separators are used because the results are compared directly with folder names and
    // texts that the dialog shows.
    [[nodiscard]] QString path(const QString &name) const
    {
        return QDir::toNativeSeparators(m_root->filePath(name));
    }
    [[nodiscard]] QString data() const { return path(QStringLiteral("data")); }
    [[nodiscard]] QString target() const { return path(QStringLiteral("target")); }

    // Looks the button up by object name and gives null if there is none, so a renamed button
    // crashes the test that uses it.
    QPushButton *button(const char *name)
    {
        return m_dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Sets up the dialog from the current state, so gDBPath and the files in the folder must be
    // ready before the call. A dialog that is still held is replaced.
    void openDialog()
    {
        m_dialog = std::make_unique<TDBChangeF>(m_fake->state, m_fake->host());
        m_dialog->show();
    }

    // Picks the target folder the way the user does: the list changes, then the mouse comes up.
    void chooseTarget(const QString &folder)
    {
        QVERIFY(m_dialog->target().dirList->setDirectory(folder));
        // Sent to the viewport because that is the part of a list view that receives mouse events.
        QTest::mouseClick(m_dialog->target().dirList->viewport(), Qt::LeftButton);
    }

    // Answers are used up in the order given, one per message or question.
    void answer(std::initializer_list<PromptAnswer> answers)
    {
        for (PromptAnswer a : answers)
            m_fake->prompts.answer(a);
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        m_fake = std::make_unique<HostFake>();
        // The 20 addresses are the number that
        // createAnewInTheCurrentFolderWhileAnotherProgramHoldsIt counts again at its end.
        addressBook(data(), 20, 1);
        QDir().mkpath(target());
        // Must come before openDialog(), which takes the current data folder from here.
        m_fake->state.gDBPath = data();
        // These three folders are only named, not created; predefinedFolderButtons depends on the
        // dialog creating what it needs.
        m_fake->folders.setUserAppData(path(QStringLiteral("appdata")));
        m_fake->folders.setPersonal(path(QStringLiteral("documents")));
        m_fake->folders.setCommonAppData(path(QStringLiteral("common")));
        openDialog();
    }

    void cleanup()
    {
        // The dialog goes first, so that a message shown while it is being destroyed is still
        // counted by the checks below.
        m_dialog.reset();
        QVERIFY2(m_fake->prompts.errors().isEmpty(), qPrintable(m_fake->prompts.errors().join(u'\n')));
        QCOMPARE(m_fake->prompts.pendingAnswers(), 0);
    }

    void showsTheDataFolderOnBothSides()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral(" Datenbank verwalten:   ") + data());
        QCOMPARE(m_dialog->source().directory(), data());
        QCOMPARE(m_dialog->target().directory(), data());
        QCOMPARE(m_dialog->source().fileList->fileNames(),
                 QStringList({QStringLiteral("KXAdressen.db"), QStringLiteral("KXAdressen.mb"),
                              QStringLiteral("KXAdressen.px")}));
        // OK becomes available only after an action has been carried out; until then Cancel is the
        // way out.
        QVERIFY(!button("BBOk")->isEnabled());
        QVERIFY(button("BBCancel")->isEnabled());
        QVERIFY(button("BBDBConnect")->isEnabled()); // the target (the data folder) holds the table
        // The source side is fixed to the current data folder: its list is disabled and its up
        // button hidden, so only the target can be chosen.
        QVERIFY(!m_dialog->source().dirList->isEnabled());
        QVERIFY(m_dialog->source().upButton->isHidden());
    }

    // Crosses the four actions with the two ways out, giving eight rows.
    void actionsAndTheWayOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("lastAction");
        // The folder stays a placeholder because QtTest calls this function before init(), when
        // the row's target folder does not exist yet.
        const QString created = QStringLiteral("Neue Datenbank im Verzeichnis %1 erfolgreich erstellt.");
        for (bool ok : {true, false}) {
            const char *way = ok ? "OK" : "close box";
            QTest::addRow("copy, %s", way)
                << QStringLiteral("BBDBCopy") << ok << QStringList{kCopied} << int(TDBChangeF::Copied);
            QTest::addRow("move, %s", way)
                << QStringLiteral("BBDBShift") << ok << QStringList{kMoved} << int(TDBChangeF::Moved);
            QTest::addRow("create anew, %s", way)
                << QStringLiteral("BBNewDB") << ok << QStringList{created} << int(TDBChangeF::CreatedAnew);
            QTest::addRow("connect, %s", way)
                << QStringLiteral("BBDBConnect") << ok << QStringList{} << int(TDBChangeF::Connected);
        }
    }

    // Checks the state twice, right after the action and again after leaving, because the way out
    // can undo the switch to the new folder.
    void actionsAndTheWayOut()
    {
        QFETCH(QString, action);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);
        QFETCH(int, lastAction);
        // The connect button is enabled only when the target holds a table, so the table must be
        // there before the folder is chosen.
        if (action == QStringLiteral("BBDBConnect"))
            addressBook(target(), 3, 2);
        // Read before the action, since a move leaves no source table to compare with.
        const QStringList sourceNames = surnames(data());
        chooseTarget(target());
        // One OK for each expected message; connecting shows none and so gets none.
        for (qsizetype i = 0; i < messages.size(); ++i)
            answer({PromptAnswer::Ok});
        button(action.toLatin1().constData())->click();
        // The message names the folder in capitals.
        for (QString &m : messages)
            m.replace(QStringLiteral("%1"), target().toUpper());
        QCOMPARE(m_fake->texts(), messages);
        QCOMPARE(m_dialog->lastAction(), lastAction);
        // The state already points at the target while the dialog is still open.
        QCOMPARE(m_fake->state.gDBPath, target());
        // The open table has to be closed before the program can switch to another one.
        QVERIFY(m_fake->calls.contains(QStringLiteral("close")));
        QVERIFY(button("BBOk")->isEnabled());
        // After an action, Cancel is no longer offered; leaving goes through OK or the close box.
        QVERIFY(!button("BBCancel")->isEnabled());
        if (ok)
            button("BBOk")->click();
        else
            m_dialog->close();
        QVERIFY(!m_dialog->isVisible());
        // The close box returns to the old folder after a copy, a creation or a connect. After a
        // move the old folder has no table left, so the target is kept either way.
        const bool keepsTarget = ok || lastAction == TDBChangeF::Moved;
        QCOMPARE(m_fake->state.gDBPath, keepsTarget ? target() : data());
        // What the action did to the files.
        const bool sourceKept = lastAction != TDBChangeF::Moved;
        QCOMPARE(QFile::exists(tools::kxAdressenPath(data())), sourceKept);
        if (lastAction == TDBChangeF::Copied || lastAction == TDBChangeF::Moved)
            QCOMPARE(surnames(target()), sourceNames);
        // A newly created database has a table but no addresses.
        if (lastAction == TDBChangeF::CreatedAnew)
            QCOMPARE(surnames(target()), QStringList());
    }

    // Once an action is done, Esc neither closes the dialog nor shows a message; the only text is
    // the one from the copy.
    void escapeDoesNothingAfterAnAction()
    {
        chooseTarget(target());
        answer({PromptAnswer::Ok});
        button("BBDBCopy")->click();
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_fake->texts(), QStringList{kCopied});
    }

    void sameFolderIsRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("copy") << QStringLiteral("BBDBCopy")
                              << QStringLiteral(
                                     "Aktuelles und neues Datenbankverzeichnis sind identisch.\rDie "
                                     "Datenbank kann deshalb nicht kopiert werden.");
        QTest::newRow("move") << QStringLiteral("BBDBShift")
                              << QStringLiteral(
                                     "Aktuelles und neues Datenbankverzeichnis sind identisch.\rDie "
                                     "Datenbank kann deshalb nicht verschoben werden.");
        QTest::newRow("connect") << QStringLiteral("BBDBConnect")
                                 << QStringLiteral(
                                        "Aktuelles und neues Datenbankverzeichnis sind identisch.\r"
                                        "Termello Rix ist bereits mit der Datenbank im Zielverzeichnis "
                                        "verbunden.");
    }

    // No target is chosen here, because both sides start on the data folder and are therefore
    // identical already.
    void sameFolderIsRefused()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        // A snapshot of the whole folder, so that a changed, added or deleted file is noticed as
        // well.
        const auto before = folderContents(data());
        answer({PromptAnswer::Ok});
        button(action.toLatin1().constData())->click();
        QCOMPARE(m_fake->texts(), QStringList{message});
        QCOMPARE(m_fake->prompts.messages().first().kind, PromptKind::Information);
        QCOMPARE(m_fake->state.gDBPath, data());
        QVERIFY(!m_dialog->actionDone());
        QCOMPARE(folderContents(data()), before);
        // The refusal comes before any file operation is requested.
        QVERIFY(m_fake->fileOperation.requests().isEmpty());
    }

    // Only a Yes leads to the second question, so the No and Cancel rows queue a single answer.
    // With three actions and five answer patterns this gives fifteen rows.
    void anExistingTargetTableIsKeptUnlessBothQuestionsSayYes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<bool>("replaced");
        for (const char *action : {"BBDBCopy", "BBDBShift", "BBNewDB"}) {
            const QString a = QString::fromLatin1(action);
            QTest::addRow("%s: No", action) << a << QList{PromptAnswer::No} << false;
            QTest::addRow("%s: Cancel", action) << a << QList{PromptAnswer::Cancel} << false;
            QTest::addRow("%s: Yes, No", action) << a << QList{PromptAnswer::Yes, PromptAnswer::No} << false;
            QTest::addRow("%s: Yes, Cancel", action)
                << a << QList{PromptAnswer::Yes, PromptAnswer::Cancel} << false;
            QTest::addRow("%s: Yes, Yes", action) << a << QList{PromptAnswer::Yes, PromptAnswer::Yes} << true;
        }
    }

    void anExistingTargetTableIsKeptUnlessBothQuestionsSayYes()
    {
        QFETCH(QString, action);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(bool, replaced);
        // Filled with other names than the data folder, so that a comparison of surnames tells an
        // old table from a replaced one.
        addressBook(target(), 4, 3);
        const QStringList oldNames = surnames(target());
        chooseTarget(target());
        for (PromptAnswer a : answers)
            m_fake->prompts.answer(a);
        // A replaced table is followed by the success message, which needs an answer of its own.
        if (replaced)
            answer({PromptAnswer::Ok}); // the success message
        button(action.toLatin1().constData())->click();
        // Cuts off the success message. For Yes, Yes three messages were shown and the first two
        // are the questions.
        const QList<platform::Message> asked = m_fake->prompts.messages().mid(0, answers.size());
        QCOMPARE(asked.first().kind, PromptKind::Information);
        if (asked.size() > 1)
            QCOMPARE(asked[1].kind, PromptKind::Confirmation);
        // Replaced means different names after a copy or move and no names at all after a
        // creation, so a plain comparison serves all three actions.
        QCOMPARE(surnames(target()) == oldNames, !replaced);
        QCOMPARE(m_dialog->actionDone(), replaced);
        QCOMPARE(m_fake->state.gDBPath, replaced ? target() : data());
    }

    // Everything that belongs to the tables must move along, including files of tables other than
    // the address book, while unrelated files stay behind.
    void copyAndMoveTakeEveryTableFile()
    {
        engine::Table::create(QDir(data()).filePath(QStringLiteral("Notizen.db")),
                              {{QStringLiteral("Nr"), engine::FieldType::AutoInc, 4}}, 1);
        // The .ini file is the counterexample: it lies in the data folder but is not a table file.
        writeFile(QDir(data()).filePath(QStringLiteral("Termello.ini")), "x");
        writeFile(QDir(data()).filePath(QStringLiteral("Regeln.val")), "v");
        // Reopened because the files were added after init() had opened the first dialog.
        m_dialog->close();
        openDialog();
        chooseTarget(target());
        answer({PromptAnswer::Ok});
        button("BBDBShift")->click();
        QCOMPARE(m_fake->texts(), QStringList{kMoved});
        // Listed in the order that the case-insensitive sorting below produces. Notizen.px was not
        // written by the test itself but comes from creating the table.
        const QStringList moved{QStringLiteral("KXAdressen.db"), QStringLiteral("KXAdressen.mb"),
                                QStringLiteral("KXAdressen.px"), QStringLiteral("Notizen.db"),
                                QStringLiteral("Notizen.px"),    QStringLiteral("Regeln.val")};
        QCOMPARE(QDir(target()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), moved);
        QCOMPARE(QDir(data()).entryList(QDir::Files), QStringList{QStringLiteral("Termello.ini")});
    }

    // Maps the result of the file operation to message and kind. The upper limits are tested from
    // both sides: a copy reports 3000 but is silent at 3001, a move reports 300 but is silent at
    // 301.
    void copyOutcomeMessages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<PromptKind>("kind");
        const QString notCreated = QStringLiteral("Die Datenbankkopie konnte nicht erstellt werden.");
        QTest::newRow("copy cancelled")
            << QStringLiteral("BBDBCopy") << 7
            << QStringLiteral("Fehlercode <7850>: Erstellung der Datenbankkopie wurde abgebrochen.")
            << PromptKind::Information;
        QTest::newRow("copy, medium full")
            << QStringLiteral("BBDBCopy") << 117
            << QStringLiteral("Fehlercode <7860>: Der Datenträger ist voll oder schreibgeschützt.\r") +
                   notCreated
            << PromptKind::Error;
        QTest::newRow("copy, in use")
            << QStringLiteral("BBDBCopy") << 32
            << QStringLiteral("Fehlercode <7870>: Es ist ein Fehler aufgereten.\r") + notCreated
            << PromptKind::Error;
        QTest::newRow("copy, 3000") << QStringLiteral("BBDBCopy") << 3000
                                    << QStringLiteral("Fehlercode <7870>: Es ist ein Fehler aufgereten.\r") +
                                           notCreated
                                    << PromptKind::Error;
        // An empty message means that no prompt is expected; the kind in such a row is not looked
        // at.
        QTest::newRow("copy, 3001") << QStringLiteral("BBDBCopy") << 3001 << QString() << PromptKind::Error;
        QTest::newRow("move cancelled")
            << QStringLiteral("BBDBShift") << 7
            << QStringLiteral("Fehlercode <7890>: Erstellung der Datenbankkopie wurde abgebrochen.")
            << PromptKind::Information;
        QTest::newRow("move, medium full")
            << QStringLiteral("BBDBShift") << 117
            << QStringLiteral("Fehlercode <7900>: Der Datenträger ist voll oder schreibgeschützt.\r") +
                   notCreated
            << PromptKind::Error;
        QTest::newRow("move, 300") << QStringLiteral("BBDBShift") << 300
                                   << QStringLiteral("Fehlercode <7910>: Es ist ein Fehler aufgereten.\r") +
                                          notCreated
                                   << PromptKind::Error;
        QTest::newRow("move, 301") << QStringLiteral("BBDBShift") << 301 << QString() << PromptKind::Error;
    }

    void copyOutcomeMessages()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(PromptKind, kind);
        chooseTarget(target());
        // The scripted result takes the place of the real copying, so any code can be tried
        // without producing the actual condition.
        m_fake->fileOperation.answer(result);
        if (!message.isEmpty())
            answer({PromptAnswer::Ok});
        button(action.toLatin1().constData())->click();
        QCOMPARE(m_fake->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(m_fake->prompts.messages().first().kind, kind);
        // Any result other than success must leave the state, the open table and the source files
        // as they were.
        QCOMPARE(m_fake->state.gDBPath, data());
        QVERIFY(!m_dialog->actionDone());
        QVERIFY(!m_fake->calls.contains(QStringLiteral("close")));
        QVERIFY(QFile::exists(tools::kxAdressenPath(data())));
        // The request was made even though the operation failed, so its settings can be checked in
        // every row.
        const platform::FileCopyRequest request = m_fake->fileOperation.requests().first();
        QCOMPARE(request.title, QStringLiteral("Datenbankkopie erstellen"));
        // The dialog has already asked its own two questions about an existing table, so the file
        // operation must not ask again.
        QVERIFY(!request.confirmReplace);
        // The trailing separator marks the destination as a folder.
        QCOMPARE(request.destination, target() + QDir::separator());
    }

    // Deleting the source after a move depends on the new table being usable, not just on the
    // reported result.
    void aMoveKeepsTheSourceUnlessTheCopyOpensClean()
    {
        chooseTarget(target());
        m_fake->fileOperation.answer(0); // reports success, but no table arrived in the target
        answer({PromptAnswer::Ok});
        // Taken after the target is chosen and before the click, so any difference comes from the
        // move itself.
        const auto before = folderContents(data());
        button("BBDBShift")->click();
        QCOMPARE(m_fake->texts(),
                 QStringList{QStringLiteral("Fehlercode <7910>: Es ist ein Fehler aufgereten.\rDie "
                                            "Datenbankkopie konnte nicht erstellt werden.")});
        QCOMPARE(folderContents(data()), before);
        QCOMPARE(m_fake->state.gDBPath, data());
        // The table in use was not closed either, so the program can go on working with the old
        // folder.
        QVERIFY(!m_fake->calls.contains(QStringLiteral("close")));
    }

    // No result is scripted here, so the error comes from really running out of space on a small
    // file system.
    void copyToAFullDiskGives7860AndChangesNothing()
    {
        Tmpfs medium(QStringLiteral("size=64k"));
        // Mounting needs root, so other runs skip the test instead of failing it.
        if (!medium.mounted())
            QSKIP("needs root to mount a tmpfs");
        m_dialog->close();
        // The table must be larger than the 64k medium, hence 500 addresses. The folder is a
        // neighbour of the data folder, since the suffix is added to its name.
        addressBook(data() + QStringLiteral("big"), 500, 5);
        m_fake->state.gDBPath = data() + QStringLiteral("big");
        openDialog();
        // An older file on the medium shows that clearing up after the failed copy removes only
        // what the copy brought.
        writeFile(QDir(medium.path()).filePath(QStringLiteral("alt.txt")), "old");
        const auto before = folderContents(medium.path());
        chooseTarget(medium.path());
        answer({PromptAnswer::Ok});
        button("BBDBCopy")->click();
        QCOMPARE(m_fake->texts(),
                 QStringList{QStringLiteral("Fehlercode <7860>: Der Datenträger ist voll oder "
                                            "schreibgeschützt.\rDie Datenbankkopie konnte nicht "
                                            "erstellt werden.")});
        // Equal contents mean that no partly written table stays on the medium.
        QCOMPARE(folderContents(medium.path()), before);
        QCOMPARE(m_fake->state.gDBPath, data() + QStringLiteral("big"));
    }

    // The button follows the folder's contents at the moment of choosing, so the same folder must
    // be chosen again after the table has been added.
    void connectNeedsATableInTheTarget()
    {
        chooseTarget(target());
        QVERIFY(!button("BBDBConnect")->isEnabled());
        addressBook(target(), 2, 6);
        chooseTarget(target());
        QVERIFY(button("BBDBConnect")->isEnabled());
    }

    // No target is chosen, so the new database would replace the one in use. That is why the first
    // question warns about the current original database.
    void createAnewInTheCurrentFolderWhileAnotherProgramHoldsIt()
    {
        m_fake->exclusiveAllowed = false;
        // Yes to both questions, then OK for the refusal. Exclusive access is thus found missing
        // only after the user has agreed twice.
        answer({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Ok});
        button("BBNewDB")->click();
        // Skips the two questions and leaves only the refusal.
        QCOMPARE(
            m_fake->texts().mid(2),
            QStringList{QStringLiteral("Die Datenbank konnte für diese Aktion nicht exklusiv geöffnet "
                                       "werden.\rBeenden Sie zuerst alle weiteren Programme, die auf die "
                                       "Datenbank zeigen.")});
        QVERIFY(m_fake->texts().first().startsWith(QStringLiteral(
            "ACHTUNG:\rSie sind im Begriff, die aktuelle Originaldatenbank zu überschreiben.")));
        QCOMPARE(m_fake->state.gDBPath, data());
        // The 20 addresses from init() are still there, so nothing was overwritten before the
        // table could be opened exclusively.
        QCOMPARE(surnames(data()).size(), 20);
        QVERIFY(!m_dialog->actionDone());
    }

    // The first click creates the folder with all its missing parents and goes there without a
    // message. The second finds it already selected and says so.
    void predefinedFolderButtons()
    {
        const QString candidate = path(QStringLiteral("appdata/Velcora/Termello/DB"));
        button("BBPersAW")->click();
        QVERIFY(QFileInfo(candidate).isDir());
        QCOMPARE(m_dialog->target().directory(), candidate);
        QVERIFY(m_fake->texts().isEmpty());
        answer({PromptAnswer::Ok});
        button("BBPersAW")->click();
        QCOMPARE(m_fake->texts(), QStringList{QStringLiteral("Der ausgewählte Ordner ist im neuen "
                                                             "Datenbankverzeichnis bereits eingestellt.")});
    }

    void aNotReadyDriveIsRefused()
    {
        // The second entry points at a folder that does not exist, which stands for a drive
        // without a medium.
        m_dialog->target().drives->setDrives(
            {{QStringLiteral("/"), {}}, {path(QStringLiteral("no-medium")), {}}});
        (void)m_dialog->target().drives->setDriveOf(data());
        // Changing the index in code does not count as a user's choice, so activated() is emitted
        // by hand below.
        m_dialog->target().drives->setCurrentIndex(1);
        answer({PromptAnswer::Ok});
        emit m_dialog->target().drives->activated(1);
        QCOMPARE(m_fake->texts(), QStringList{QStringLiteral("Fehlercode <7840>: Das angewählte Laufwerk ist "
                                                             "nicht bereit\n\rbzw. es ist kein Datenträger "
                                                             "eingelegt!")});
        // The box must jump back to the previous drive, or it would show a drive that does not
        // match the folder listed.
        QCOMPARE(m_dialog->target().drives->currentIndex(), 0);
        QCOMPARE(m_dialog->target().directory(), data());
    }

    // With one failure the new folder cannot be opened and the program falls back to the old one,
    // which the second attempt opens.
    void theMainWindowReopensTheTable_data()
    {
        QTest::addColumn<int>("reconnectFailures");
        QTest::addColumn<QString>("folderAfter");
        QTest::addColumn<QStringList>("messagesAfter");
        QTest::newRow("new folder opens") << 0 << QStringLiteral("target") << QStringList{};
        QTest::newRow("new folder fails: 760, old folder")
            << 1 << QStringLiteral("data")
            << QStringList{
                   QStringLiteral("Fehlercode <760>: Die neue Datenbank konnte nicht geöffnet werden.\rEs "
                                  "wird deshalb die bisherige Datenbank weiterverwendet.")};
    }

    void theMainWindowReopensTheTable()
    {
        QFETCH(int, reconnectFailures);
        QFETCH(QString, folderAfter);
        QFETCH(QStringList, messagesAfter);
        // Datenbankverwalten1Click opens a dialog of its own, so the one from init() has to go
        // first.
        m_dialog.reset();
        m_fake->reconnectFailures = reconnectFailures;
        // Runs once more than there are entries in messagesAfter, because the copy's success
        // message comes before them: one answer for the first row, two for the second.
        for (qsizetype i = 0; i <= messagesAfter.size(); ++i)
            answer({PromptAnswer::Ok});
        // Registered before the call below, which does not return until the dialog has been left.
        whenShown<TDBChangeF>([this](TDBChangeF &dialog) {
            QVERIFY(dialog.target().dirList->setDirectory(target()));
            dialog.findChild<QPushButton *>(QStringLiteral("BBDBCopy"))->click();
            dialog.findChild<QPushButton *>(QStringLiteral("BBOk"))->click();
        });
        admin::Datenbankverwalten1Click(m_fake->state, m_fake->host());
        QCOMPARE(m_fake->state.gDBPath, path(folderAfter));
        // The order matters: the copy reports success first, and reopening can fail only after the
        // dialog has been left.
        QCOMPARE(m_fake->texts(), QStringList{kCopied} + messagesAfter);
        // A table is open again in both cases, whether the new one or the old one.
        QVERIFY(m_fake->open);
        QVERIFY(m_fake->calls.contains(QStringLiteral("caption")));
    }
};

// Supplies main() with an application object; the moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDBChangeForm)
#include "tst_dbchangeform.moc"
