/*
 * Checks how base folders are looked up, how a data folder is created below them, and how a folder
 * is tested for write access. That last test creates an engine table named "AL.db" in the folder
 * and deletes it again, so many cases look at what is left on disk. Each case gets a fresh
 * temporary folder and runs with an empty subfolder "cwd" as the working folder, which must still
 * be empty at the end. Base folders come from a fake, and a scripted file system supplies failures
 * that are hard to provoke on a real disk.
 */
#include "TempHome.h"
#include "admin/FolderNotWritable.h"
#include "admin/FolderTools.h"
#include "engine/Error.h"
#include "engine/FileSystem.h"
#include "engine/Table.h"
#include "platform/FakeSpecialFolders.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using admin::FolderNotWritable;
using admin::FolderTools;

namespace {

// The real file system with scripted failures: creating files, or removing a table file that
// exists (the removal of a missing one still succeeds).
class ScriptedFileSystem final : public engine::FileSystem {
public:
    // Affects only opening with the Create flag; files that already exist can still be opened.
    bool failCreate = false;
    bool failRemovingTables = false;

    std::unique_ptr<engine::File> open(const QString &path, engine::OpenFlag flag) override
    {
        if (failCreate && flag == engine::OpenFlag::Create)
            throw engine::Error(engine::Error::Category::Io, path + u": no space left"_s);
        return real().open(path, flag);
    }
    bool exists(const QString &path) override { return real().exists(path); }
    qint64 sizeOf(const QString &path) override { return real().sizeOf(path); }
    void remove(const QString &path) override
    {
        // The comparison is case-sensitive, so "AL.db" is held back while files with other endings
        // are removed as usual.
        if (failRemovingTables && path.endsWith(u".db"_s) && real().exists(path))
            throw engine::Error(engine::Error::Category::Io, path + u": permission denied"_s);
        real().remove(path);
    }
    void rename(const QString &from, const QString &to) override { real().rename(from, to); }
    void syncFolderOf(const QString &path) override { real().syncFolderOf(path); }
};

} // namespace

class TstFolderTools : public QObject {
    Q_OBJECT

private:
    TempHome m_home;
    // Held by pointer so that init() can make a new folder for each case and cleanup() can delete
    // it.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_previousCurrent;

    // An empty name gives an empty path and not the temporary folder itself. force() relies on
    // this to pass an unknown base folder through to the fake.
    [[nodiscard]] QString path(const QString &relative) const
    {
        return relative.isEmpty() ? QString() : m_tmp->filePath(relative);
    }

