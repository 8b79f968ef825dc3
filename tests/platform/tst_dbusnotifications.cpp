/*
 * Tests sending desktop notifications over D-Bus against a dbus-daemon started for this run, so
 * that the user's own session bus is left alone. initTestCase() writes the bus configuration,
 * starts the daemon and keeps its address; the tests then open separate connections for the sender
 * and, where one is needed, for a stub server that records what it receives. Sender and stub run
 * in the same thread and talk through the event loop, so the tests wait with QTRY macros and
 * signal spies instead of blocking.
 */
#include "platform/DBusNotifications.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::DBusNotifications;

namespace {

// Path and interface come from the desktop notification standard. The interface text also serves
// as the service name that the stub claims on the bus.
const QString ServerPath = u"/org/freedesktop/Notifications"_s;
const QString ServerInterface = u"org.freedesktop.Notifications"_s;

// A notification server on the test's bus that records each Notify call. With answering off it
// takes the call and never replies, as a hanging server would.
class ServerStub : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One recorded Notify call with its arguments in their order on the bus, except the id of a
    // notification to replace, which the stub ignores.
    struct Call {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;
    bool answering = true;
    QStringList capabilities{u"actions"_s, u"body"_s};

public slots:
    // Method names and parameter types of these slots form the D-Bus interface, since Qt derives
    // the exported signature from them. Renaming a slot or changing a type would make the sender's
    // call fail as unknown.
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString &appName, uint, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls << Call{appName, icon, summary, body, actions, hints, timeout};
        // With a delayed reply Qt does not send the return value, and as no reply is sent later
        // either, the caller is left waiting until its own time limit.
        if (!answering)
            setDelayedReply(true);
        // The id depends on the number of calls so far: the first notification gets 41, the second
        // 42. The call has already been added at this point.
        return uint(40 + calls.size());
    }
};

// A stub server on its own connection, registered by start() and gone with the object, also
// when a test stops early.
struct RunningServer {
    explicit RunningServer(QDBusConnection connection) : bus(std::move(connection)) {}
    // Releases the name and path even when a failed QVERIFY leaves the test early. The named
    // connection stays open inside Qt after this object is gone, so the name would otherwise
    // remain taken for the next test.
    ~RunningServer()
    {
        bus.unregisterService(ServerInterface);
        bus.unregisterObject(ServerPath);
    }
    [[nodiscard]] bool start()
    {
        // The object goes first, so that it can already be reached when the service name appears
        // on the bus. If it cannot be registered, the name is not claimed.
        return bus.registerObject(ServerPath, &stub, QDBusConnection::ExportAllSlots) &&
               bus.registerService(ServerInterface);
    }
    QDBusConnection bus;
    ServerStub stub;
};

} // namespace

// The notifications against a real, private session bus started by the test (no service can be
// activated on it), with and without a notification server.
class TstDBusNotifications : public QObject {
    Q_OBJECT

private:
    // Holds the bus configuration and the socket. Declared before the daemon's process and so
    // destroyed after it.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    int m_connections = 0;

    // Opens a new connection under a fresh name (test1, test2 and so on). With a name already in
    // use Qt would hand back the existing connection, and sender and server would be one and the
    // same bus client. The method hides QObject::connect, which is therefore written out in full
    // below.
    QDBusConnection connect()
    {
        return QDBusConnection::connectToBus(m_address, u"test%1"_s.arg(++m_connections));
    }

