#pragma once

#include <QString>

namespace platform {

// The XDG autostart entry that starts the program at login in the notification area:
// <XDG config folder>/autostart/<desktopId>.desktop. The file system is the only truth: nothing
// about it is kept elsewhere, so a change made by the desktop's own settings shows at once.
class AutostartEntry {
public:
    // program: the executable the entry starts (absolute path), with the tray option.
    // configHome: the XDG config folder; empty: $XDG_CONFIG_HOME, else ~/.config, looked up on
    // every call.
    explicit AutostartEntry(QString program, QString configHome = {});

    // The file name of the entry and of the program's desktop entry.
    static constexpr const char *DesktopId = "de.velcora.termello";
    // The option that starts the program hidden in the notification area.
    static constexpr const char *TrayOption = "--tray";

    [[nodiscard]] QString filePath() const;

    // True when the entry exists and the desktop would run it (not Hidden=true and not switched
    // off with X-GNOME-Autostart-enabled=false).
    [[nodiscard]] bool isEnabled() const;

    // Writes the entry (creating the folder) or removes it. False when the file system refused;
    // isEnabled() then still tells what is there.
    [[nodiscard]] bool setEnabled(bool enabled) const;

    // The text of the entry for a program path.
    [[nodiscard]] static QString content(const QString &program);
    // The Exec value: the program, quoted where the desktop entry rules ask for it, and the
    // tray option.
    [[nodiscard]] static QString execValue(const QString &program);

private:
    QString m_program;
    QString m_configHome;
};

} // namespace platform
