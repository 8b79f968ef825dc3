#pragma once

#include "calendar/Clock.h"
#include "platform/WindowsVersion.h"

#include <QString>

#include <functional>

class QDialog;
class TDBSetupF;
class TKXExportF;
class TKXPrintF;

namespace platform {
class Prompts;
class Shell;
class SingleInstance;
class Sound;
class TrayIcon;
class SpecialFolders;
class FileOperation;
class Notifications;
class HelpViewer;
} // namespace platform
namespace report {
class ReportOutput;
}

// The operating-system services the main window and its pages use. main() fills it with
// the real implementations; tests fill it with fakes. The main window does not own them:
// every pointer must outlive the window.
struct AppServices {
    platform::Prompts *prompts = nullptr;
    platform::Shell *shell = nullptr;
    platform::Sound *sound = nullptr;
    platform::TrayIcon *trayIcon = nullptr;
    platform::SpecialFolders *specialFolders = nullptr;
    // The listening first instance: the window takes the activation messages of later starts
    // from it, from the beginning of its start-up on. May be null (no later starts reach the
    // window).
    platform::SingleInstance *singleInstance = nullptr;
    // Copies the table files for the database manager, backup and restore.
    platform::FileOperation *fileOperation = nullptr;
    // Desktop notifications of today's birthdays; null: none.
    platform::Notifications *notifications = nullptr;
    const calendar::Clock *clock = &calendar::systemClock();
    // The settings file (platform::SettingsKey); empty for the per-user default.
    QString settingsFile;
    // The folder of the executable, with trailing separator; empty for the real one.
    QString programFolder;
    // The operating system version the start-up decides by.
    platform::WindowsVersion windowsVersion = platform::WindowsVersion::current();
    // Runs the data-folder dialog of the first start until it is closed; empty: modally.
    std::function<void(TDBSetupF &dialog)> runDataFolderDialog;
    // Where printed lists go; null: the preview window and the printer of the platform.
    report::ReportOutput *reportOutput = nullptr;
    // Run the list printing and the export dialog until they are closed; empty: modally.
    std::function<void(TKXPrintF &dialog)> runPrintDialog;
    std::function<void(TKXExportF &dialog)> runExportDialog;
    // The help window; null: the help commands do nothing.
    platform::HelpViewer *helpViewer = nullptr;
    // Opens a numbered help topic, for the dialogs the main window opens.
    std::function<void(int topic)> showHelpTopic = [](int) {};
    // Runs the dialogs of the address import (column mapping, preview) until closed; empty: modally.
    std::function<void(QDialog &dialog)> runImportDialog;
};
