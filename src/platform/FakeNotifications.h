#pragma once

#include "platform/Notifications.h"

namespace platform {

// Test double: keeps every notification sent; press() plays a button press of the user.
class FakeNotifications final : public Notifications {
    Q_OBJECT

public:
    using Notifications::Notifications;

    void send(const Notification &notification) override { sent.append(notification); }
    void press(const QString &key) { emit actionInvoked(key); }

    QList<Notification> sent;
};

} // namespace platform
