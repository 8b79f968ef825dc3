/*
 * Tests how program starts that share a server name settle on one first instance, and where their
 * socket is placed. A start ends as Primary, Secondary or Failed; a Secondary start passes its
 * activation code to the first instance, which emits messageReceived. Some tests hold both sides
 * in this process, while others run a helper program to get real concurrency and a real crash.
 * init and cleanup bracket each test or data row, restoring the environment, ending helpers and
 * removing their sockets. Signals arrive through the event loop, so the checks wait with QTRY_
 * macros.
 */
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using platform::SingleInstance;
using Role = SingleInstance::Role;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(platform::SingleInstance::Role)

class TstSingleInstance : public QObject {
    Q_OBJECT

private:
    int m_counter = 0;
    QList<QProcess *> m_processes;
    QStringList m_helperNames;

    // Holds the sockets named by uniqueName and is deleted with the test object. The names are
    // absolute paths, so QLocalServer uses them as given: TTMFRIX-1, TTMFRIX-2 and so on.
    QTemporaryDir m_runtime;
    // nullopt records a variable that was unset, which differs from one set to an empty value;
    // cleanup needs the difference to restore it.
    QHash<QByteArray, std::optional<QByteArray>> m_savedEnv;

    // A socket path no real instance and no other test uses.
    QString uniqueName() { return m_runtime.filePath(QStringLiteral("TTMFRIX-%1").arg(++m_counter)); }

    static void setEnv(const char *name, const QString &value) { qputenv(name, QFile::encodeName(value)); }

    QProcess *startPrimaryHelper(const QString &name)
    {
        auto *process = new QProcess(this);
        // Recorded before the start, so cleanup also ends and deletes a helper that fails the
        // checks below.
        m_processes.append(process);
        m_helperNames.append(name);
        process->start(QStringLiteral(SINGLEINSTANCE_HELPER), {QStringLiteral("primary"), name});
        if (!process->waitForStarted() || !process->waitForReadyRead(10000))
            return nullptr;
        // The ready line is consumed here, so the caller next reads the messages the helper
        // reports. A null result means no start, no output within 10 seconds or a different first
        // line.
        return process->readLine() == "ready\n" ? process : nullptr;
    }

    static int runSecondaryHelper(const QString &name, int code)
    {
        QProcess process;
        process.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                      {QStringLiteral("secondary"), name, QString::number(code)});
        // waitForFinished blocks without running the event loop, so a first instance living in
        // this process emits its signal in the caller's later QTRY_ check. The -1 covers a helper
        // that did not start or finish in time and matches none of the expected exit codes.
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitCode();
    }

