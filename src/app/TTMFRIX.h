#pragma once

#include "admin/AddressTableHost.h"
#include "app/MainMenu.h"
#include "options/HelpControl.h"
#include "state/AppServices.h"
#include "state/AppState.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class BirthdayReminder;
class OptionsCommands;
class PageControl;
class ReminderOptions;
class StatusPanels;
class TrayController;

namespace addresses {
class AddressData;
class DataPage;
} // namespace addresses
namespace dataset {
class Session;
}
namespace overview {
class MissedBirthdaysBar;
class OverviewPage;
} // namespace overview
namespace platform {
class AutostartEntry;
class SettingsKey;
} // namespace platform

// The main window of the program and its composition root. It owns the program state
// (AppState), the two pages with their data sets, the menus, the tool bar, the status bar and
// the window's timers, wires them together and forwards its named handlers to the pages.
//
// Constructing the window runs the start-up sequence (FormCreate). When the data folder cannot
// be settled there, the sequence stops at once and startupCancelled() is true: the caller must
// then end the program without showing the window; no setting is written.
// services: not owned, must outlive the window.
class TTMFRIX : public QMainWindow {
    Q_OBJECT

public:
    explicit TTMFRIX(const AppServices &services, QWidget *parent = nullptr);
    ~TTMFRIX() override;

    // The product caption without the data folder: " Termello Rix 2.4".
    [[nodiscard]] static QString productCaption();

    [[nodiscard]] bool startupCancelled() const { return m_startupCancelled; }
    [[nodiscard]] AppState &state() { return m_state; }
    [[nodiscard]] const AppState &state() const { return m_state; }

    // Caption " Termello Rix 2.4" + "  - " + the data folder.
    void UpdateCaption();
    // Switches the tool tips of the tool bar, navigator and filter buttons together.
    void SetShowHints(bool show);

    // The address table routines the database manager, backup and restore use.
    // CloseAddressData: afterwards no data set of the window holds the table open.
    void CloseAddressData();
    // Opens the data sets on the (new) data folder and runs the birthday searches again;
    // a failure to open the table is thrown.
    void ReconnectAddressData();
    [[nodiscard]] bool CanOpenExclusive();

    // Enables the e-mail tool button by the focused grid (overview page) or the current
    // address (data page).
    void UpdateMailButton();
    // The status bar panels of the data page: address count, sort order (hidden on the
    // overview page) and filter state (hidden without filter). Failures are ignored.
    void UpdateDataStatus();

    // Instead of show() at start: the window stays hidden with its icon in the notification area
    // (where there is none, it starts minimized); the show command brings it up.
    void startInTray();

    // Applies the placement stored as "MainForm" at the last exit; a missing value or one
    // that is not 44 bytes long leaves the window where it is.
    void RestorePlacement();

    // The help (see options::HelpControl): the help file chosen by the system version, a
    // numbered topic, and closing the help window.
    void SelectHelpFile();
    void ShowHelpTopic(int number);
    void CloseHelp();
    [[nodiscard]] const options::HelpControl &help() const { return m_help; }

signals:
    // The window has been closed in an orderly way (settings written, icon removed): the
    // program must end now. Closing a hidden window does not end a Qt program by itself.
    void closed();

public slots:
    // The activation message of a second start or of the notification-area icon: message 1025
    // with mouse code 513 shows the window and brings it to the front, 516 opens the icon's
    // menu at the mouse position; anything else is ignored. A message that arrives during the
    // start-up is answered at its end.
    void activationMessage(int message, int mouseCode);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Start-up, showing and closing steps.
    void FormCreate();
    [[nodiscard]] bool settleDataFolder();
    void runFirstSearches();
    void openAddressData();
    void FormShow();
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();

    // Construction of the parts.
    void createPages();
    void connectCommands();
    void reportControlErrors();

    // Commands and handlers.
    void pageKey(QWidget *page);
    void PageControl1Change();
    void miEMailsenden1Click();
    void miSuchlaufstarten1Click();
    void DBGrid1DblClick();
    void showError(const QString &text);
    void showHintLine(const QString &hint);
    void TimerRepeatTimer();
    // The reminder: notifications, missed birthdays and their options.
    void createReminder();
    void saveReminder();
    void sendBirthdayMail(const QString &address);
    // The e-mail of the overview: a bad address is shown, a good one handed to the shell.
    void sendMail(const QString &address, const QString &subject);
    void miInhalt1Click();
    void Hilfeindex1Click();
    void miInfo2Click();
    void connectHelpCommands();
    // The database manager, backup and restore (src/admin) with the window's routines.
    [[nodiscard]] admin::AddressTableHost addressTableHost();
    void connectAdminCommands();
    void connectOptionsCommands();

    const AppServices &m_services;
    AppState m_state;
    std::unique_ptr<platform::SettingsKey> m_settings;
    bool m_startupCancelled = false;
    // During the start-up an activation message is kept (the last one) and answered after it.
    bool m_starting = true;
    std::optional<int> m_pendingActivation;

    std::unique_ptr<dataset::Session> m_session;
    addresses::AddressData *m_addressData = nullptr;
    MainMenu *m_menu = nullptr;
    StatusPanels *StatusBar1 = nullptr;
    PageControl *PageControl1 = nullptr;
    overview::OverviewPage *TABAusgabe = nullptr;
    addresses::DataPage *TABEingabe = nullptr;
    // The icon, hiding and the timers TimerHide, TimerClose and TimerRepeat.
    TrayController *m_tray = nullptr;
    BirthdayReminder *m_reminder = nullptr;
    overview::MissedBirthdaysBar *m_missedBar = nullptr;
    std::unique_ptr<platform::AutostartEntry> m_autostart;
    ReminderOptions *m_reminderOptions = nullptr;
    options::HelpControl m_help;
    // The colour, look-ahead and settings dialogs and the label colours.
    OptionsCommands *m_options = nullptr;
};