    // Creates missing parent folders too. A failed check returns only from this helper: the case
    // is marked as failed, but the caller goes on.
    void makeFile(const QString &relative, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Includes hidden entries, so a leftover dot file is noticed as well. A folder that does not
    // exist also gives an empty list, which is why cases that expect emptiness create the folder
    // first.
    [[nodiscard]] QStringList entries(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    [[nodiscard]] QString probe(const QString &relativeFolder) const
    {
        return path(relativeFolder) + u"/AL.db"_s;
    }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // Anything created relative to the working folder would show up here.
        QVERIFY(QDir().mkpath(path(u"cwd"_s)));
        // Must be read before the working folder changes, since cleanup() returns to it.
        m_previousCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(u"cwd"_s)));
    }

    void cleanup()
    {
        QVERIFY(entries(u"cwd"_s).isEmpty());
        // The process leaves the folder before it is deleted, so that it never stands in a folder
        // that is gone.
        QDir::setCurrent(m_previousCurrent);
        m_tmp.reset();
    }

    void specialFolderByNumber_data()
    {
        QTest::addColumn<int>("csidl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("documents") << 5 << u"/home/anna/Dokumente"_s;
        QTest::newRow("application data") << 26 << u"/home/anna/.local/share"_s;
        QTest::newRow("shared application data") << 35 << u"/usr/local/share"_s;
        // The fake knows three folders only; this number and 0 belong to none of them and give an
        // empty string.
        QTest::newRow("all-users desktop is unknown here") << 25 << QString();
        QTest::newRow("other number") << 0 << QString();
    }

    void specialFolderByNumber()
    {
        QFETCH(int, csidl);
        QFETCH(QString, expected);
        // The order is application data, documents, shared data, and the fake in the other cases
        // is filled the same way.
        const platform::FakeSpecialFolders folders(u"/home/anna/.local/share"_s, u"/home/anna/Dokumente"_s,
                                                   u"/usr/local/share"_s);
        QCOMPARE(FolderTools(folders).GetSpecialFolder(csidl), expected);
    }

    // Known folders come back with a slash added: "/u/share" becomes "/u/share/". An unknown
    // shared folder falls back to the user's application data, and when that is unknown too, only
    // "/" remains.
    void baseFolders_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<QString>("common");
        QTest::addColumn<QStringList>("expected"); // user, personal, common
        QTest::newRow("all known") << u"/u/share"_s << u"/u/docs"_s << u"/c/share"_s
                                   << QStringList{u"/u/share/"_s, u"/u/docs/"_s, u"/c/share/"_s};
        QTest::newRow("shared unknown") << u"/u/share"_s << u"/u/docs"_s << QString()
                                        << QStringList{u"/u/share/"_s, u"/u/docs/"_s, u"/u/share/"_s};
        QTest::newRow("none known") << QString() << QString() << QString()
                                    << QStringList{u"/"_s, u"/"_s, u"/"_s};
    }

    void baseFolders()
    {
        QFETCH(QString, user);
        QFETCH(QString, personal);
        QFETCH(QString, common);
        QFETCH(QStringList, expected);
        const platform::FakeSpecialFolders folders(user, personal, common);
        const FolderTools tools(folders);
        // The additional parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{tools.UserAppDataDir(), tools.PersonalDir(), tools.CommonAppDataDir()}),
                 expected);
        // A bare "/" is what an unknown base turns into, so isKnownBase() has to tell it apart
        // from a real folder.
        QCOMPARE(FolderTools::isKnownBase(tools.UserAppDataDir()), !user.isEmpty());
    }

    // The base folders are relative to the temporary folder and become absolute in force(). An
    // empty expected folder belongs to the rows in which creation must fail.
    void force_data()
    {
        QTest::addColumn<QString>("kind");      // "user", "personal" or "common"
        QTest::addColumn<QStringList>("bases"); // user, personal, common, relative; empty = unknown
        QTest::addColumn<QStringList>("filesBefore");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("folder"); // expected data folder, relative

        const QStringList standard{u"share"_s, u"docs"_s, u"common"_s};
        // None of "a", "a/b" and "a/b/share" exists beforehand, so the whole chain has to be
        // created.
        QTest::newRow("application data with missing parents")
            << u"user"_s << QStringList{u"a/b/share"_s, u"docs"_s, u"common"_s} << QStringList() << true
            << u"a/b/share/Velcora/Termello/DB"_s;
        QTest::newRow("documents") << u"personal"_s << standard << QStringList() << true
                                   << u"docs/Velcora/Termello/DB"_s;
        QTest::newRow("shared") << u"common"_s << standard << QStringList() << true
                                << u"common/Velcora/Termello/DB"_s;
        // The fallback applies to creation as well: the folder appears below "share". The last two
        // rows show that the other two kinds have no such fallback and fail.
        QTest::newRow("shared unknown, below application data")
            << u"common"_s << QStringList{u"share"_s, u"docs"_s, QString()} << QStringList() << true
            << u"share/Velcora/Termello/DB"_s;
        QTest::newRow("folder exists with data")
            << u"personal"_s << standard << QStringList{u"docs/Velcora/Termello/DB/KXAdressen.db"_s} << true
            << u"docs/Velcora/Termello/DB"_s;
        // A regular file stands where a parent folder would be needed. In the next row the file
        // takes the name of the data folder itself, which must not pass for an existing folder.
        QTest::newRow("base below a regular file")
            << u"user"_s << QStringList{u"plain.txt/share"_s, u"docs"_s, u"common"_s}
            << QStringList{u"plain.txt"_s} << false << QString();
        QTest::newRow("data folder is a regular file")
            << u"personal"_s << standard << QStringList{u"docs/Velcora/Termello/DB"_s} << false << QString();
        QTest::newRow("application data unknown")
            << u"user"_s << QStringList{QString(), u"docs"_s, u"common"_s} << QStringList() << false
            << QString();
        QTest::newRow("documents unknown") << u"personal"_s << QStringList{u"share"_s, QString(), u"common"_s}
                                           << QStringList() << false << QString();
    }

    void force()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, bases);
        QFETCH(QStringList, filesBefore);
        QFETCH(bool, expected);
        QFETCH(QString, folder);
        // Made before the call, so that the loop further down can prove that neither success nor
        // failure changes existing content.
        for (const QString &file : filesBefore)
            makeFile(file, "keep");
        const platform::FakeSpecialFolders folders(path(bases[0]), path(bases[1]), path(bases[2]));
        const FolderTools tools(folders);
        const QString subPath = u"Velcora/Termello/DB"_s;

        bool result = false;
        if (kind == u"user"_s)
            result = tools.ForceUserAppDataDir(subPath);
        else if (kind == u"personal"_s)
            result = tools.ForcePersonalDir(subPath);
        else
            result = tools.ForceCommonAppDataDir(subPath);

        QCOMPARE(result, expected);
        if (!folder.isEmpty())
            QVERIFY(QFileInfo(path(folder)).isDir());
        for (const QString &file : filesBefore) {
            QFile kept(path(file));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("keep"));
        }
        // An unknown base reads as "/", and joining the subpath to it would give
        // "/Velcora/Termello/DB". Nothing may be created there.
        QVERIFY(!QFileInfo::exists(u"/Velcora"_s));
    }

    // A successful test leaves no trace: the probe is gone and the table that was there before is
    // still listed.
    void writableFolderKeepsNoProbe()
    {
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        makeFile(u"data/KXAdressen.db"_s, "table");
        QCOMPARE(FolderNotWritable(path(u"data"_s)), false);
        QCOMPARE(entries(u"data"_s), QStringList{u"KXAdressen.db"_s});
    }

    // The probe's path is built from the folder name, so a name that already ends in a slash must
    // work as well.
    void writableWithTrailingSeparator()
    {
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        QCOMPARE(FolderNotWritable(path(u"data"_s) + u"/"_s), false);
        QVERIFY(entries(u"data"_s).isEmpty());
    }

    // Three places where no table can be created. All of them have to give true and not let an
    // error out.
    void folderWithoutTable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << u"missing"_s;
        QTest::newRow("below a regular file") << u"plain.txt/data"_s;
        QTest::newRow("a regular file") << u"plain.txt"_s;
    }

    void folderWithoutTable()
    {
        QFETCH(QString, folder);
        makeFile(u"plain.txt"_s);
        QCOMPARE(FolderNotWritable(path(folder)), true);
        // Listing the temporary folder proves that the test did not create "missing" itself. The
        // name is "." because path() turns an empty name into an empty path, which QDir takes as
        // the working folder.
        QCOMPARE(entries(QString(u"."_s)), (QStringList{u"cwd"_s, u"plain.txt"_s}));
    }

    // The old "AL.db" is once a file that is no table at all and once a valid table with a
    // different structure, so the test may not depend on opening it.
    void olderProbeIsReplaced_data()
    {
        QTest::addColumn<bool>("keyedTable");
        QTest::newRow("stray file") << false;
        QTest::newRow("keyed table with other fields") << true;
    }

    void olderProbeIsReplaced()
    {
        QFETCH(bool, keyedTable);
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        if (keyedTable)
            engine::Table::create(
                probe(u"data"_s),
                {{u"Id"_s, engine::FieldType::Long, 4}, {u"Ort"_s, engine::FieldType::Memo, 10}}, 1);
        else
            makeFile(u"data/AL.db"_s, "not a table");
        // Makes sure that the preparation left something behind; otherwise the final check for an
        // empty folder would prove nothing.
        QVERIFY(!entries(u"data"_s).isEmpty());
        QCOMPARE(FolderNotWritable(path(u"data"_s)), false);
        // The whole folder must be empty, so any other file belonging to the old table has to go
        // along with "AL.db".
        QVERIFY(entries(u"data"_s).isEmpty());
    }

    // The handle stays open during the call, so the probe cannot be replaced. The answer is "not
    // writable", and the record count of 1 shows that the table in use was left alone.
    void probeInUseCountsAsNotWritable()
    {
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        engine::Table::create(probe(u"data"_s), {{u"Nr"_s, engine::FieldType::AutoInc, 4}}, 0);
        const auto holder = engine::Table::open(probe(u"data"_s));
        holder->insert({qint64(0)});
        QCOMPARE(FolderNotWritable(path(u"data"_s)), true);
        QCOMPARE(holder->recordCount(), qint64(1));
    }

    void failedCreationCountsAsNotWritable()
    {
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        ScriptedFileSystem fs;
        fs.failCreate = true;
        // The engine error thrown on creation must end up as the return value, and no partly made
        // file may remain.
        QCOMPARE(FolderNotWritable(path(u"data"_s), fs), true);
        QVERIFY(entries(u"data"_s).isEmpty());
    }

    // Creating the table already proved that the folder is writable, so a failure to delete it
    // does not change the answer. Only the file stays behind.
    void failedDeletionLeavesTheProbe()
    {
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        ScriptedFileSystem fs;
        fs.failRemovingTables = true;
        QCOMPARE(FolderNotWritable(path(u"data"_s), fs), false);
        QCOMPARE(entries(u"data"_s), QStringList{u"AL.db"_s});

        // What stays behind is the engine's probe table: one auto-increment field, no key.
        const auto table = engine::Table::open(probe(u"data"_s));
        QCOMPARE(table->fields().size(), size_t(1));
        QCOMPARE(table->fields()[0].name, u"Nr"_s);
        QCOMPARE(table->fields()[0].type, engine::FieldType::AutoInc);
        QCOMPARE(table->keyFieldCount(), 0);
        QCOMPARE(table->recordCount(), qint64(0));
    }
};

// No widgets are involved, so the cases run without a GUI application.
QTEST_GUILESS_MAIN(TstFolderTools)
#include "tst_foldertools.moc"
