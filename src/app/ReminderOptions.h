#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
struct AppState;
namespace platform {
class AutostartEntry;
class Prompts;
} // namespace platform

// Two check items at the end of "&Optionen": "Beim Anmelden starten" (miAutostart) writes or
// removes the autostart entry, whose presence it shows each time the menu opens;
// "Desktop-Benachrichtigungen" (miBenachrichtigungen) switches the notifications of today's
// birthdays (state.gReminder) and hands the change to `save`. A refused write is shown through
// prompts. menu, state, entry and prompts must outlive this object.
class ReminderOptions : public QObject {
    Q_OBJECT

public:
    static constexpr int HelpAutostart = 211;
    static constexpr int HelpNotifications = 212;

    ReminderOptions(QMenu &menu, AppState &state, const platform::AutostartEntry &entry,
                    platform::Prompts &prompts, std::function<void()> save);

    // Sets both check marks from the file system and the state.
    void updateChecks();

    // Whether the autostart entry is there and on (the file system's truth).
    [[nodiscard]] bool autostartEnabled() const;
    // Writes or removes the autostart entry; a refusal is shown. Also the settings dialog's box.
    void autostartToggled(bool on);

    QAction *miAutostart = nullptr;
    QAction *miBenachrichtigungen = nullptr;

private:
    void notificationsToggled(bool on);

    AppState &m_state;
    const platform::AutostartEntry &m_entry;
    platform::Prompts &m_prompts;
    std::function<void()> m_save;
};
