/*
 * Decides whether this process is the first one for the user, and carries activation messages from
 * later starts to it. start() takes a lock file, then decide() tries to deliver a message to a
 * listening socket and, failing that, listens itself. On the receiving side, new connections are
 * wired to readMessages(), which turns complete messages into messageReceived() signals. The role
 * is kept once decided, so this sequence runs at most once per object.
 */
#include "platform/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLockFile>

namespace platform {

namespace {

// Two 4-byte integers, as encodeMessage() writes them and readMessages() takes them off the
// socket.
constexpr qint64 MessageSize = 8;

QByteArray encodeMessage(qint32 message, qint32 mouseCode)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << message << mouseCode;
    return out;
}

// The start lock lives beside the socket; a bare name (a pipe name on Windows) keeps it in the
// temporary folder.
QString lockFilePath(const QString &serverName)
{
    if (QDir::isAbsolutePath(serverName))
        return serverName + QStringLiteral(".lock");
    return QDir::temp().filePath(serverName + QStringLiteral(".lock"));
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
#ifdef Q_OS_UNIX
    const std::optional<QString> folder = userRuntimeFolder();
    return folder ? *folder + QStringLiteral("/TTMFRIX") : QString();
#else
    return QStringLiteral("TTMFRIX-") + qEnvironmentVariable("USERNAME");
#endif
}

SingleInstance::Role SingleInstance::start(int mouseCode, int timeoutMs)
{
    if (m_role != Role::Undecided)
        return m_role;
    if (m_serverName.isEmpty()) {
        m_role = Role::Failed;
        return m_role;
    }
    QLockFile lock(lockFilePath(m_serverName));
    lock.setStaleLockTime(0); // only a dead owner makes the lock stale
    // Held until start() returns. Not getting the lock in time does not end the start: a message
    // can still be delivered or the name be free. Only the removal of a leftover socket is then
    // ruled out.
    const bool locked = lock.tryLock(timeoutMs);
    m_role = decide(mouseCode, timeoutMs, locked);
    return m_role;
}

SingleInstance::Role SingleInstance::decide(int mouseCode, int timeoutMs, bool locked)
{
    QLocalSocket::LocalSocketError error = QLocalSocket::UnknownSocketError;
    if (sendToRunning(mouseCode, timeoutMs, &error))
        return Role::Secondary;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (m_server->listen(m_serverName))
        return Role::Primary;

    // A socket nobody accepts on is left over from a crashed instance. Remove it
    // only while holding the start lock, so no other start is becoming primary.
    const bool stale = locked && error == QLocalSocket::ConnectionRefusedError &&
                       m_server->serverError() == QAbstractSocket::AddressInUseError;
    if (stale && QLocalServer::removeServer(m_serverName) && m_server->listen(m_serverName))
        return Role::Primary;
    delete m_server;
    m_server = nullptr;
    return Role::Failed;
}

bool SingleInstance::sendToRunning(int mouseCode, int timeoutMs, QLocalSocket::LocalSocketError *error)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs)) {
        *error = socket.error();
        return false;
    }
    const QByteArray message = encodeMessage(ActivationMessage, mouseCode);
    // The socket is destroyed on return, so the bytes are pushed out here instead of being left to
    // an event loop.
    const bool sent = socket.write(message) == message.size() && socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    *error = socket.error();
    return sent;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessages(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // Takes whole messages still buffered before the socket goes away.
            readMessages(socket);
            socket->deleteLater();
        });
        // Data that came in before readyRead was connected has to be picked up here.
        readMessages(socket);
    }
}

void SingleInstance::readMessages(QLocalSocket *socket)
{
    // A partial message stays buffered until its rest arrives: of 12 available bytes, 8 are read
    // and 4 wait.
    while (socket->bytesAvailable() >= MessageSize) {
        QDataStream stream(socket->read(MessageSize));
        stream.setByteOrder(QDataStream::BigEndian);
        qint32 message = 0;
        qint32 mouseCode = 0;
        stream >> message >> mouseCode;
        emit messageReceived(message, mouseCode);
    }
}

} // namespace platform
