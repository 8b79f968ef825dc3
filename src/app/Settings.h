#pragma once

#include <QByteArray>
#include <QStringList>

struct AppState;
struct TReminder;
namespace platform {
class SettingsKey;
}

// Reading and writing the stored settings. The store is read once at start and written
// once on an orderly exit; in between the AppState records are the only truth.

// Fills every stored field of state from key; a missing value, or one of another type,
// gives its default. Also resets the export's working fields.
void ReadSettings(AppState &state, const platform::SettingsKey &key);

// Writes all 42 values into key in their fixed order, "MainForm" first (placement must be
// the 44-byte placement record of the main window). Does not save the key to its file.
void WriteSettings(const AppState &state, const QByteArray &placement, platform::SettingsKey &key);

// The warning at start when the settings file exists but cannot be read: the run uses the
// defaults and writes nothing at exit.
[[nodiscard]] QString settingsUnreadableMessage(const QString &file);

// The names of the stored values, in the order WriteSettings writes them.
[[nodiscard]] QStringList settingNames();

// The reminder's values (TReminder): notifications on or off, the last day the program ran and
// the records notified on which day. Kept in the same store beside the values above, and
// written whenever they change, so that they hold even when the program does not end in order.
void ReadReminderSettings(TReminder &reminder, const platform::SettingsKey &key);
void WriteReminderSettings(const TReminder &reminder, platform::SettingsKey &key);
[[nodiscard]] QStringList reminderSettingNames();
