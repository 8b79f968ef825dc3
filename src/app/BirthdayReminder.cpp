/*
 * Decides after a birthday search whom to announce, builds the notification and turns its buttons
 * back into signals. Both entry points, takeMissed() and todaySearched(), move the last run to
 * today through markRun(), so the missed days have to be fetched first: after todaySearched() the
 * span is empty. Who was notified is kept in state.gReminder and saved before sending. notify()
 * stores the mail address under the key that actionInvoked() later receives.
 */
#include "app/BirthdayReminder.h"

#include "calendar/Clock.h"
#include "overview/OverviewActions.h"
#include "platform/Notifications.h"
#include "state/AppState.h"

using namespace Qt::StringLiterals;

namespace {

const QString ShowKey = u"show"_s;

QString mailKey(qint64 nr)
{
    return u"mail:"_s + QString::number(nr);
}

bool canMail(const overview::Birthday &birthday)
{
    return overview::mailRequest(birthday.email, overview::birthdaySubject()).kind ==
           overview::MailRequest::Kind::Open;
}

// The buttons: "Glückwunsch-Mail" for one person with a usable address, and "Anzeigen".
platform::Notification withButtons(platform::Notification notification,
                                   const QList<overview::Birthday> &birthdays)
{
    // With several people there is no mail button, because its key leads to a single address.
    if (birthdays.size() == 1 && canMail(birthdays.first()))
        notification.actions << platform::NotificationAction{mailKey(birthdays.first().nr),
                                                             u"Glückwunsch-Mail"_s};
    notification.actions << platform::NotificationAction{ShowKey, u"Anzeigen"_s};
    return notification;
}

} // namespace

BirthdayReminder::BirthdayReminder(AppState &state, dataset::Session &session, const calendar::Clock &clock,
                                   platform::Notifications *notifications, std::function<void()> save,
                                   QObject *parent)
    : QObject(parent), m_state(state), m_session(session), m_clock(clock), m_notifications(notifications),
      m_save(std::move(save))
{
    if (m_notifications)
        connect(m_notifications, &platform::Notifications::actionInvoked, this,
                &BirthdayReminder::actionInvoked);
}

std::pair<QDate, QDate> BirthdayReminder::missedSpan(const QDate &lastRun, const QDate &today)
{
    // An invalid pair of dates stands for no span; takeMissed() tests from for this. A last run
    // yesterday ends here too, as no full day lies between.
    if (!lastRun.isValid() || !today.isValid() || lastRun >= today.addDays(-1))
        return {};
    // With the last run on 10 March and today 13 March the span is 11 to 12 March. With the last
    // run on 1 March and today 20 March the limit of 14 days wins: 6 to 19 March.
    return {std::max(lastRun.addDays(1), today.addDays(-MaxMissedDays)), today.addDays(-1)};
}

QList<overview::Birthday> BirthdayReminder::takeMissed()
{
    const QDate today = m_clock.today();
    // The last run has to be read before markRun() below overwrites it with today.
    const auto [from, to] = missedSpan(m_state.gReminder.LetzterLauf, today);
    QList<overview::Birthday> missed;
    if (from.isValid()) {
        try {
            missed = overview::birthdaysBetween(m_session, m_state.gDBPath, from, to,
                                                overview::LeapDayRule::OnTwentyEighthInstead);
        } catch (const std::exception &) {
            // The today search has reported the table already.
        }
    }
    // Also done when the table could not be read, so those days are not looked for again on the
    // next call.
    markRun(today);
    if (!missed.isEmpty() && notifying())
        notify(missedNotificationFor(missed), missed);
    return missed;
}

void BirthdayReminder::todaySearched(int todayCount)
{
    const QDate today = m_clock.today();
    // Stands before the check of notifying(), so the last run is kept even while notifications are
    // off.
    markRun(today);
    TReminder &reminder = m_state.gReminder;
    if (!notifying())
        return;
    // Those born on 29 February are not in today's grid of a common year; they are reminded
    // on the 28th, the day their age goes up, or not at all in three years of four.
    if (todayCount <= 0 && !overview::isCommonYearTwentyEighth(today))
        return;
    // The list of notified people holds for one date. On a new day it is emptied, so that the same
    // number can be announced again.
    if (reminder.BenachrichtigtAm != today) {
        reminder.BenachrichtigtAm = today;
        reminder.Benachrichtigt.clear();
    }
    QList<overview::Birthday> fresh;
    try {
        for (const overview::Birthday &birthday : overview::birthdaysBetween(
                 m_session, m_state.gDBPath, today, today, overview::LeapDayRule::OnTwentyEighthInstead))
            if (!reminder.Benachrichtigt.contains(birthday.nr))
                fresh << birthday;
    } catch (const std::exception &) {
        return; // the search shows its own message
    }
    if (fresh.isEmpty())
        return;
    // Recorded and saved before the notification goes out, so a later search or a restart on the
    // same day leaves these people out.
    for (const overview::Birthday &birthday : fresh)
        reminder.Benachrichtigt << birthday.nr;
    m_save();
    notify(notificationFor(fresh), fresh);
}

platform::Notification BirthdayReminder::notificationFor(const QList<overview::Birthday> &birthdays)
{
    return withButtons({u"Heute Geburtstag"_s, overview::notificationBody(birthdays), {}}, birthdays);
}

platform::Notification BirthdayReminder::missedNotificationFor(const QList<overview::Birthday> &birthdays)
{
    return withButtons(
        {u"Verpasste Geburtstage"_s, overview::notificationBody(birthdays, overview::missedBirthdayText), {}},
        birthdays);
}

bool BirthdayReminder::notifying() const
{
    return m_state.gReminder.Benachrichtigungen && m_notifications;
}

void BirthdayReminder::markRun(const QDate &today)
{
    // Several searches on one day cause a single save here.
    if (m_state.gReminder.LetzterLauf == today)
        return;
    m_state.gReminder.LetzterLauf = today;
    m_save();
}

void BirthdayReminder::notify(const platform::Notification &notification,
                              const QList<overview::Birthday> &birthdays)
{
    // The same condition as in withButtons(), so a notification that carries the mail button has
    // its address stored before it is sent. Entries are not removed afterwards, which lets the
    // button of an earlier notification still find its address.
    if (birthdays.size() == 1 && canMail(birthdays.first()))
        m_mailAddresses.insert(mailKey(birthdays.first().nr), birthdays.first().email);
    m_notifications->send(notification);
}

void BirthdayReminder::actionInvoked(const QString &key)
{
    // A key that is neither the show key nor a stored mail key is ignored.
    if (key == ShowKey)
        emit showRequested();
    else if (const auto found = m_mailAddresses.constFind(key); found != m_mailAddresses.cend())
        emit mailRequested(*found);
}
