// termello-db backup and restore run as a separate process, as a scheduled backup runs them.
#include "admin/AdminFixture.h"
#include "engine/TableCheck.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace admintest;

namespace {

struct Run {
    // The value stays -1 unless the process ended normally, so a crash or a timeout matches
    // neither the 0 nor the 1 that the tests compare with.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run termelloDb(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TERMELLO_DB_PATH), arguments);
    Run run;
    // Two minutes is the limit. A process that did not start, did not finish or crashed gives the
    // untouched Run, without the output it may have written.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A failure is one line on stderr and nothing on stdout.
void checkFailure(const Run &run, const QByteArray &reason)
{
    // A failed check returns from this helper only. The calling test goes on and still compares
    // the folder contents.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains(reason), run.err.constData());
}

} // namespace

class TestTermelloDbBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;

    [[nodiscard]] QString folder(const QString &name) const
    {
        // mkpath also succeeds for a folder that exists, so a second call with the same name gives
        // the same folder with its files kept.
        const QString path = m_root->filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    // Runs before each test function and each data row. Assigning the new directory deletes the
    // one before it, so no row sees the files of another.
    void init() { m_root = std::make_unique<QTemporaryDir>(); }

    void backupAndRestore()
    {
        const QString data = folder(u"data"_s);
        addressBook(data, 30, 1);
        writeFile(QDir(data).filePath(u"Termello.ini"_s), "x");
        writeFile(QDir(data).filePath(u"Notiz.txt"_s), "not part of a backup");
        const QString backup = folder(u"backup"_s);
        const Run saved = termelloDb({u"backup"_s, data, backup});
        QCOMPARE(saved.exitCode, 0);
        QVERIFY(saved.err.isEmpty());
        // Four files are reported: the three KXAdressen files and Termello.ini. Notiz.txt is left
        // out.
        QCOMPARE(saved.out.count("copied "), 4);
        // entryList sorts by name, so the expected names have to stand in that order.
        QCOMPARE(QDir(backup).entryList(QDir::Files), QStringList({u"KXAdressen.db"_s, u"KXAdressen.mb"_s,
                                                                   u"KXAdressen.px"_s, u"Termello.ini"_s}));
        // Taken before the data folder is overwritten, as the reference for the restore below.
        const QStringList names = surnames(data);
        addressBook(folder(u"other"_s), 5, 2);
        QCOMPARE(termelloDb({u"backup"_s, folder(u"other"_s), data, u"--replace"_s}).exitCode, 0);
        // Proves that the table really changed. Without this check, a restore that copied nothing
        // would pass the comparison of the names.
        QVERIFY(surnames(data) != names);
        const Run restored = termelloDb({u"restore"_s, backup, data, u"--replace"_s});
        QCOMPARE(restored.exitCode, 0);
        QCOMPARE(surnames(data), names);
        // Equal surnames do not show that the files fit together, so the restored table is checked
        // as a whole too.
        QVERIFY(engine::checkTable(tools::kxAdressenPath(data)).isEmpty());
    }

    void existingFilesNeedReplace_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("backup") << u"backup"_s;
        QTest::newRow("restore") << u"restore"_s;
    }

    void existingFilesNeedReplace()
    {
        QFETCH(QString, command);
        const QString from = folder(u"from"_s);
        const QString to = folder(u"to"_s);
        addressBook(from, 8, 3);
        addressBook(to, 4, 4);
        // Compared again after the refusal: a command that stops at existing files must not have
        // changed any of them.
        const auto before = folderContents(to);
        checkFailure(termelloDb({command, from, to}), "exists already (use --replace");
        QCOMPARE(folderContents(to), before);
    }

    void aRestoreOverATableInUseIsRefused()
    {
        const QString backup = folder(u"backup"_s);
        const QString data = folder(u"data"_s);
        addressBook(backup, 8, 5);
        addressBook(data, 4, 6);
        const auto before = folderContents(data);
        // The table has to stay open until the tool has run. --replace is given below, so the open
        // table is the only reason left for a refusal.
        const auto open = engine::Table::open(tools::kxAdressenPath(data));
        checkFailure(termelloDb({u"restore"_s, backup, data, u"--replace"_s}), "in use by another program");
        QCOMPARE(folderContents(data), before);
    }

    void aFullOrReadOnlyDestinationIsRefused_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }

    void aFullOrReadOnlyDestinationIsRefused()
    {
        QFETCH(bool, readOnly);
        // The small medium is meant to run out of space during the backup. The read-only one gets
        // 1 MB, so that write protection and not space is what stops it.
        Tmpfs medium(readOnly ? u"size=1m"_s : u"size=64k"_s);
        if (!medium.mounted())
            QSKIP("needs root to mount a tmpfs");
        // Written before the remount, as nothing can be written afterwards. It also gives the
        // comparison at the end an older file that must survive.
        writeFile(QDir(medium.path()).filePath(u"alt.txt"_s), "old");
        if (readOnly)
            QVERIFY(medium.remountReadOnly());
        const auto before = folderContents(medium.path());
        const QString data = folder(u"data"_s);
        addressBook(data, 400, 7);
        checkFailure(termelloDb({u"backup"_s, data, medium.path()}), "medium full or write-protected");
        // A backup that broke off must leave no partly copied file behind.
        QCOMPARE(folderContents(medium.path()), before);
    }

    void tablesOfAnotherWriterAreRestored()
    {
        const QString samples = QStringLiteral(TERMELLO_SAMPLES_DIR "/paradoxdriver/db");
        if (!QDir(samples).exists())
            QSKIP("sample tables not present");
        const QString data = folder(u"data"_s);
        addressBook(data, 3, 8);
        // Runs without --replace, so it succeeds only if no sample file has the name of a file
        // already in the data folder.
        const Run run = termelloDb({u"restore"_s, samples, data});
        QCOMPARE(run.exitCode, 0);
        // The upper-case names must arrive unchanged; on a case-sensitive file system a lower-case
        // copy would not be found.
        for (const char *name : {"AREACODES.DB", "CUSTOMER.MB", "HERCULES.PX"})
            QVERIFY2(QFile::exists(QDir(data).filePath(QString::fromLatin1(name))), name);
        QCOMPARE(surnames(data).size(), 3);
        // The check runs over the folder with both the sample tables and the address book in it.
        QCOMPARE(termelloDb({u"check"_s, data}).exitCode, 0);
    }
};

QTEST_MAIN(TestTermelloDbBackup)
#include "tst_termello_db_backup.moc"
