#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace platform {

// A button of a desktop notification: key is what actionInvoked() reports, label what the user
// reads.
struct NotificationAction {
    QString key;
    QString label;
    friend bool operator==(const NotificationAction &, const NotificationAction &) = default;
};

// One desktop notification.
struct Notification {
    QString summary;
    QString body;
    QList<NotificationAction> actions;
};

// Desktop notifications. send() never waits: where the desktop shows none, nothing happens.
// actionInvoked() reports a button the user pressed on a notification sent by this object.
class Notifications : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Notifications() override;

    virtual void send(const Notification &notification) = 0;

signals:
    void actionInvoked(const QString &key);
};

} // namespace platform
