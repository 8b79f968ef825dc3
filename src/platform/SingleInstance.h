#pragma once

#include "platform/MouseMessage.h"

#include <QLocalSocket>
#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

// Lets one instance of the program run per user. The first instance listens on
// a local socket; a later start connects to it, sends ActivationMessage with a
// mouse code and ends. Messages travel as two big-endian 32-bit integers
// (message number, mouse code).
//
// Deciding the role is serialized between concurrent starts by a lock file
// beside the socket, and a socket left behind by a crashed instance (connection
// refused) is removed. The socket of a live first instance is never removed.
//
// Messages are reported through messageReceived() from the event loop only, so
// a receiver connected before the event loop first runs after start() misses
// none.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Undecided, // start() not called yet
        Primary,   // this instance listens; messageReceived() reports later starts
        Secondary, // another instance runs and got our message; end this one
        Failed,    // neither reached a running instance nor could listen
    };

    // serverName: the socket's path (or a bare name, kept in the temporary folder
    // by Qt); the default is per user. Nothing happens until start().
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "TTMFRIX" in the user's runtime folder (userRuntimeFolder()); empty when the
    // user has no such folder. On Windows "TTMFRIX-" followed by the user name.
    [[nodiscard]] static QString defaultServerName();

    // Connects to a running instance first and sends it ActivationMessage with
    // mouseCode; otherwise becomes the listening instance. An empty server name
    // gives Failed. Waits at most about
    // timeoutMs for the other instance or the start lock. Later calls return the
    // role decided by the first call and do nothing else.
    Role start(int mouseCode = LeftButtonDown, int timeoutMs = 2000);

    [[nodiscard]] Role role() const { return m_role; }
    [[nodiscard]] const QString &serverName() const { return m_serverName; }

signals:
    // A later start (or any client) sent a message to this, the primary instance.
    void messageReceived(int message, int mouseCode);

private:
    // Sends one message to a running instance; false with the socket error otherwise.
    bool sendToRunning(int mouseCode, int timeoutMs, QLocalSocket::LocalSocketError *error);
    Role decide(int mouseCode, int timeoutMs, bool locked);
    void acceptConnections();
    void readMessages(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    Role m_role = Role::Undecided;
};

} // namespace platform
