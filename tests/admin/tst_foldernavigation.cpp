/*
 * Drives one navigation side on its own first, then the new-folder dialog with scripted prompt
 * answers, and last the whole manager window with both sides. The cases share one temporary tree
 * that is built once and keeps what earlier cases add to it. Their order therefore matters: the
 * folder count in "a" is checked before the dialog cases create "Sicherung" there. Checks go
 * through the visible widgets as well as the returned paths, so label, button and list have to
 * agree with the folder shown.
 */
#include "admin/AdminFixture.h"
#include "admin/DBChangeForm.h"
#include "admin/DirectoryList.h"
#include "admin/DriveBox.h"
#include "admin/FileList.h"
#include "admin/FolderSide.h"
#include "admin/HostFake.h"
#include "admin/NewFolderForm.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace admintest;

// One navigation side, the new-folder dialog and the path menu of the database manager.
class TestFolderNavigation : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    // Expected paths are compared as plain strings, so they are built with native separators, the
    // form the widgets report.
    [[nodiscard]] QString path(const QString &name) const
    {
        return QDir::toNativeSeparators(m_root.filePath(name));
    }

private slots:
    // Runs once, before the data functions and the cases. Folder "a" ends up with two subfolders,
    // one of them hidden, and two files of which only one is a table.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QDir().mkpath(path(QStringLiteral("a/b/c")));
        QDir().mkpath(path(QStringLiteral("a/.versteckt")));
        // The upper-case extension is deliberate input: the lower-case mask "*.db" has to find
        // this file later.
        writeFile(path(QStringLiteral("a/KXAdressen.DB")), "t");
        writeFile(path(QStringLiteral("a/notes.txt")), "n");
    }

    // The last two rows use the same folder and differ only in the list state, so a disabled list
    // alone must be enough to disable the button.
    void upButtonState_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("listEnabled");
        QTest::addColumn<bool>("upEnabled");
        QTest::newRow("root") << QStringLiteral("/") << true << false;
        QTest::newRow("one level below the root") << QStringLiteral("/tmp") << true << true;
        QTest::newRow("deeper") << path(QStringLiteral("a/b")) << true << true;
        QTest::newRow("disabled list") << path(QStringLiteral("a/b")) << false << false;
    }

    void upButtonState()
    {
        QFETCH(QString, folder);
        QFETCH(bool, listEnabled);
        QFETCH(bool, upEnabled);
        QWidget container;
        admin::FolderSide side(&container, QStringLiteral("Z"), QStringLiteral("SPDirBackZiel"));
        QVERIFY(side.showFolder(folder));
        if (!listEnabled)
            side.fixFolder();
        // Called after both the folder and the list state are set, because the button depends on
        // the combination of the two.
        side.UpdateDirBack();
        QCOMPARE(side.upButton->isEnabled(), upEnabled);
    }

    // From "/tmp" one click leads to "/", where no parent is left. UpdateDirBack() is not called
    // again after the click, so the click itself has to refresh the button and the label.
    void oneLevelUpStopsAtTheRoot()
    {
        QWidget container;
        admin::FolderSide side(&container, QStringLiteral("Z"), QStringLiteral("SPDirBackZiel"));
        QVERIFY(side.showFolder(QStringLiteral("/tmp")));
        side.UpdateDirBack();
        QVERIFY(side.upButton->isEnabled());
        side.upButton->click();
        QCOMPARE(side.directory(), QStringLiteral("/"));
        QVERIFY(!side.upButton->isEnabled());
        QCOMPARE(side.pathLabel->text(), QStringLiteral("/"));
    }

    // Follows one folder change through the side: showFolder() fills the directory list, the file
    // list and the label, and activating an entry of the directory list does the same for the
    // subfolder.
    void theDirectoryListDrivesTheFileList()
    {
        QWidget container;
        admin::FolderSide side(&container, QStringLiteral("Q"), QStringLiteral("SPDirBackQuelle"));
        // Four patterns separated by semicolons. Of the two files in "a", "KXAdressen.DB" passes
        // through "*.db" and "notes.txt" passes none.
        side.fileList->setMask(QString::fromUtf16(u"*.db;*.mb;*.px;*.val"));
        QVERIFY(side.showFolder(path(QStringLiteral("a"))));
        QCOMPARE(side.fileList->fileNames(), QStringList{QStringLiteral("KXAdressen.DB")});
        // The two entries are "b" and ".versteckt"; "c" lies one level deeper. Any further folder
        // created in "a" before this case would change the count.
        QCOMPARE(side.dirList->count(), 2); // the hidden folder is listed too
        QCOMPARE(side.pathLabel->text(), path(QStringLiteral("a")));
        QCOMPARE(side.dirList->objectName(), QStringLiteral("DirLBQ"));
        // a double-click on a folder enters it
        container.show();
        // value(0) yields a null pointer when nothing matches, so a missing entry fails the next
        // check instead of crashing.
        const QListWidgetItem *b = side.dirList->findItems(QStringLiteral("b"), Qt::MatchExactly).value(0);
        QVERIFY(b);
        // The signal is emitted directly, which keeps the case independent of whether the desktop
        // activates items by single or double click. Its parameter is a non-const pointer, hence
        // the cast.
        emit side.dirList->itemActivated(const_cast<QListWidgetItem *>(b));
        QCOMPARE(side.directory(), path(QStringLiteral("a/b")));
        // "a/b" holds only the folder "c", so an empty list shows that the file list has left "a".
        QVERIFY(side.fileList->fileNames().isEmpty());
    }

    // "kein-medium" is never created and stands for a drive without a medium. The refused change
    // must leave the side in its old folder, while the change to "/" afterwards still works.
    void aDriveThatIsNotReadyIsRefused()
    {
        QWidget container;
        admin::FolderSide side(&container, QStringLiteral("Z"), QStringLiteral("SPDirBackZiel"));
        side.drives->setDrives({{QStringLiteral("/"), {}}, {path(QStringLiteral("kein-medium")), {}}});
        QVERIFY(side.showFolder(path(QStringLiteral("a"))));
        // Folder "a" lies below "/" but not below the second root, so showing it selects the first
        // entry.
        QCOMPARE(side.drives->currentIndex(), 0);
        QVERIFY(!side.changeDrive(path(QStringLiteral("kein-medium"))));
        QCOMPARE(side.directory(), path(QStringLiteral("a")));
        QVERIFY(side.changeDrive(QStringLiteral("/")));
        QCOMPARE(side.directory(), QStringLiteral("/"));
    }

    void theHomeFolderIsADrive()
    {
        const QList<admin::DriveEntry> drives = admin::DriveBox::systemDrives();
        const QString home = QDir::toNativeSeparators(QDir::homePath());
        QVERIFY(std::any_of(drives.begin(), drives.end(),
                            [&](const admin::DriveEntry &d) { return d.root == home; }));
        QVERIFY(std::any_of(drives.begin(), drives.end(),
                            [](const admin::DriveEntry &d) { return d.root == QStringLiteral("/"); }));
    }

    // An empty message means that no prompt may appear. The texts are compared in full, including
    // the carriage returns that separate their lines.
    void newFolderDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("made");
        const QString parent = path(QStringLiteral("a"));
        QTest::newRow("new name") << QStringLiteral("Sicherung") << QString() << true;
        QTest::newRow("empty name") << QString()
                                    << QStringLiteral("Geben Sie einen Namen für den neuen Ordner ein.")
                                    << false;
        QTest::newRow("existing folder")
            << QStringLiteral("b")
            << QStringLiteral(
                   "Ein Ordner mit dem Namen \"b\" besteht bereits.\rVerwenden Sie bitte einen anderen "
                   "Namen für den neuen Ordner.")
            << false;
        // Only the last part of a name is created: "x/y" fails because "x" does not exist, while
        // "b/neu" further down works because "b" does.
        QTest::newRow("missing intermediate folder")
            << QStringLiteral("x/y")
            << QStringLiteral(
                   "Ein Ordner \"x/y\" konnte im Verzeichnis \"%1\" nicht erstellt werden!\r\rStellen Sie "
                   "sicher, dass Sie im Besitz der notwendigen Zugriffsrechte sind\rund der verwendete "
                   "Datenträger nicht schreibgeschützt ist.")
                   .arg(parent)
            << false;
        QTest::newRow("name through an existing folder") << QStringLiteral("b/neu") << QString() << true;
    }

    void newFolderDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, made);
        platform::FakePrompts prompts;
        // An answer is queued only for rows that expect a prompt.
        if (!message.isEmpty())
            prompts.answer(platform::PromptAnswer::Ok);
        TNewFolderF dialog(prompts);
        dialog.ParentDir = path(QStringLiteral("a"));
        dialog.show();
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("LabelFolder"))->text(), dialog.ParentDir);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QCOMPARE(edit->text(), QStringLiteral("Neuer Ordner"));
        edit->setText(name);
        dialog.findChild<QPushButton *>(QStringLiteral("BBOK"))->click();
        // Success closes the dialog; a refused name leaves it open so that another one can be
        // entered.
        QCOMPARE(dialog.isVisible(), !made);
        QCOMPARE(prompts.messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(prompts.messages().first().text, message);
        // The result is the parent folder joined with the name, so "b/neu" gives "a/b/neu" below
        // the temporary root. After a refusal it must stay empty.
        const QString expected = path(QStringLiteral("a/") + name);
        QCOMPARE(dialog.newFolderPath(), made ? expected : QString());
        if (made)
            QVERIFY(QFileInfo(expected).isDir());
        QVERIFY(prompts.errors().isEmpty());
    }

    void theManagerMovesIntoTheNewFolderAndCopiesPaths()
    {
        HostFake fake;
        fake.state.gDBPath = path(QStringLiteral("a"));
        TDBChangeF dialog(fake.state, fake.host());
        dialog.show();
        QVERIFY(dialog.target().showFolder(path(QStringLiteral("a/b"))));
        // Registered before the click, because the new dialog has to be filled in and confirmed
        // while the click is still being handled.
        admintest::whenShown<TNewFolderF>([](TNewFolderF &newFolder) {
            newFolder.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Ziel"));
            newFolder.findChild<QPushButton *>(QStringLiteral("BBOK"))->click();
        });
        dialog.findChild<QToolButton *>(QStringLiteral("SPNewFolderZiel"))->click();
        QCOMPARE(dialog.target().directory(), path(QStringLiteral("a/b/Ziel")));
        dialog.findChild<QMenu *>(QStringLiteral("PMZiel"))
            ->findChild<QAction *>(QStringLiteral("Verzeichnispfadkopieren2"))
            ->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), path(QStringLiteral("a/b/Ziel")));
        // The source side still shows the folder from gDBPath. Copying it second must replace the
        // target path in the clipboard, which proves that each menu is tied to its own side.
        dialog.findChild<QMenu *>(QStringLiteral("PMSource"))
            ->findChild<QAction *>(QStringLiteral("Verzeichnispfadkopieren1"))
            ->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), path(QStringLiteral("a")));
        QVERIFY(fake.prompts.errors().isEmpty());
    }
};

// Widgets and the clipboard need a GUI application, which this macro sets up.
QTEST_MAIN(TestFolderNavigation)
#include "tst_foldernavigation.moc"