    // Two buttons, each with a key and a visible label. The key is what comes back when the button
    // is pressed.
    static platform::Notification sample()
    {
        return {u"Heute Geburtstag"_s,
                u"Hans Müller (50)"_s,
                {{u"mail:1"_s, u"Glückwunsch-Mail"_s}, {u"show"_s, u"Anzeigen"_s}}};
    }

private slots:
    void initTestCase()
    {
        const QString config = m_dir.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QByteArrayLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:dir=") +
            m_dir.path().toUtf8() +
            QByteArrayLiteral("</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"));
        // Closing writes the buffered text to disk before the daemon reads it.
        file.close();
        // The daemon stays in the foreground, so it remains a child process that cleanupTestCase()
        // can end, and prints its address to standard output, from which it is read below.
        m_daemon.start(u"dbus-daemon"_s,
                       {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
        // A skip here skips the whole class, so a machine without dbus-daemon reports no failure.
        if (!m_daemon.waitForStarted(10000))
            QSKIP("dbus-daemon cannot be started");
        QVERIFY(m_daemon.waitForReadyRead(10000));
        // The address is the first line printed; trimming removes its line break, which would
        // spoil the connection address.
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    void withoutServerNothingHappensAndNothingWaits()
    {
        // No stub is running, and the bus has no service it could start for the name.
        DBusNotifications notifications(connect(), u"Termello Rix"_s, u"de.velcora.termello"_s,
                                        u"de.velcora.termello"_s);
        QSignalSpy failed(&notifications, &DBusNotifications::failed);
        QSignalSpy delivered(&notifications, &DBusNotifications::delivered);
        notifications.send(sample());
        // No event loop has run since send(), so the call must still be open. This shows that
        // send() returns without waiting for an answer.
        QCOMPARE(notifications.pendingCalls(), 1); // sent, not waited for
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(failed.first().first().toString(), u"org.freedesktop.DBus.Error.ServiceUnknown"_s);
        QCOMPARE(delivered.count(), 0);
        QCOMPARE(notifications.pendingCalls(), 0);
    }

    void withoutBusNothingIsSent()
    {
        // A connection under a name that was never opened is not connected. Nothing is sent then,
        // and no failure is reported either.
        DBusNotifications notifications(QDBusConnection(u"nowhere"_s), u"Termello Rix"_s, {}, {});
        QSignalSpy failed(&notifications, &DBusNotifications::failed);
        notifications.send(sample());
        QCOMPARE(notifications.pendingCalls(), 0);
        // Lets the event loop run for a moment, so that a failure signalled late would still be
        // counted.
        QTest::qWait(50);
        QCOMPARE(failed.count(), 0);
    }

    void serverGetsTheNotificationAndItsButtonsComeBack()
    {
        RunningServer running(connect());
        ServerStub &server = running.stub;
        QDBusConnection &serverBus = running.bus;
        QVERIFY(running.start());

        DBusNotifications notifications(connect(), u"Termello Rix"_s, u"de.velcora.termello"_s,
                                        u"de.velcora.termello"_s);
        QSignalSpy delivered(&notifications, &DBusNotifications::delivered);
        QSignalSpy pressed(&notifications, &platform::Notifications::actionInvoked);
        notifications.send(sample());
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 10000);
        // The signal carries the id given by the stub: 40 + 1 recorded call = 41.
        QCOMPARE(delivered.first().first().toUInt(), 41u);
        QCOMPARE(server.calls.size(), 1);
        const ServerStub::Call &call = server.calls.first();
        QCOMPARE(call.appName, u"Termello Rix"_s);
        QCOMPARE(call.icon, u"de.velcora.termello"_s);
        QCOMPARE(call.summary, u"Heute Geburtstag"_s);
        QCOMPARE(call.body, u"Hans Müller (50)"_s);
        // The buttons arrive as one flat list in which key and label take turns.
        QCOMPARE(call.actions, QStringList({u"mail:1"_s, u"Glückwunsch-Mail"_s, u"show"_s, u"Anzeigen"_s}));
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"de.velcora.termello"_s);
        // In the notification standard -1 leaves the display time to the server.
        QCOMPARE(call.timeout, -1);

        // A button of another program's notification is not ours; ours comes through.
        const auto invoke = [&](uint id, const QString &key) {
            QDBusMessage signal = QDBusMessage::createSignal(ServerPath, ServerInterface, u"ActionInvoked"_s);
            signal << id << key;
            QVERIFY(serverBus.send(signal));
        };
        // Id 7 does not belong to this sender, 41 does. Both signals travel over one connection
        // and keep their order, so if the foreign one were passed on, the first key recorded would
        // be "show" and the check below would fail.
        invoke(7, u"show"_s);
        invoke(41, u"mail:1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(pressed.count(), 1, 10000);
        QCOMPARE(pressed.first().first().toString(), u"mail:1"_s);
    }

    // The same name must arrive unchanged at a server that takes plain text, but with &, < and >
    // as entities at one that announces body-markup. Otherwise "<Kater>" could be taken for a tag
    // there.
    void bodyIsEscapedOnlyForAServerReadingMarkup_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        const QString name = u"Tom & Jerry <Kater> (3)"_s;
        QTest::newRow("plain text") << QStringList{u"actions"_s, u"body"_s} << name;
        QTest::newRow("markup") << QStringList{u"body"_s, u"body-markup"_s}
                                << u"Tom &amp; Jerry &lt;Kater&gt; (3)"_s;
    }

    void bodyIsEscapedOnlyForAServerReadingMarkup()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        RunningServer running(connect());
        ServerStub &server = running.stub;
        // Has to be set before the first send(), since the sender asks for the capabilities once
        // and keeps the answer.
        server.capabilities = capabilities;
        QVERIFY(running.start());

        DBusNotifications notifications(connect(), u"Termello Rix"_s, {}, {});
        QSignalSpy delivered(&notifications, &DBusNotifications::delivered);
        platform::Notification n = sample();
        n.body = u"Tom & Jerry <Kater> (3)"_s;
        notifications.send(n);
        notifications.send(n); // while the server is still asked
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 2, 10000);
        notifications.send(n); // with the kept answer
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 3, 10000);
        // Exactly three calls: the notification sent during the query was neither dropped nor
        // delivered twice, and the loop below checks that all three bodies had the same treatment.
        QCOMPARE(server.calls.size(), 3);
        for (const ServerStub::Call &call : std::as_const(server.calls))
            QCOMPARE(call.body, body);
    }

    void hangingServerDoesNotHoldTheProgram()
    {
        RunningServer running(connect());
        ServerStub &server = running.stub;
        server.answering = false;
        QVERIFY(running.start());

        DBusNotifications notifications(connect(), u"Termello Rix"_s, {}, {});
        QSignalSpy failed(&notifications, &DBusNotifications::failed);
        // Counts timer ticks as proof of a running event loop. A send() that blocked until the
        // time limit would leave the counter near 0.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(100);
        notifications.send(sample());
        // The failure comes after the sender's own time limit, so the test waits that long plus
        // ten seconds of reserve for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, DBusNotifications::CallTimeoutMs + 10000);
        QCOMPARE(failed.first().first().toString(), u"org.freedesktop.DBus.Error.NoReply"_s);
        // The call did reach the server, so the error stems from its silence and not from a
        // missing service, which would give ServiceUnknown as in the first test.
        QCOMPARE(server.calls.size(), 1);
        QVERIFY(ticks >= 10); // the event loop ran on while the server kept silent
    }
};

QTEST_GUILESS_MAIN(TstDBusNotifications)
#include "tst_dbusnotifications.moc"
