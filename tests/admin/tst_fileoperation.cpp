/*
 * Checks that copying a set of table files puts all of them in place or leaves the target as it
 * was, even when the copy is cancelled, the medium is full, a table is open or a process dies. The
 * tests build source and target folders under one temporary root, run FileSetCopy directly or
 * through a platform file operation, and compare file contents, surnames and table checks. Where a
 * second process is needed, they start COPY_PEER and follow the lines it prints. init() makes a
 * new root before each test function and data row, so folder names need to be unique only within
 * one run.
 */
#include "admin/AdminFixture.h"
#include "engine/FaultyFileSystem.h"
#include "engine/FileSetCopy.h"
#include "engine/Journal.h"
#include "engine/TableCheck.h"
#include "platform/FakeFileOperation.h"
#include "platform/FakePrompts.h"
#include "platform/QtFileOperation.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace admintest;
using engine::FileSetCopy;
using Outcome = engine::FileSetCopy::Outcome;
namespace CopyResult = platform::CopyResult;
using platform::PromptAnswer;

// Declares the two enums as metatypes, so that they can serve as column types for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(platform::PromptAnswer)

// The copy of a set of table files: all files in place or none, whatever happens midway.
class TestFileOperation : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;

    // mkpath also succeeds when the folder exists, so asking twice for the same name within a test
    // gives the same folder with its files still in it.
    [[nodiscard]] QString folder(const QString &name) const
    {
        const QString path = m_root->filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // A data folder: an address book, another table and a settings file.
    [[nodiscard]] QString dataFolder(int addresses = 40, quint32 seed = 1)
    {
        // The seed names the folder as well as choosing the addresses: seed 3 fills "data3". Two
        // data folders in one test therefore need different seeds.
        const QString path = folder(QStringLiteral("data%1").arg(seed));
        addressBook(path, addresses, seed);
        // This table has one key field and gets no records. It adds a .db and a .px but no .mb to
        // the set.
        engine::Table::create(QDir(path).filePath(QStringLiteral("Other.db")),
                              {{QStringLiteral("Nr"), engine::FieldType::AutoInc, 4}}, 1);
        writeFile(QDir(path).filePath(QStringLiteral("Termello.ini")), "[x]\n");
        return path;
    }

    // Uses the engine's own mask, so the tests copy the set of files that counts as a backup.
    // Journals are not in it, which is why comparisons with a source folder drop the "-journal"
    // entries first.
    static QStringList backupFiles(const QString &folder)
    {
        return FileSetCopy::matchingFiles(folder, QString::fromUtf16(engine::kBackupFileMask));
    }

    // Runs a copy whose progress callback allows the given number of files to start and cancels at
    // the first report for the next one. With 0 it cancels at the very first report.
    static FileSetCopy::Result copyCancelledAfter(const QStringList &sources, const QString &target,
                                                  int files)
    {
        FileSetCopy copy(sources, target);
        QStringList started;
        // Progress may be reported several times for one file, so distinct names are counted, not
        // calls. With files = 1 the first name gives 1 <= 1 and goes on; the second gives 2 and
        // returns false, which cancels.
        copy.setProgress([&](qint64, qint64, const QString &file) {
            if (!started.contains(file))
                started << file;
            return started.size() <= files;
        });
        return copy.run();
    }

private slots:
    void init()
    {
        // Assigning the new directory destroys the previous QTemporaryDir, which removes its files
        // from disk.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
    }

    void copiesEveryFileIntoAnEmptyFolder()
    {
        const QString source = dataFolder();
        const QString target = folder(QStringLiteral("empty"));
        const QStringList sources = backupFiles(source);
        QCOMPARE(sources.size(), 6); // KXAdressen .db .mb .px, Other .db .px, Termello.ini
        const FileSetCopy::Result result = FileSetCopy(sources, target).run();
        QCOMPARE(result.outcome, Outcome::Done);
        QCOMPARE(result.copied.size(), 6);
        auto expected = folderContents(source);
        expected.removeIf([](auto it) { return it.key().endsWith(QStringLiteral("-journal")); });
        QCOMPARE(folderContents(target), expected);
        // Equal bytes would also match if the source were damaged, so the copy is checked as a
        // table too and its surnames are read.
        QVERIFY(engine::checkTable(tools::kxAdressenPath(target)).isEmpty());
        QCOMPARE(surnames(target), surnames(source));
    }

    void replacesATableAsAWhole()
    {
        const QString source = dataFolder(30, 3);
        const QString target = folder(QStringLiteral("old4"));
        // The old table has another seed and 12 records against 30, so old data left in the target
        // would show in the surnames.
        addressBook(target, 12, 4);
        const FileSetCopy::Result result = FileSetCopy(backupFiles(source), target).run();
        QCOMPARE(result.outcome, Outcome::Done);
        QCOMPARE(surnames(target), surnames(source));
        QVERIFY(engine::checkTable(tools::kxAdressenPath(target)).isEmpty());
        // A journal left here would belong to the old table and could be rolled back into the new
        // one at the next opening.
        QVERIFY(!QFile::exists(tools::kxAdressenPath(target) + QStringLiteral("-journal")));
    }

    void cancelLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<int>("filesBeforeCancel");
        QTest::newRow("before the first file") << 0;
        QTest::newRow("after the first file") << 1;
        QTest::newRow("after two files") << 2;
        // The source has six files. Five may start, and the cancel comes with the first report for
        // the sixth, when most of the copying is done but the target must still look untouched.
        QTest::newRow("in the last file") << 5;
    }

    void cancelLeavesTheTargetAsItWas()
    {
        QFETCH(int, filesBeforeCancel);
        const QString source = dataFolder(50, 5);
        const QString target = folder(QStringLiteral("cancel%1").arg(filesBeforeCancel));
        // The target starts with seven records, so the count of seven at the end shows that the
        // old table can still be read, beyond its bytes being equal.
        addressBook(target, 7, 6);
        const auto before = folderContents(target);
        const FileSetCopy::Result result = copyCancelledAfter(backupFiles(source), target, filesBeforeCancel);
        QCOMPARE(result.outcome, Outcome::Cancelled);
        QVERIFY(result.copied.isEmpty());
        QCOMPARE(folderContents(target), before); // no temporary file left either
        QCOMPARE(surnames(target).size(), 7);
    }

    void fullOrReadOnlyMediumGives117_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("64 KB medium, full") << false;
        QTest::newRow("read-only medium") << true;
    }

    void fullOrReadOnlyMediumGives117()
    {
        QFETCH(bool, readOnly);
        // The read-only case gets the larger medium, so that it tests the write protection and not
        // the size. The other case relies on 400 addresses not fitting into 64 KB.
        Tmpfs medium(readOnly ? QStringLiteral("size=1m") : QStringLiteral("size=64k"));
        if (!medium.mounted())
            QSKIP("needs root to mount a tmpfs");
        // Must be written before the remount, since nothing can be written afterwards. The file is
        // part of the contents compared before and after the copy.
        writeFile(QDir(medium.path()).filePath(QStringLiteral("old.txt")), "kept");
        if (readOnly)
            QVERIFY(medium.remountReadOnly());
        const auto before = folderContents(medium.path());
        const QString source = dataFolder(400, 7);
        platform::FakePrompts prompts;
        platform::FakeFileOperation operation(prompts);
        platform::FileCopyRequest request;
        request.sources = backupFiles(source);
        request.destination = medium.path();
        // Both causes give the same code. The operation only returns it and shows no error message
        // of its own, as the empty error list below confirms.
        QCOMPARE(operation.copyFiles(request), CopyResult::MediumFull);
        QCOMPARE(folderContents(medium.path()), before);
        QVERIFY(prompts.errors().isEmpty());
    }

    void aTableOpenElsewhereIsNotReplaced()
    {
        const QString source = dataFolder(20, 8);
        const QString target = folder(QStringLiteral("busy"));
        addressBook(target, 5, 9);
        const auto before = folderContents(target);
        // The handle has to stay alive while the copy runs, because it is what makes the table
        // count as in use.
        const auto other =
            engine::Table::open(tools::kxAdressenPath(target)); // another handle = another program
        const FileSetCopy::Result result = FileSetCopy(backupFiles(source), target).run();
        QCOMPARE(result.outcome, Outcome::InUse);
        QCOMPARE(folderContents(target), before);
        QCOMPARE(platform::resultCode(result.outcome), CopyResult::InUse);
    }

    void aCopyKilledMidwayLeavesTheOldTable()
    {
        const QString source = dataFolder(60, 10);
        const QString target = folder(QStringLiteral("killed"));
        addressBook(target, 9, 11);
        const QStringList oldNames = surnames(target);
        QProcess peer;
        // The copy runs in a process of its own because kill() must end it with no destructor or
        // clean-up code running. COPY_PEER is a string literal with the program's path, set by the
        // build.
        peer.start(QStringLiteral(COPY_PEER),
                   QStringList{QStringLiteral("copy"), target} + backupFiles(source));
        QVERIFY(peer.waitForStarted());
        int filesStarted = 0;
        // The peer prints a line beginning with "file " for each file. Waiting for the second one
        // makes sure the kill hits a copy in progress, and the 5 second limit keeps a silent peer
        // from hanging the test.
        while (filesStarted < 2 && peer.waitForReadyRead(5000)) {
            while (peer.canReadLine())
                filesStarted += peer.readLine().startsWith("file ") ? 1 : 0;
        }
        QCOMPARE(filesStarted, 2);
        peer.kill();
        QVERIFY(peer.waitForFinished());
        QCOMPARE(surnames(target), oldNames);
        QVERIFY(engine::checkTable(tools::kxAdressenPath(target)).isEmpty());
        // The next copy (the temporary files of the killed one lie about) puts the new table in place.
        QCOMPARE(FileSetCopy(backupFiles(source), target).run().outcome, Outcome::Done);
        QCOMPARE(surnames(target), surnames(source));
        QVERIFY(engine::checkTable(tools::kxAdressenPath(target)).isEmpty());
    }

    void aBackupWhileAnotherProcessPostsHoldsAPrefixOfThePosts()
    {
        const QString source = folder(QStringLiteral("posting"));
        engine::Table::create(tools::kxAdressenPath(source), tools::kxAdressenFields(),
                              tools::kxAdressenKeyFieldCount);
        QProcess poster;
        // The large number of posts is there to keep the poster writing while the backup runs.
        poster.start(QStringLiteral(COPY_PEER), {QStringLiteral("post"), source, QStringLiteral("100000")});
        QVERIFY(poster.waitForStarted());
        QByteArray seen;
        // Output can arrive in pieces that split a line, so it is collected before searching. The
        // line end in the pattern keeps "posted 200" from being taken for "posted 20".
        while (!seen.contains("posted 20\n") && poster.waitForReadyRead(10000))
            seen += poster.readAll();
        QVERIFY(seen.contains("posted 20\n"));
        const QString target = folder(QStringLiteral("snapshot"));
        const FileSetCopy::Result result = FileSetCopy(backupFiles(source), target).run();
        poster.kill();
        QVERIFY(poster.waitForFinished());
        QCOMPARE(result.outcome, Outcome::Done);
        QCOMPARE(engine::checkTable(tools::kxAdressenPath(target)), QStringList());
        const QStringList names = surnames(target);
        // Twenty posts were reported before the copy began, so the backup may hold more than that
        // but never fewer.
        QVERIFY2(names.size() >= 20, qPrintable(QString::number(names.size())));
        // The names must run P1, P2, P3 and so on without a gap. A missing or misplaced one would
        // mean the backup caught a state the table never had.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(names[i], QStringLiteral("P%1").arg(i + 1));
    }

    void aWriteCutOffBeforeTheBackupIsRolledBack()
    {
        // One update of a record, cut off at every disk step in turn: the backup holds the
        // table either before or after the update, never a mix, and checks clean.
        const auto updateFirst = [](engine::FileSystem &fs, const QString &table) {
            // The table is opened through the file system passed in, so the disk steps of opening
            // and reading are counted and cut off along with those of the update.
            auto t = engine::Table::open(fs, table);
            const engine::RecordId id = t->recordIds().front();
            engine::Record r = t->read(id);
            r[tools::ColNachname] = QStringLiteral("Geändert");
            t->update(id, r);
        };
        int steps = 0;
        {
            // A run without a fault counts the disk steps of one update. The table is built with
            // the same size and seed as those in the loop, so step numbers found here apply there.
            const QString probe = folder(QStringLiteral("probe"));
            addressBook(probe, 10, 20);
            engine::FaultyFileSystem counting(engine::FileSystem::real());
            updateFirst(counting, tools::kxAdressenPath(probe));
            steps = counting.steps();
        }
        // Guards the loop below: with hardly any steps it would pass without having cut anything
        // off.
        QVERIFY(steps > 3);
        int hotJournals = 0;
        for (int step = 1; step <= steps; ++step) {
            const QString data = folder(QStringLiteral("cut%1").arg(step));
            addressBook(data, 10, 20);
            const QStringList before = surnames(data);
            QStringList after = before;
            // updateFirst() changes the record with the first id, which is the first entry in the
            // list of surnames.
            after[0] = QStringLiteral("Geändert");
            engine::FaultyFileSystem faulty(engine::FileSystem::real());
            // Steps count from 1, and each round starts with a new table, so exactly one cut acts
            // on each.
            faulty.arm(engine::FaultyFileSystem::Mode::Crash, step);
            try {
                updateFirst(faulty, tools::kxAdressenPath(data));
            } catch (const engine::Error &) {
            }
            // Counts the cuts that left a journal still to be rolled back. It looks before the
            // backup runs, because later opening of the table rolls the write back.
            hotJournals += engine::Journal(engine::FileSystem::real(),
                                           engine::Journal::pathFor(tools::kxAdressenPath(data)))
                               .hot();
            const QString backup = folder(QStringLiteral("backup%1").arg(step));
            QCOMPARE(FileSetCopy(backupFiles(data), backup).run().outcome, Outcome::Done);
            QVERIFY(!QFile::exists(tools::kxAdressenPath(backup) + QStringLiteral("-journal")));
            QCOMPARE(engine::checkTable(tools::kxAdressenPath(backup)), QStringList());
            const QStringList saved = surnames(backup);
            // Early cuts give the old surnames, and a cut after the update has taken effect gives
            // the new ones. Both are right; a mixture is not.
            QVERIFY2(saved == before || saved == after, qPrintable(QString::number(step)));
            // The backup holds exactly the bytes of the source once its write is rolled back.
            (void)engine::Table::open(tools::kxAdressenPath(data));
            auto source = folderContents(data);
            source.removeIf([](auto it) { return it.key().endsWith(QStringLiteral("-journal")); });
            QCOMPARE(folderContents(backup), source);
        }
        // Shows that at least one cut really needed a rollback. Otherwise the loop could pass on
        // tables that were whole anyway.
        QVERIFY(hotJournals > 0);
    }

    void renamesCutOffAreFinished_data()
    {
        QTest::addColumn<bool>("byTheNextCopy");
        // The first row calls finishInterrupted() itself; the second shows that a later copy into
        // the same folder does this work on its own.
        QTest::newRow("finished directly") << false;
        QTest::newRow("finished by the next copy") << true;
    }

    void renamesCutOffAreFinished()
    {
        QFETCH(bool, byTheNextCopy);
        const QString source = folder(QStringLiteral("new"));
        addressBook(source, 25, 30);
        const QString target = folder(QStringLiteral("half"));
        addressBook(target, 6, 31);
        // The state a copy leaves when it dies after renaming its first file: the new .db in
        // place beside the old .mb and .px, their new copies under temporary names, the list.
        QByteArray list;
        for (const QString &file : backupFiles(source)) {
            const QString to = QDir(target).filePath(QFileInfo(file).fileName());
            QVERIFY(QFile::copy(file, FileSetCopy::temporaryPath(to)));
            // Each line of the list holds the temporary name, a tab, the final name and a line
            // end. Both are bare file names without the folder.
            list += QFileInfo(FileSetCopy::temporaryPath(to)).fileName().toUtf8() + '\t' +
                    QFileInfo(to).fileName().toUtf8() + '\n';
        }
        writeFile(FileSetCopy::manifestPath(target), list);
        const QString db = tools::kxAdressenPath(target);
        // QFile::rename does not overwrite, so the old table has to go first. The list still names
        // this pair, so finishing must accept that its temporary file is already gone.
        QVERIFY(QFile::remove(db));
        QVERIFY(QFile::rename(FileSetCopy::temporaryPath(db), db));
        if (byTheNextCopy) {
            // The next copy brings only a settings file. New surnames in the target can therefore
            // come only from the finished renames.
            const QString other = folder(QStringLiteral("other"));
            writeFile(QDir(other).filePath(QStringLiteral("Termello.ini")), "i");
            QCOMPARE(FileSetCopy(backupFiles(other), target).run().outcome, Outcome::Done);
        } else {
            QVERIFY(FileSetCopy::finishInterrupted(target));
        }
        QCOMPARE(surnames(target), surnames(source));
        QCOMPARE(engine::checkTable(db), QStringList());
        // QDir::Hidden is needed because names beginning with a dot are hidden on Unix and would
        // otherwise be missed.
        QVERIFY(QDir(target).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void replaceQuestionPerTable_data()
    {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("addressesReplaced");
        QTest::addColumn<bool>("otherFilesCopied");
        QTest::newRow("Yes replaces the table") << PromptAnswer::Yes << CopyResult::Success << true << true;
        QTest::newRow("No leaves the table out") << PromptAnswer::No << CopyResult::Success << false << true;
        // Cancel also holds back Other.db and Termello.ini, although neither exists in the target
        // and no question concerned them.
        QTest::newRow("Cancel copies nothing")
            << PromptAnswer::Cancel << CopyResult::Cancelled << false << false;
    }

    void replaceQuestionPerTable()
    {
        QFETCH(PromptAnswer, answer);
        QFETCH(int, result);
        QFETCH(bool, addressesReplaced);
        QFETCH(bool, otherFilesCopied);
        const QString source = dataFolder(25, 12);
        const QString target = folder(QStringLiteral("ask%1").arg(int(answer)));
        addressBook(target, 4, 13);
        const QStringList oldNames = surnames(target);
        platform::FakePrompts prompts;
        prompts.answer(answer); // one question for the three files of KXAdressen
        platform::FakeFileOperation operation(prompts);
        platform::FileCopyRequest request;
        request.sources = backupFiles(source);
        request.destination = target;
        request.confirmReplace = true;
        QCOMPARE(operation.copyFiles(request), result);
        QVERIFY(prompts.errors().isEmpty());
        // A table is asked about once as a whole, not once per file, so that its files cannot end
        // up partly old and partly new. The text still names the files, here the .px.
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages().first().text.contains(QStringLiteral("KXAdressen.px")));
        QCOMPARE(surnames(target), addressesReplaced ? surnames(source) : oldNames);
        // Other.db is not in the target beforehand, so it needs no question and is copied after
        // both Yes and No.
        QCOMPARE(QFile::exists(QDir(target).filePath(QStringLiteral("Other.db"))), otherFilesCopied);
    }

    // The target holds a table to be replaced, as in the test before, but confirmReplace is left
    // unset. No prompt of any kind may be recorded.
    void noQuestionWithoutConfirmReplace()
    {
        const QString source = dataFolder(10, 14);
        const QString target = folder(QStringLiteral("quiet"));
        addressBook(target, 3, 15);
        platform::FakePrompts prompts;
        platform::FakeFileOperation operation(prompts);
        platform::FileCopyRequest request;
        request.sources = backupFiles(source);
        request.destination = target;
        QCOMPARE(operation.copyFiles(request), CopyResult::Success);
        QVERIFY(prompts.records().isEmpty());
        QCOMPARE(surnames(target), surnames(source));
    }

    void theRealOperationCopiesWithItsProgressDialog()
    {
        const QString source = dataFolder(30, 16);
        const QString target = folder(QStringLiteral("real"));
        platform::FakePrompts prompts;
        // Here the operation with the real progress dialog does the copying; only the prompts are
        // faked.
        platform::QtFileOperation operation(prompts);
        platform::FileCopyRequest request;
        request.sources = backupFiles(source);
        request.destination = target;
        request.title = QStringLiteral("Datenbank - Sicherung");
        request.confirmReplace = true;
        QCOMPARE(operation.copyFiles(request), CopyResult::Success);
        QCOMPARE(surnames(target), surnames(source));
        QVERIFY(prompts.records().isEmpty()); // nothing to replace, nothing asked
    }

    void resultCodes_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("code");
        // The codes are written as plain numbers, not as CopyResult names, so that a changed
        // constant fails here.
        QTest::newRow("done") << Outcome::Done << 0;
        QTest::newRow("cancelled") << Outcome::Cancelled << 7;
        QTest::newRow("medium full") << Outcome::MediumFull << 117;
        QTest::newRow("in use") << Outcome::InUse << 32;
        QTest::newRow("other") << Outcome::Failed << 1;
    }

    void resultCodes()
    {
        QFETCH(Outcome, outcome);
        QFETCH(int, code);
        QCOMPARE(platform::resultCode(outcome), code);
    }
};

QTEST_MAIN(TestFileOperation)
#include "tst_fileoperation.moc"
