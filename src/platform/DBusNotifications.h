#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QList>
#include <QSet>

#include <optional>

namespace platform {

// Notifications through the desktop's notification server (org.freedesktop.Notifications on
// the session bus). Every call is asynchronous with a short timeout, so a missing, slow or
// hanging server never blocks the program; without a bus send() does nothing at all.
// Only the buttons of this object's own notifications are reported. The body is plain text; it
// is escaped for servers that read it as markup.
class DBusNotifications final : public Notifications {
    Q_OBJECT

public:
    static constexpr int CallTimeoutMs = 5000;

    // appName and iconName as the server shows them; desktopEntry: the desktop entry's id.
    DBusNotifications(QDBusConnection bus, QString appName, QString iconName, QString desktopEntry,
                      QObject *parent = nullptr);

    void send(const Notification &notification) override;

    // Calls not yet answered.
    [[nodiscard]] int pendingCalls() const { return m_pending; }

signals:
    // The server took the notification under this id.
    void delivered(uint id);
    // The call failed (no server: org.freedesktop.DBus.Error.ServiceUnknown; no answer in time:
    // org.freedesktop.DBus.Error.NoReply).
    void failed(const QString &errorName);

private slots:
    void serverActionInvoked(uint id, const QString &key);
    void serverNotificationClosed(uint id, uint reason);

private:
    void askCapabilities();
    void notify(const Notification &notification, bool bodyMarkup);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_iconName;
    QString m_desktopEntry;
    QSet<uint> m_ids;
    int m_pending = 0;
    std::optional<bool> m_bodyMarkup; // the server's answer, once it gave one
    QList<Notification> m_waiting;    // sent while the question is open
};

} // namespace platform
