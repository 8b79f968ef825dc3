/*
 * Runs the folder lookup against a private home and made-up system folders inside a temporary
 * directory, steered purely through environment variables. Before each test the variables are
 * saved and redirected, and afterwards they are restored and the home is deleted, so neither the
 * machine's settings nor an earlier test decides a result. The packing of Windows version numbers
 * and the database sub-path are checked here too and use none of that setup.
 */
#include "platform/WindowsVersion.h"
#include "platform/XdgSpecialFolders.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class TstSpecialFolders : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_home;
    const QList<QByteArray> m_variables{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"};
    // An empty optional means the variable was not set, which differs from set but empty:
    // cleanup() has to unset the first and write back the second.
    QHash<QByteArray, std::optional<QByteArray>> m_saved;

    // The path comes back as it was spelled, so a trailing slash in the argument survives; a
    // folder that already exists is simply reused.
    QString makeDir(const QString &relative)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    static void setEnv(const char *name, const QString &value) { qputenv(name, QFile::encodeName(value)); }

private slots:
    void init()
    {
        for (const QByteArray &name : m_variables)
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        m_home = makeDir(QStringLiteral("home"));
        setEnv("HOME", m_home);
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        // No test creates this folder, so by default there is no usable system folder, whatever
        // the machine has installed.
        setEnv("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("missing")));
    }

    void cleanup()
    {
        for (const QByteArray &name : m_variables) {
            if (m_saved[name])
                qputenv(name, *m_saved[name]);
            else
                qunsetenv(name);
        }
        // Removing the home also drops a user-dirs.dirs written by a test. Other folders stay
        // until m_dir is destroyed, so tests must not rely on their absence.
        QDir(m_home).removeRecursively();
    }

    // One object is asked before and after the variable changes, so the environment has to be read
    // on each call and not kept from construction.
    void userAppDataFollowsXdgDataHome()
    {
        const XdgSpecialFolders folders;
        QCOMPARE(folders.userAppData(), m_home + QStringLiteral("/.local/share"));
        // The trailing slash is deliberate: the expected path below has none.
        const QString own = makeDir(QStringLiteral("daten/"));
        setEnv("XDG_DATA_HOME", own);
        QCOMPARE(folders.userAppData(), m_dir.filePath(QStringLiteral("daten")));
    }

    void personalFollowsUserDirs()
    {
        const XdgSpecialFolders folders;
        QCOMPARE(folders.personal(), m_home + QStringLiteral("/Documents"));

        QDir(m_home).mkpath(QStringLiteral(".config"));
        QFile dirs(m_home + QStringLiteral("/.config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The desktop entry comes first so that a reader taking the first line, whatever its key,
        // would fail; $HOME must be expanded too.
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        dirs.close();
        QCOMPARE(folders.personal(), m_home + QStringLiteral("/Dokumente"));
    }

    void commonAppData_data()
    {
        QTest::addColumn<QStringList>("dataDirs"); // relative to the temporary folder
        QTest::addColumn<QString>("expected");     // relative, or "user"
        QTest::newRow("first usable") << QStringList{u"sys1"_qs, u"sys2"_qs} << u"sys1"_qs;
        QTest::newRow("missing skipped") << QStringList{u"missing"_qs, u"sys2"_qs} << u"sys2"_qs;
        QTest::newRow("file skipped") << QStringList{u"afile"_qs, u"sys1"_qs} << u"sys1"_qs;
        QTest::newRow("none usable") << QStringList{u"missing"_qs, u"afile"_qs} << u"user"_qs;
        // The user's own data folder exists and stands first in the list, yet sys1 must win,
        // because it would not be common to all users.
        QTest::newRow("user's own not counted")
            << QStringList{u"home/.local/share"_qs, u"sys1"_qs} << u"sys1"_qs;
    }

    void commonAppData()
    {
        QFETCH(QStringList, dataDirs);
        QFETCH(QString, expected);
        makeDir(QStringLiteral("sys1"));
        makeDir(QStringLiteral("sys2"));
        makeDir(QStringLiteral("home/.local/share"));
        QFile file(m_dir.filePath(QStringLiteral("afile")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList absolute;
        for (const QString &dir : dataDirs)
            absolute.append(m_dir.filePath(dir));
        setEnv("XDG_DATA_DIRS", absolute.join(u':'));

        const XdgSpecialFolders folders;
        // The word "user" stands for the fallback: with no usable entry in the list, the common
        // folder is the user's own.
        const QString want = expected == u"user" ? folders.userAppData() : m_dir.filePath(expected);
        QCOMPARE(folders.commonAppData(), want);
    }

    void noTrailingSeparator()
    {
        // This folder is never created, so the slash has to go even when the path does not exist.
        setEnv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("x/")));
        setEnv("XDG_DATA_DIRS", makeDir(QStringLiteral("sys1")) + u'/');
        const XdgSpecialFolders folders;
        for (const QString &path : {folders.userAppData(), folders.personal(), folders.commonAppData()}) {
            QVERIFY2(!path.endsWith(QDir::separator()), qPrintable(path));
            QVERIFY2(!path.contains(QStringLiteral("//")), qPrintable(path));
        }
    }

    void databaseSubPathIsNative()
    {
        QCOMPARE(databaseSubPath(), QStringLiteral("Velcora") + QDir::separator() +
                                        QStringLiteral("Termello") + QDir::separator() +
                                        QStringLiteral("DB"));
    }

    // The major number sits in the low 16 bits and the minor in the high 16: 5.1 packs to (1 <<
    // 16) | 5 = 0x00010005. Each row is checked in both directions.
    void windowsVersion_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<quint32>("packed");
        QTest::newRow("linux stand-in") << 10 << 0 << quint32(10);
        QTest::newRow("xp") << 5 << 1 << quint32(0x00010005);
        QTest::newRow("vista") << 6 << 0 << quint32(6);
        QTest::newRow("largest") << 0xFFFF << 0xFFFF << quint32(0xFFFFFFFF);
    }

    void windowsVersion()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(quint32, packed);
        const WindowsVersion version{quint16(major), quint16(minor)};
        QCOMPARE(version.packed(), packed);
        QVERIFY(WindowsVersion::fromPacked(packed) == version);
    }
};

QTEST_GUILESS_MAIN(TstSpecialFolders)
#include "tst_userfolders.moc"
