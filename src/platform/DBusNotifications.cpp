/*
 * Sends notifications over the session bus and reports clicks on their buttons. The first send
 * asks the server for its capabilities and queues the notification; the answer releases the queue
 * to notify, and later sends go there directly. Each successful reply adds an id to m_ids, which
 * the two server signals use to recognise this object's notifications.
 */
#include "platform/DBusNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString Interface = u"org.freedesktop.Notifications"_s;

} // namespace

DBusNotifications::DBusNotifications(QDBusConnection bus, QString appName, QString iconName,
                                     QString desktopEntry, QObject *parent)
    : Notifications(parent), m_bus(std::move(bus)), m_appName(std::move(appName)),
      m_iconName(std::move(iconName)), m_desktopEntry(std::move(desktopEntry))
{
    if (!m_bus.isConnected())
        return;
    // Any sender: naming the service would make Qt look up its owner with a blocking call.
    m_bus.connect(QString(), Path, Interface, u"ActionInvoked"_s, this,
                  SLOT(serverActionInvoked(uint, QString)));
    m_bus.connect(QString(), Path, Interface, u"NotificationClosed"_s, this,
                  SLOT(serverNotificationClosed(uint, uint)));
}

void DBusNotifications::send(const Notification &notification)
{
    if (!m_bus.isConnected())
        return;
    if (m_bodyMarkup) {
        notify(notification, *m_bodyMarkup);
        return;
    }
    m_waiting << notification;
    // Only the first queued notification starts the question. Three sent before the answer cause
    // one call and then leave together, in order.
    if (m_waiting.size() == 1)
        askCapabilities();
}

// Whether the server reads the body as markup decides whether "&" and "<" of a name must be
// escaped. The answer is kept; a failed question is asked again with the next notification.
void DBusNotifications::askCapabilities()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answered) {
        const QDBusPendingReply<QStringList> reply = *answered;
        --m_pending;
        bool markup = false;
        // On an error the waiting notifications still go out, with the body unescaped, but
        // m_bodyMarkup stays unset so that the next send asks again.
        if (!reply.isError()) {
            markup = reply.value().contains(u"body-markup"_s);
            m_bodyMarkup = markup;
        }
        // The queue is emptied before the loop; otherwise, after a failed question, the size would
        // never be 1 again and no new question would start.
        for (const Notification &waiting : std::exchange(m_waiting, {}))
            notify(waiting, markup);
        answered->deleteLater();
    });
}

void DBusNotifications::notify(const Notification &notification, bool bodyMarkup)
{
    const QString body = bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
    QStringList actions;
    // The protocol wants a flat list of key and label in turn, so two buttons make four strings.
    for (const NotificationAction &action : notification.actions)
        actions << action.key << action.label;
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, m_desktopEntry);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, u"Notify"_s);
    // The casts fix the D-Bus argument types, which must match the method's signature. The 0 asks
    // for a new notification instead of replacing one, and -1 leaves the display time to the
    // server.
    call << m_appName << uint(0) << m_iconName << notification.summary << body << actions << hints
         << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answered) {
        const QDBusPendingReply<uint> reply = *answered;
        // Lowered before the signals, so a receiver that reads pendingCalls() no longer counts
        // this call.
        --m_pending;
        if (reply.isError()) {
            emit failed(reply.error().name());
        } else {
            m_ids.insert(reply.value());
            emit delivered(reply.value());
        }
        answered->deleteLater();
    });
}

void DBusNotifications::serverActionInvoked(uint id, const QString &key)
{
    // The subscription accepts any sender and the server's signal also covers other programs'
    // notifications, so foreign ids are dropped here.
    if (m_ids.contains(id))
        emit actionInvoked(key);
}

void DBusNotifications::serverNotificationClosed(uint id, uint)
{
    // Forgetting the id keeps the set small and stops a later reuse by the server from passing as
    // ours.
    m_ids.remove(id);
}

} // namespace platform
