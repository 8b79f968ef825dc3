/*
 * Adds two checkable items to a menu and keeps their check marks in step with what they stand for.
 * The autostart mark is read from the entry itself whenever the menu opens, so changes made
 * elsewhere show up; the notification mark comes from AppState, which is saved after each click.
 */
#include "app/ReminderOptions.h"

#include "platform/AutostartEntry.h"
#include "platform/Prompts.h"
#include "state/AppState.h"
#include "state/Hints.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

QAction *addCheckItem(QMenu &menu, const QString &name, const QString &caption, const QString &hint)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setStatusTip(hint);
    return action;
}

} // namespace

ReminderOptions::ReminderOptions(QMenu &menu, AppState &state, const platform::AutostartEntry &entry,
                                 platform::Prompts &prompts, std::function<void()> save)
    : QObject(&menu), m_state(state), m_entry(entry), m_prompts(prompts), m_save(std::move(save))
{
    menu.addSeparator();
    miAutostart = addCheckItem(menu, u"miAutostart"_s, u"Beim &Anmelden starten"_s,
                               u"Termello Rix beim Anmelden im Infobereich starten"_s);
    miBenachrichtigungen = addCheckItem(menu, u"miBenachrichtigungen"_s, u"Desktop-Be&nachrichtigungen"_s,
                                        u"Heutige Geburtstage als Desktop-Benachrichtigung melden"_s);
    setHelpContext(miAutostart, HelpAutostart);
    setHelpContext(miBenachrichtigungen, HelpNotifications);
    connect(&menu, &QMenu::aboutToShow, this, &ReminderOptions::updateChecks);
    // Connected to triggered, not toggled: setChecked() in updateChecks() emits only toggled, so
    // refreshing the marks never writes the entry or saves the state.
    connect(miAutostart, &QAction::triggered, this, &ReminderOptions::autostartToggled);
    connect(miBenachrichtigungen, &QAction::triggered, this, &ReminderOptions::notificationsToggled);
    updateChecks();
}

void ReminderOptions::updateChecks()
{
    miAutostart->setChecked(m_entry.isEnabled());
    miBenachrichtigungen->setChecked(m_state.gReminder.Benachrichtigungen);
}

bool ReminderOptions::autostartEnabled() const
{
    return m_entry.isEnabled();
}

void ReminderOptions::autostartToggled(bool on)
{
    if (!m_entry.setEnabled(on))
        m_prompts.message({platform::PromptKind::Warning,
                           {},
                           u"Der Autostart-Eintrag konnte nicht geändert werden:\r"_s + m_entry.filePath()});
    // Qt has already flipped the mark when this slot runs. Reading the entry again puts it back if
    // the change failed.
    miAutostart->setChecked(m_entry.isEnabled());
}

void ReminderOptions::notificationsToggled(bool on)
{
    m_state.gReminder.Benachrichtigungen = on;
    // Called after the state has the new value, so that the save includes it; the function passed
    // to the constructor must not be empty.
    m_save();
}
