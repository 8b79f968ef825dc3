#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using platform::SingleInstance;
using Role = SingleInstance::Role;

Q_DECLARE_METATYPE(platform::SingleInstance::Role)

class TstSingleInstance : public QObject {
    Q_OBJECT

private:
    int m_counter = 0;
    QList<QProcess *> m_processes;
    QStringList m_helperNames;

    // A name no real instance and no other test uses.
    QString uniqueName()
    {
        return QStringLiteral("TTMFRIX-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++m_counter);
    }

    QProcess *startPrimaryHelper(const QString &name)
    {
        auto *process = new QProcess(this);
        m_processes.append(process);
        m_helperNames.append(name);
        process->start(QStringLiteral(SINGLEINSTANCE_HELPER), {QStringLiteral("primary"), name});
        if (!process->waitForStarted() || !process->waitForReadyRead(10000))
            return nullptr;
        return process->readLine() == "ready\n" ? process : nullptr;
    }

    static int runSecondaryHelper(const QString &name, int code)
    {
        QProcess process;
        process.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                      {QStringLiteral("secondary"), name, QString::number(code)});
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitCode();
    }

private slots:
    void cleanup()
    {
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

    void defaultNameIsPerUser()
    {
        const QString name = SingleInstance::defaultServerName();
        QVERIFY(name.startsWith(QStringLiteral("TTMFRIX-")));
        QVERIFY(name.size() > 8);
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
        QCOMPARE(received[0][0].toInt(), platform::ActivationMessage);
        QCOMPARE(received[0][1].toInt(), code);

        // The first instance still serves later starts.
        SingleInstance third(name);
        QCOMPARE(third.start(platform::LeftButtonDown), Role::Secondary);
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[1][1].toInt(), platform::LeftButtonDown);
        QCOMPARE(first.role(), Role::Primary);
        QCOMPARE(second.start(code), Role::Secondary); // decided once, nothing sent again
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
        for (int i = 0; i < 2; ++i) {
            SingleInstance later(name);
            QCOMPARE(later.start(platform::LeftButtonDown), Role::Secondary);
            QTRY_VERIFY(primary->canReadLine());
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
        QVERIFY(crashed->waitForFinished());

        SingleInstance next(name);
        QSignalSpy received(&next, &SingleInstance::messageReceived);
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
        for (QProcess *process : starts)
            process->start(QStringLiteral(SINGLEINSTANCE_HELPER), {QStringLiteral("primary"), name});
        // Exactly one stays up as the first instance; the others end as later starts.
        QTRY_COMPARE_WITH_TIMEOUT(
            std::count_if(starts.cbegin(), starts.cend(),
                          [](QProcess *p) { return p->state() == QProcess::NotRunning; }),
            3, 10000);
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
        SingleInstance nowhere(QStringLiteral("/nonexistent-folder/TTMFRIX-test"));
        QCOMPARE(nowhere.start(platform::LeftButtonDown, 200), Role::Failed);
    }
};

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
