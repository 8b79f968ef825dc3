#pragma once

#include "overview/BirthdayList.h"
#include "platform/Notifications.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <utility>

struct AppState;
namespace calendar {
class Clock;
}
namespace dataset {
class Session;
}

// Reaches the user beyond the window: one desktop notification for the people whose birthday is
// today (each person once a day, also across restarts, unless switched off in
// state.gReminder), and the birthdays of the days the program did not run.
//
// Remembers the last day it ran and whom it notified in state.gReminder and hands every change
// to `save` at once. The buttons of its notifications come back as showRequested() and
// mailRequested(). state, session, clock and notifications (may be null: no notifications) must
// outlive it.
class BirthdayReminder : public QObject {
    Q_OBJECT

public:
    // How far back missed birthdays are looked for.
    static constexpr int MaxMissedDays = 14;

    BirthdayReminder(AppState &state, dataset::Session &session, const calendar::Clock &clock,
                     platform::Notifications *notifications, std::function<void()> save,
                     QObject *parent = nullptr);

    // The days after the last run up to yesterday (at most MaxMissedDays): nothing on the first
    // run, after a run yesterday or today, or when the clock went back. 29 February counts as
    // 28 February in a common year.
    [[nodiscard]] static std::pair<QDate, QDate> missedSpan(const QDate &lastRun, const QDate &today);

    // After a search: the birthdays missed since the last run, read from the table; today becomes
    // the last run. A table that cannot be read gives none. Unless switched off, they are also
    // announced by a notification: the window may be hidden in the notification area.
    [[nodiscard]] QList<overview::Birthday> takeMissed();

    // After a search of today's birthdays (todayCount hits): today becomes the last run, and
    // the people not yet notified today get one notification together.
    void todaySearched(int todayCount);

    // The notification for these people: summary "Heute Geburtstag", their names and ages, the
    // button "Glückwunsch-Mail" for one person with a usable address, and "Anzeigen".
    [[nodiscard]] static platform::Notification notificationFor(const QList<overview::Birthday> &birthdays);
    // The same for missed birthdays: "Verpasste Geburtstage", each with its day.
    [[nodiscard]] static platform::Notification
    missedNotificationFor(const QList<overview::Birthday> &birthdays);

signals:
    // "Anzeigen" on a notification.
    void showRequested();
    // "Glückwunsch-Mail" on a notification: a birthday e-mail to this address.
    void mailRequested(const QString &address);

private:
    void markRun(const QDate &today);
    [[nodiscard]] bool notifying() const;
    void notify(const platform::Notification &notification, const QList<overview::Birthday> &birthdays);
    void actionInvoked(const QString &key);

    AppState &m_state;
    dataset::Session &m_session;
    const calendar::Clock &m_clock;
    platform::Notifications *m_notifications;
    std::function<void()> m_save;
    QHash<QString, QString> m_mailAddresses; // action key -> address
};