private slots:
    void init()
    {
        for (const char *name : {"XDG_RUNTIME_DIR", "TMPDIR"})
            m_savedEnv[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }

    void cleanup()
    {
        for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
            if (it.value())
                qputenv(it.key(), *it.value());
            else
                qunsetenv(it.key());
        }
        // Helpers must be gone before their socket files are removed below, and kill alone does
        // not wait for that.
        for (QProcess *process : std::as_const(m_processes)) {
            process->kill();
            process->waitForFinished();
        }
        qDeleteAll(m_processes);
        m_processes.clear();
        // A killed helper leaves its socket file behind.
        for (const QString &name : std::as_const(m_helperNames))
            QLocalServer::removeServer(name);
        m_helperNames.clear();
    }

    // The socket and its lock live in a folder only this user can write to.
    void runtimeFolder_data()
    {
        QTest::addColumn<QString>(
            "xdg"); // XDG_RUNTIME_DIR: "private", "open", "relative", "missing", "unset"
        QTest::addColumn<QString>("own"); // the fallback folder beforehand: "none", "open", "link", "foreign"
        QTest::addColumn<QString>("expected"); // "xdg", "own" or "nothing"
        QTest::newRow("private XDG_RUNTIME_DIR") << u"private"_s << u"none"_s << u"xdg"_s;
        QTest::newRow("no XDG_RUNTIME_DIR") << u"unset"_s << u"none"_s << u"own"_s;
        QTest::newRow("XDG_RUNTIME_DIR open to others") << u"open"_s << u"none"_s << u"own"_s;
        QTest::newRow("XDG_RUNTIME_DIR relative") << u"relative"_s << u"none"_s << u"own"_s;
        QTest::newRow("XDG_RUNTIME_DIR missing") << u"missing"_s << u"none"_s << u"own"_s;
        // From here on the fallback folder already exists in an unacceptable state. The expected
        // result is no folder at all, rather than a repaired one or another place.
        QTest::newRow("own folder open to others") << u"unset"_s << u"open"_s << u"nothing"_s;
        QTest::newRow("own folder is a link") << u"unset"_s << u"link"_s << u"nothing"_s;
        QTest::newRow("own folder of another user") << u"unset"_s << u"foreign"_s << u"nothing"_s;
    }
    void runtimeFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, own);
        QFETCH(QString, expected);
        QTemporaryDir scratch;
        const QString tmp = scratch.filePath(u"tmp"_s);
        QVERIFY(QDir().mkpath(tmp));
        setEnv("TMPDIR", tmp);
        const QString xdgPath = scratch.filePath(u"run"_s);
        // The fallback lies below TMPDIR and ends in the user id, for example termello-rix-1000
        // for user 1000.
        const QString ownPath = tmp + u"/termello-rix-"_s + QString::number(::getuid());
        // mkpath is subject to the umask, so the mode is set explicitly afterwards.
        const auto makeFolder = [](const QString &path, QFile::Permissions permissions) {
            return QDir().mkpath(path) && QFile::setPermissions(path, permissions);
        };
        // This is mode 0700, and the open variant is 0707; neither has group bits.
        const QFile::Permissions privateMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions openMode =
            privateMode | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        if (xdg == u"private")
            QVERIFY(makeFolder(xdgPath, privateMode));
        else if (xdg == u"open")
            QVERIFY(makeFolder(xdgPath, openMode));
        // For "missing", the variable points at a folder that neither branch above created. For
        // "relative", it holds the bare name run.
        if (xdg == u"unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else
            setEnv("XDG_RUNTIME_DIR", xdg == u"relative" ? u"run"_s : xdgPath);
        if (own == u"open") {
            QVERIFY(makeFolder(ownPath, openMode));
        } else if (own == u"link") {
            // The link target is a proper private folder, so the refusal has to come from the link
            // itself.
            QVERIFY(makeFolder(xdgPath, privateMode));
            QVERIFY(QFile::link(xdgPath, ownPath));
        } else if (own == u"foreign") {
            // The skip affects this row alone. The folder keeps mode 0700, so its owner is what
            // sets the row apart.
            if (::getuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(makeFolder(ownPath, privateMode));
            QCOMPARE(::chown(QFile::encodeName(ownPath).constData(), 65534, 65534), 0);
        }

        const std::optional<QString> folder = platform::userRuntimeFolder();
        if (expected == u"nothing") {
            QVERIFY(!folder);
            QVERIFY(SingleInstance::defaultServerName().isEmpty());
            SingleInstance nowhere;
            QCOMPARE(nowhere.start(), Role::Failed);
            // A failed start must leave nothing behind: the folder prepared above is the one entry
            // allowed in tmp. section('/', -1) yields its last path component, and QDir::System
            // makes stray sockets show up in the list.
            QCOMPARE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                     own == u"none" ? QStringList() : QStringList{ownPath.section(u'/', -1)});
            return;
        }
        const QString want = expected == u"xdg" ? xdgPath : ownPath;
        QCOMPARE(folder.value_or(QString()), want);
        QVERIFY(platform::isPrivateFolder(want));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // permissions() also reports the User flags of the calling user, so the mask reduces the
        // value to owner, group and other bits before comparing.
        QCOMPARE(QFileInfo(want).permissions() & (privateMode | others), privateMode); // mode 0700

        // The program's own socket and lock go there.
        QCOMPARE(SingleInstance::defaultServerName(), want + u"/TTMFRIX"_s);
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(first.start(), Role::Primary);
        QVERIFY(QFileInfo(want + u"/TTMFRIX"_s).exists());
        // Comparing the complete list catches a leftover visible file beside the socket.
        // QDir::System is needed for the socket to be listed; hidden names are left out because
        // QDir::Hidden is not given.
        QCOMPARE(QDir(want).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                 QStringList{u"TTMFRIX"_s});
        SingleInstance second;
        QCOMPARE(second.start(), Role::Secondary);
        QTRY_COMPARE(received.size(), 1);
    }

    void secondStartActivatesFirst_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("left button") << int(platform::LeftButtonDown);
        QTest::newRow("right button") << int(platform::RightButtonDown);
    }

    void secondStartActivatesFirst()
    {
        QFETCH(int, code);
        const QString name = uniqueName();
        SingleInstance first(name);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(first.start(), Role::Primary);

        SingleInstance second(name);
        QCOMPARE(second.start(code), Role::Secondary);
        QTRY_COMPARE(received.size(), 1);
        // In a recorded signal, index 0 is the message and index 1 the activation code.
        QCOMPARE(received[0][0].toInt(), platform::ActivationMessage);
        QCOMPARE(received[0][1].toInt(), code);

        // The first instance still serves later starts.
        SingleInstance third(name);
        QCOMPARE(third.start(platform::LeftButtonDown), Role::Secondary);
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[1][1].toInt(), platform::LeftButtonDown);
        QCOMPARE(first.role(), Role::Primary);
        QCOMPARE(second.start(code), Role::Secondary); // decided once, nothing sent again
        // An absent message cannot be waited for, so the event loop runs briefly to give a
        // repeated one time to arrive.
        QTest::qWait(50);
        QCOMPARE(received.size(), 2);
    }

    void secondProcessActivatesFirst()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(first.start(), Role::Primary);

        QProcess helper;
        helper.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                     {QStringLiteral("secondary"), name, QString::number(platform::RightButtonDown)});
        // Polling the state keeps the event loop running, so first can serve the helper while it
        // is still alive. runSecondaryHelper would block the loop until the helper had ended.
        QTRY_COMPARE_WITH_TIMEOUT(helper.state(), QProcess::NotRunning, 10000);
        QCOMPARE(helper.exitCode(), 2);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toInt(), platform::ActivationMessage);
        QCOMPARE(received[0][1].toInt(), platform::RightButtonDown);
    }

    void liveFirstProcessKeepsItsSocket()
    {
        const QString name = uniqueName();
        QProcess *primary = startPrimaryHelper(name);
        QVERIFY(primary);
        // Two rounds show that a later start, and its destruction, leave the live socket in place.
        // Had the first round removed it, the second could no longer end as Secondary.
        for (int i = 0; i < 2; ++i) {
            SingleInstance later(name);
            QCOMPARE(later.start(platform::LeftButtonDown), Role::Secondary);
            QTRY_VERIFY(primary->canReadLine());
            // The helper prints the message and then the code: 1025 with 513 for LeftButtonDown
            // here, and with 516 for RightButtonDown below.
            QCOMPARE(primary->readLine(), QByteArray("1025 513\n"));
        }
        QCOMPARE(runSecondaryHelper(name, platform::RightButtonDown), 2);
        QTRY_VERIFY(primary->canReadLine());
        QCOMPARE(primary->readLine(), QByteArray("1025 516\n"));
    }

    void staleSocketIsCleanedUp()
    {
        const QString name = uniqueName();
        QProcess *crashed = startPrimaryHelper(name);
        QVERIFY(crashed);
        crashed->kill(); // SIGKILL: the socket file stays behind
        // The helper has to be really gone, since one still listening would make the next start
        // Secondary.
        QVERIFY(crashed->waitForFinished());

        SingleInstance next(name);
        QSignalSpy received(&next, &SingleInstance::messageReceived);
        // Listening on a socket path that already exists fails, so becoming Primary requires the
        // leftover file to be cleared first.
        QCOMPARE(next.start(), Role::Primary);
        // The new first instance serves later starts.
        QCOMPARE(runSecondaryHelper(name, platform::LeftButtonDown), 2);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][1].toInt(), platform::LeftButtonDown);
    }

    void concurrentStartsElectOneFirst()
    {
        const QString name = uniqueName();
        QList<QProcess *> starts;
        for (int i = 0; i < 4; ++i) {
            auto *process = new QProcess(this);
            m_processes.append(process);
            starts.append(process);
        }
        m_helperNames.append(name);
        // The process objects all exist before the first launch, so the four starts follow closely
        // and compete for the name.
        for (QProcess *process : starts)
            process->start(QStringLiteral(SINGLEINSTANCE_HELPER), {QStringLiteral("primary"), name});
        // Exactly one stays up as the first instance; the others end as later starts.
        QTRY_COMPARE_WITH_TIMEOUT(
            std::count_if(starts.cbegin(), starts.cend(),
                          [](QProcess *p) { return p->state() == QProcess::NotRunning; }),
            3, 10000);
        // A helper asked to be primary exits with 3 when another one won. The winner may not have
        // printed yet, so its line is awaited before the count below reads it.
        for (QProcess *process : starts) {
            if (process->state() == QProcess::NotRunning)
                QCOMPARE(process->exitCode(), 3);
            else
                QTRY_VERIFY(process->canReadLine());
        }
        QCOMPARE(std::count_if(starts.cbegin(), starts.cend(),
                               [](QProcess *p) { return p->readLine() == "ready\n"; }),
                 1);
    }

    void incompleteMessagesIgnored()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(first.start(), Role::Primary);

        QLocalSocket raw;
        raw.connectToServer(name);
        QVERIFY(raw.waitForConnected());
        // Eleven bytes: a complete message of two big-endian 32-bit numbers, 0x00000401 = 1025 and
        // 0x00000201 = 513, followed by three bytes of a second one. The disconnect ends the
        // stream there, so the fragment must not produce a signal.
        raw.write(QByteArray::fromHex("0000040100000201"
                                      "000004"));
        QVERIFY(raw.waitForBytesWritten());
        raw.disconnectFromServer();
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toInt(), 1025);
        QCOMPARE(received[0][1].toInt(), 513);
        QTest::qWait(50);
        QCOMPARE(received.size(), 1);
    }

    void failsWhenNeitherWorks()
    {
        // The folder does not exist, so there is neither a socket to connect to nor a place to
        // create one. start has to report that instead of claiming to be first.
        SingleInstance nowhere(QStringLiteral("/nonexistent-folder/TTMFRIX-test"));
        QCOMPARE(nowhere.start(platform::LeftButtonDown, 200), Role::Failed);
    }
};

// Sockets and processes need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
