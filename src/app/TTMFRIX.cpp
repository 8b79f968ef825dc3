/*
 * Builds the main window and joins its parts: menu, status bar, overview page, data page, tray and
 * reminder. The constructor creates these, connects the commands and runs FormCreate, which reads
 * the settings, settles the data folder, searches and opens the table; each showing by the program
 * then runs FormShow. Commands and timer ticks arrive as signals and are passed on to the page or
 * helper concerned, with m_state as the shared record of settings and choices. Closing first posts
 * a pending edit, then stores the settings, and only then stops the tray and timers.
 */
#include "app/TTMFRIX.h"

#include "addresses/AddressData.h"
#include "addresses/DataPage.h"
#include "addresses/DataStatus.h"
#include "addresses/SearchFilter.h"
#include "addresses/SortOrder.h"
#include "admin/BackupRestore.h"
#include "admin/DataFolderStart.h"
#include "admin/DatabaseManager.h"
#include "app/AppIcon.h"
#include "app/BirthdayReminder.h"
#include "app/DataPageCommands.h"
#include "app/ExchangeCommands.h"
#include "app/OptionsCommands.h"
#include "app/PageControl.h"
#include "app/PrintExportCommands.h"
#include "app/ReminderOptions.h"
#include "app/Settings.h"
#include "app/StatusPanels.h"
#include "app/TrayController.h"
#include "app/WindowPlacement.h"
#include "dataset/DBGrid.h"
#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "engine/FileSetCopy.h"
#include "engine/TableCursor.h"
#include "options/HelpKeyFilter.h"
#include "options/InfoForm.h"
#include "overview/MissedBirthdaysBar.h"
#include "overview/OverviewActions.h"
#include "overview/OverviewPage.h"
#include "platform/AutostartEntry.h"
#include "platform/FreeMemory.h"
#include "platform/MouseMessage.h"
#include "platform/Prompts.h"
#include "platform/SettingsKey.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/TrayIcon.h"
#include "platform/WaitCursor.h"
#include "state/Hints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// A folder given by the services wins and is used as it stands. Otherwise it is the executable's
// folder with native separators and one at the end, so a file name can be appended directly.
QString programFolder(const AppServices &services)
{
    if (!services.programFolder.isEmpty())
        return services.programFolder;
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

} // namespace

// The order of construction matters: the pages take the menu's mail button and the address data,
// the tray takes the menu's popup, and connectCommands uses them all. FormCreate comes after the
// connections because its dialogs already process events.
TTMFRIX::TTMFRIX(const AppServices &services, QWidget *parent)
    : QMainWindow(parent), m_services(services), m_session(std::make_unique<dataset::Session>()),
      m_help(services.helpViewer)
{
    setObjectName(u"TTMFRIX"_s);
    setWindowTitle(productCaption());
    QFont designFont(u"Tahoma"_s);
    designFont.setPixelSize(11);
    setFont(designFont);
    setWindowIcon(applicationIcon());
    resize(801, 550);
    m_menu = new MainMenu(*this);
    m_menu->disableMissingCommands();
    StatusBar1 = new StatusPanels(this);
    setStatusBar(StatusBar1);
    m_addressData = new addresses::AddressData(m_state, *m_session, *m_services.prompts, this);
    createPages();
    reportControlErrors();
    m_tray = new TrayController(*this, m_state, m_services.trayIcon, m_services.sound, m_menu->PopupMenuHide);
    connectCommands();
    // Before the start-up: its dialogs and message processing may already deliver a later start.
    if (m_services.singleInstance)
        connect(m_services.singleInstance, &platform::SingleInstance::messageReceived, this,
                &TTMFRIX::activationMessage);
    FormCreate();
    // After a cancelled start no table has been opened, so the commands that work on the addresses
    // are not built.
    if (!m_startupCancelled) {
        auto *printExport =
            new PrintExportCommands(*this, *m_menu, m_state, *m_session, *m_addressData, m_services,
                                    [this] { PageControl1->setCurrentWidget(TABEingabe); });
        printExport->setShowHelpTopic([this](int number) { ShowHelpTopic(number); });
        auto *exchange = new ExchangeCommands(*this, *m_menu, m_state, *m_addressData, m_services,
                                              [this] { PageControl1->setCurrentWidget(TABEingabe); });
        connect(TABEingabe, &addresses::DataPage::addressesChanged, exchange,
                &ExchangeCommands::updateCalendar);
    }
    // From here on activationMessage acts at once instead of keeping the request.
    m_starting = false;
    // Answered before the window is first shown, so that a user's request keeps it from the
    // automatic hiding.
    if (m_pendingActivation && !m_startupCancelled)
        activationMessage(platform::ActivationMessage, *m_pendingActivation);
}

TTMFRIX::~TTMFRIX()
{
    // The data sets go before the session they use, without telling the window.
    disconnect(TABAusgabe, nullptr, this, nullptr);
    disconnect(TABEingabe, nullptr, this, nullptr);
    // Deleted by hand because child widgets would otherwise go in the base class destructor, which
    // runs after the members, and so m_session, are gone. The pages go before the address data
    // they refer to.
    delete PageControl1;
    delete m_addressData;
    delete m_menu;
}

QString TTMFRIX::productCaption()
{
    return u" Termello Rix 2.4"_s;
}

void TTMFRIX::createPages()
{
    PageControl1 = new PageControl(200, this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TABAusgabe =
        new overview::OverviewPage(m_state, *m_session, *m_services.clock, *m_services.prompts, PageControl1);
    TABAusgabe->setObjectName(u"TABAusgabe"_s);
    // MainMenu must exist by now, as the page is handed its mail button.
    TABAusgabe->setMailButton(m_menu->TBEMail);
    TABEingabe = new addresses::DataPage(m_state, *m_addressData, *m_services.prompts, *m_services.clock,
                                         PageControl1);
    TABEingabe->setObjectName(u"TABEingabe"_s);
    PageControl1->addTab(TABAusgabe, u"&Geburtstageübersicht  <F2>"_s);
    PageControl1->addTab(TABEingabe, u"&Datenverwaltung  <F3>"_s);
    setCentralWidget(PageControl1);
}

// What goes wrong while a control of the window acts for the user (a move, an edit, a post)
// is shown as an error box.
void TTMFRIX::reportControlErrors()
{
    // findChildren sees only the objects that exist at this moment, so this has to run after
    // createPages; a data source made later gets no reporter from here.
    for (dataset::DataSource *source : findChildren<dataset::DataSource *>())
        source->setErrorReporter([this](const QString &text) { showError(text); });
}

void TTMFRIX::connectCommands()
{
    MainMenu &m = *m_menu;
    connect(m.miBeenden1, &QAction::triggered, this, &QWidget::close);
    connect(m.TBClose, &QToolButton::clicked, this, &QWidget::close);
    connect(m.pmiBeenden, &QAction::triggered, this, &QWidget::close);
    connect(m.pmiAnzeigen, &QAction::triggered, m_tray, &TrayController::pmiAnzeigenClick);
    connect(m.miAusblenden1, &QAction::triggered, m_tray, &TrayController::TBAusblendenClick);
    connect(m.TBAusblenden, &QToolButton::clicked, m_tray, &TrayController::TBAusblendenClick);
    // The tray icon is optional. Its clicks take the same way as the message of a second program
    // start, so both treat the mouse buttons alike and both are held back during the start-up.
    if (m_services.trayIcon)
        connect(m_services.trayIcon, &platform::TrayIcon::clicked, this,
                [this](int mouseCode) { activationMessage(platform::ActivationMessage, mouseCode); });
    connect(m_tray, &TrayController::refreshDue, this, &TTMFRIX::TimerRepeatTimer);
    connect(m.miEMailsenden1, &QAction::triggered, this, &TTMFRIX::miEMailsenden1Click);
    connect(m.TBEMail, &QToolButton::clicked, this, &TTMFRIX::miEMailsenden1Click);
    connect(m.miSuchlaufstarten1, &QAction::triggered, this, &TTMFRIX::miSuchlaufstarten1Click);
    connect(m.miGeburtstagsuebersicht, &QAction::triggered, this, [this] { pageKey(TABAusgabe); });
    connect(m.miDatenverwaltung, &QAction::triggered, this, [this] { pageKey(TABEingabe); });
    // The page-change handler only refreshes states, so it may also run for changes made by
    // the program itself.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TTMFRIX::PageControl1Change);
    // Both hint commands put the choice into m_state, from where it is stored at closing, and then
    // apply it, since SetShowHints itself does not store anything.
    connect(m.miAnzeigen, &QAction::triggered, this, [this] {
        m_state.gShowHints = true;
        SetShowHints(true);
    });
    connect(m.miNichtanzeigen, &QAction::triggered, this, [this] {
        m_state.gShowHints = false;
        SetShowHints(false);
    });
    new DataPageCommands(
        m, *TABEingabe, m_state, [this] { return PageControl1->currentWidget() == TABEingabe; }, this);
    connect(TABEingabe, &addresses::DataPage::statusUpdateNeeded, this, &TTMFRIX::UpdateDataStatus);
    connect(TABAusgabe, &overview::OverviewPage::mailButtonUpdateNeeded, this, &TTMFRIX::UpdateMailButton);
    connect(TABEingabe, &addresses::DataPage::mailButtonUpdateNeeded, this, &TTMFRIX::UpdateMailButton);
    connect(TABAusgabe, &overview::OverviewPage::mailRequested, this, &TTMFRIX::miEMailsenden1Click);
    connect(TABAusgabe, &overview::OverviewPage::openRecordRequested, this, &TTMFRIX::DBGrid1DblClick);
    connectAdminCommands();
    connectHelpCommands();
    connectOptionsCommands();
}

void TTMFRIX::connectHelpCommands()
{
    connect(m_menu->miInhalt1, &QAction::triggered, this, &TTMFRIX::miInhalt1Click);
    connect(m_menu->Hilfeindex1, &QAction::triggered, this, &TTMFRIX::Hilfeindex1Click);
    connect(m_menu->TBHelp, &QToolButton::clicked, this, &TTMFRIX::Hilfeindex1Click);
    connect(m_menu->miInfo2, &QAction::triggered, this, &TTMFRIX::miInfo2Click);
    new options::HelpKeyFilter(*this, [this](int number) { ShowHelpTopic(number); });
}

void TTMFRIX::connectOptionsCommands()
{
    OptionsCommands::Window window;
    window.widget = this;
    window.overview = TABAusgabe;
    window.dataPage = TABEingabe;
    window.tray = m_tray;
    window.showOverviewPage = [this] { PageControl1->setCurrentWidget(TABAusgabe); };
    window.setShowHints = [this](bool show) { SetShowHints(show); };
    // m_reminderOptions is created later, in createReminder, and not at all after a cancelled
    // start. Both callbacks therefore test it when called: until it exists, autostart reads as off
    // and a change does nothing.
    window.autostartEnabled = [this] { return m_reminderOptions && m_reminderOptions->autostartEnabled(); };
    window.setAutostart = [this](bool on) {
        if (m_reminderOptions)
            m_reminderOptions->autostartToggled(on);
    };
    m_options = new OptionsCommands(std::move(window), *m_menu, m_state, m_services);
}

void TTMFRIX::connectAdminCommands()
{
    connect(m_menu->Datenbankverwalten1, &QAction::triggered, this,
            [this] { admin::Datenbankverwalten1Click(m_state, addressTableHost()); });
    connect(m_menu->miBackup, &QAction::triggered, this,
            [this] { admin::miBackupClick(m_state, addressTableHost()); });
    connect(m_menu->miRestore, &QAction::triggered, this, [this] {
        admin::miRestoreClick(m_state, addressTableHost());
        // A restore can change the number of records, which the first status panel shows.
        UpdateDataStatus();
    });
}

// Gives the admin functions their access to the window as callbacks. They capture this and look up
// the current state when called, so a host must not outlive the window; each command gets a new
// one.
admin::AddressTableHost TTMFRIX::addressTableHost()
{
    admin::AddressTableHost host;
    host.prompts = m_services.prompts;
    host.fileOperation = m_services.fileOperation;
    host.specialFolders = m_services.specialFolders;
    host.mainWindow = this;
    host.closeAddressData = [this] { CloseAddressData(); };
    host.addressDataOpen = [this] { return m_addressData->TMain->isActive(); };
    host.reconnectAddressData = [this] { ReconnectAddressData(); };
    host.canOpenExclusive = [this] { return CanOpenExclusive(); };
    host.createAddressTable = [this](const QString &folder) { m_addressData->CreateAddressTable(folder); };
    host.upgradeAddressTable = [this] { m_addressData->UpgradeAddressTable(); };
    host.flushAddressChanges = [this] { m_addressData->FlushAddressChanges(); };
    host.dropSortIndex = [this] { TABEingabe->sortOrder().DropSortIndex(); };
    host.applySortOrder = [this] { TABEingabe->sortOrder().ApplySortOrder(); };
    host.updateCaption = [this] { UpdateCaption(); };
    host.showHelpTopic = [this](int number) { ShowHelpTopic(number); };
    return host;
}

// ---- Start-up --------------------------------------------------------------------------

void TTMFRIX::FormCreate()
{
    // Set before anything else, because reading the settings leaves this field alone although a
    // value of that name is stored.
    m_state.gTMRIXPath = programFolder(m_services);
    const QString settingsFile = m_services.settingsFile.isEmpty() ? platform::SettingsKey::defaultFilePath()
                                                                   : m_services.settingsFile;
    m_settings = std::make_unique<platform::SettingsKey>(settingsFile);
    ReadSettings(m_state, *m_settings);
    ReadReminderSettings(m_state.gReminder, *m_settings);
    // Only a warning: the run goes on with the defaults, and saveReminder and FormCloseQuery later
    // leave the file untouched.
    if (!m_settings->isReadable())
        m_services.prompts->message(
            {platform::PromptKind::Warning, {}, settingsUnreadableMessage(m_settings->filePath())});
    m_state.gWinVersion = qint32(m_services.windowsVersion.packed());
    // Everything below works in the data folder, so a refusal ends the start-up here, before the
    // interrupted copy is finished or a table is touched.
    if (!settleDataFolder()) {
        m_startupCancelled = true;
        return;
    }
    // A copy of the table files into the data folder that was cut off is finished first.
    (void)engine::FileSetCopy::finishInterrupted(m_state.gDBPath);
    // Must stay a named variable: it lives until FormCreate returns and so spans the searches, the
    // sort column and the opening of the table.
    const auto keepOpen = m_addressData->holdTableOpen(); // read the files once for the whole start
    m_addressData->startupStepA();
    m_tray->setCloseTime(m_state.gStart.CloseTime);
    move(0, 0);
    // The searches come before the reminder, which is handed gStart.TodayCount as soon as it
    // exists.
    runFirstSearches();
    createReminder();
    TABEingabe->sortOrder().MarkSortColumn();
    TABEingabe->presetSearchField();
    openAddressData();
    // Hints: background colour 0x00DBF3F7 (BGR), pause 400 ms (the application style, see
    // HintStyle); the hint line is handled in event().
    QPalette tipPalette = QToolTip::palette();
    // In the BGR value the low byte is red: F7 is red, F3 green and DB blue, so the bytes appear
    // in reverse order here.
    tipPalette.setColor(QPalette::ToolTipBase, QColor(0xF7, 0xF3, 0xDB));
    QToolTip::setPalette(tipPalette);
    SelectHelpFile();
    QGuiApplication::setApplicationDisplayName(u" Termello Rix"_s);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    // Minimizing hides the window to the notification area from here on.
    m_tray->hideOnMinimize();
    UpdateCaption();
    m_tray->startRepeat();
}

// Asks for or confirms the folder through the admin module, with this window as parent of its
// dialogs. False means that the start is to be given up.
bool TTMFRIX::settleDataFolder()
{
    admin::DataFolderUi ui;
    ui.dialogParent = this;
    ui.runDialog = m_services.runDataFolderDialog;
    ui.showHelpTopic = [this](int number) { ShowHelpTopic(number); };
    return admin::SettleDataFolder(m_state, m_services, ui);
}

void TTMFRIX::runFirstSearches()
{
    const int year = m_services.clock->today().year();
    m_state.gSelectedYear = year;
    TABAusgabe->fillYearBox(year);
    TABAusgabe->Strintgeber();
    m_state.gPrintYear = year;
    // These choices for the printed list are not among the stored values, so each start sets them
    // anew.
    m_state.gListPos.Kopien = 1;
    m_state.gListPos.Listenart = 0;
    m_state.gListPos.Jahresauswahl = 0;
    m_state.gListPos.Datenauswahl = 0;
    TABAusgabe->resetBlinkCount();
    TABAusgabe->SearchTodayAndAhead();
    TABAusgabe->SearchMonth(m_state.gMonthPattern);
}

void TTMFRIX::createReminder()
{
    // Needs the finished searches and the overview page. The reminder gets saveReminder as a
    // callback, so its changes reach the file during the run and not just at closing.
    m_reminder = new BirthdayReminder(
        m_state, *m_session, *m_services.clock, m_services.notifications, [this] { saveReminder(); }, this);
    connect(m_reminder, &BirthdayReminder::showRequested, m_tray, &TrayController::pmiAnzeigenClick);
    connect(m_reminder, &BirthdayReminder::mailRequested, this, &TTMFRIX::sendBirthdayMail);
    m_missedBar = new overview::MissedBirthdaysBar;
    TABAusgabe->addTopBar(m_missedBar);
    m_missedBar->setBirthdays(m_reminder->takeMissed());
    connect(m_missedBar, &overview::MissedBirthdaysBar::mailRequested, this, &TTMFRIX::sendBirthdayMail);
    // takeMissed comes before todaySearched, here as in TimerRepeatTimer; keep the two in step.
    m_reminder->todaySearched(m_state.gStart.TodayCount);
    // Must exist before ReminderOptions, which keeps a reference to it.
    m_autostart = std::make_unique<platform::AutostartEntry>(QCoreApplication::applicationFilePath());
    m_reminderOptions = new ReminderOptions(*m_menu->mmiOptionen, m_state, *m_autostart, *m_services.prompts,
                                            [this] { saveReminder(); });
}

void TTMFRIX::saveReminder()
{
    // Settings that could not be read stay as they are.
    if (!m_settings->isReadable())
        return;
    // Puts only the reminder's values into the key. Other settings changed in m_state since the
    // start are not carried over here; that happens in FormCloseQuery.
    WriteReminderSettings(m_state.gReminder, *m_settings);
    (void)m_settings->save();
}

void TTMFRIX::openAddressData()
{
    // A table that cannot be opened is reported here, and the window still comes up.
    try {
        m_addressData->startupStepB();
    } catch (const std::exception &error) {
        showError(dataset::errorMessage(error));
    }
}

void TTMFRIX::UpdateCaption()
{
    setWindowTitle(productCaption() + u"  - "_s + m_state.gDBPath);
}

// Applies the choice to the buttons and the data page without touching m_state, so FormShow can
// call it with the stored value.
void TTMFRIX::SetShowHints(bool show)
{
    for (QToolButton *button : m_menu->hintButtons())
        showHintAsToolTip(button, show);
    TABEingabe->setShowHints(show);
}

// ---- Showing -----------------------------------------------------------------------------

void TTMFRIX::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. FormShow is meant for showings by the program, which includes showing the window
    // again after it was hidden.
    if (!event->spontaneous())
        FormShow();
}

void TTMFRIX::FormShow()
{
    // Width and height are raised separately: 700 x 600 becomes 800 x 600. RestorePlacement runs
    // further down, so a stored placement has the last word on the size.
    if (width() < 800 || height() < 550)
        resize(qMax(width(), 800), qMax(height(), 550));
    SetShowHints(m_state.gShowHints);
    PageControl1->setCurrentWidget(TABAusgabe);
    m_options->ApplyLabelColors();
    TABAusgabe->ScaleOverviewColumns(frameGeometry().width());
    TABAusgabe->focusMonthGrid();
    TABEingabe->searchFilter().UpdateFilterButtons();
    UpdateMailButton();
    TABEingabe->sortOrder().ApplySortOrder();
    // Cleared only after ApplySortOrder has run.
    m_state.gSortierung.GoFirst = false;
    UpdateDataStatus();
    RestorePlacement();
    m_tray->armHideTimer();
    // The searches and the sort order leave freed memory behind; the heap would keep it.
    platform::releaseFreeMemory();
}

void TTMFRIX::startInTray()
{
    m_tray->startHidden();
}

void TTMFRIX::RestorePlacement()
{
    // A missing record is passed on as empty bytes. If no placement results, the window keeps the
    // position and size it has.
    const std::optional<WindowPlacement> stored =
        WindowPlacement::fromBytes(m_settings->binary(u"MainForm"_s).value_or(QByteArray()));
    if (stored)
        stored->applyTo(*this);
}

void TTMFRIX::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Columns are scaled by the width of the frame, borders included, the same measure FormShow
    // uses; a different one would make them jump between showing and resizing.
    TABAusgabe->ScaleOverviewColumns(frameGeometry().width());
    TABAusgabe->scalePanels(frameGeometry().height());
    TABEingabe->ScaleAddressColumns(frameGeometry().width());
}

// ---- Closing -----------------------------------------------------------------------------

void TTMFRIX::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open. FormClose must not run in that case, as it takes
    // away the tray icon and the timers.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// The pending edit is posted first: if that fails or is cancelled, closing stops with nothing
// written and the help still open. The result of saving is not looked at, so a failed write does
// not hold the window open.
bool TTMFRIX::FormCloseQuery()
{
    if (!m_addressData->postPendingEdit())
        return false;
    // Settings that could not be read stay as they are: writing the defaults would lose them.
    if (m_settings->isReadable()) {
        WriteSettings(m_state, WindowPlacement::of(*this).toBytes(), *m_settings);
        WriteReminderSettings(m_state.gReminder, *m_settings);
        (void)m_settings->save();
    }
    CloseHelp();
    return true;
}

void TTMFRIX::FormClose()
{
    m_tray->TrayIconDelete();
    TABAusgabe->stopBlinking();
    m_tray->stopTimers();
    // Emitted last, when the icon is gone and the timers stand still, so a receiver no longer has
    // to expect a refresh.
    emit closed();
}

// ---- Address table -------------------------------------------------------------------------

void TTMFRIX::CloseAddressData()
{
    // The address data and the overview's queries are closed together; ReconnectAddressData brings
    // both back.
    m_addressData->CloseAddressData();
    TABAusgabe->closeQueries();
}

void TTMFRIX::ReconnectAddressData()
{
    // The table has to be connected again before it can be sorted and searched. The month search
    // repeats the pattern kept in m_state, so the overview returns to the same selection.
    m_addressData->ReconnectAddressData();
    TABEingabe->sortOrder().ApplySortOrder();
    TABAusgabe->SearchTodayAndAhead();
    TABAusgabe->SearchMonth(m_state.gMonthPattern);
}

bool TTMFRIX::CanOpenExclusive()
{
    return m_addressData->CanOpenExclusive();
}

// ---- Messages, keys and hints ------------------------------------------------------------

void TTMFRIX::activationMessage(int message, int mouseCode)
{
    if (message != platform::ActivationMessage)
        return;
    if (m_starting) { // answered once the window is complete
        // Only the latest request is kept: a left click followed by a right click during the
        // start-up opens just the menu.
        m_pendingActivation = mouseCode;
        return;
    }
    // The left button shows the window and the right one opens the tray menu at the mouse pointer;
    // other codes do nothing.
    if (mouseCode == platform::LeftButtonDown)
        m_tray->pmiAnzeigenClick();
    else if (mouseCode == platform::RightButtonDown)
        m_menu->PopupMenuHide->popup(QCursor::pos());
}

bool TTMFRIX::event(QEvent *event)
{
    // Handled here instead of in QMainWindow, which would show the tip as a temporary message and
    // so cover the panels. Qt sends an empty tip when the mouse leaves an item, which clears the
    // hint panel.
    if (event->type() == QEvent::StatusTip) {
        showHintLine(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TTMFRIX::showHintLine(const QString &hint)
{
    StatusBar1->setPanelText(StatusPanels::HintPanel, u" "_s + hint);
}

void TTMFRIX::keyPressEvent(QKeyEvent *event)
{
    // Only the window's own key presses count, not those a focused control passed on: with no
    // control focused any key opens the help index.
    const QWidget *focus = QApplication::focusWidget();
    if (focus == nullptr || focus == this)
        Hilfeindex1Click();
    QMainWindow::keyPressEvent(event);
}

void TTMFRIX::pageKey(QWidget *page)
{
    PageControl1->setCurrentWidget(page);
    // setCurrentWidget emits currentChanged only when the page really changes. This call covers
    // choosing the page already shown; after a real change the refresh simply runs twice.
    PageControl1Change();
}

void TTMFRIX::PageControl1Change()
{
    UpdateMailButton();
    UpdateDataStatus();
}

void TTMFRIX::UpdateDataStatus()
{
    try {
        const dataset::DataSet *set = m_addressData->shownDataSet();
        const QFontMetrics metrics(StatusBar1->font());
        const int barHeight = StatusBar1->height();
        // Sets the text and fits the panel to it, measured in the bar's own font. It also makes a
        // panel visible again that had width 0.
        const auto show = [&](int panel, const QString &text) {
            StatusBar1->setPanelText(panel, text);
            StatusBar1->setPanelWidth(
                panel, addresses::statusPanelWidth(metrics.horizontalAdvance(text), barHeight));
        };
        // No data set, or a closed one, counts as 0 addresses.
        show(0, addresses::addressCountText(set && set->isActive() ? set->recordCount() : 0));
        const bool filtered = set && set->isFiltered();
        // The text is set even without a filter, when the panel itself is hidden by width 0.
        StatusBar1->setPanelText(2, addresses::filterStatusText(filtered));
        if (filtered)
            show(2, addresses::filterStatusText(true));
        else
            StatusBar1->setPanelWidth(2, 0);
        show(1, addresses::sortStatusText(m_state.gSortierung.Column, m_state.gSortierung.Ascending));
        // The sort order belongs to the data page, so its panel is hidden on the overview. This
        // must follow show(1, ...), which would make it visible again.
        if (PageControl1->currentWidget() == TABAusgabe)
            StatusBar1->setPanelWidth(1, 0);
    } catch (const std::exception &) {
        // Closed data sets during a reconnection: the panels keep what they show.
    }
}

void TTMFRIX::showError(const QString &text)
{
    m_services.prompts->message({platform::PromptKind::Error, {}, text});
}

// ---- Commands ------------------------------------------------------------------------------

void TTMFRIX::UpdateMailButton()
{
    if (PageControl1->currentWidget() == TABAusgabe) {
        m_menu->TBEMail->setEnabled(TABAusgabe->mailPossible());
        return;
    }
    const dataset::DataSet *set = m_addressData->shownDataSet();
    // With the window hidden, or with another data set than TMain shown, the button keeps its
    // present state.
    if (!isVisible() || set != m_addressData->TMain)
        return;
    // During an edit the address may still change, so mailing waits until the record is posted.
    if (!set->isActive() || set->isEditing()) {
        m_menu->TBEMail->setEnabled(false);
        return;
    }
    const dataset::Field *email = set->findField(u"Email"_s);
    m_menu->TBEMail->setEnabled(email && !email->displayText().isEmpty());
}

// On the overview the address comes from the focused grid and the subject is the birthday one; on
// the data page it comes from the current record, without a subject. If neither applies, both stay
// empty and mailRequest decides what to do with them.
void TTMFRIX::miEMailsenden1Click()
{
    QString address;
    QString subject;
    if (PageControl1->currentWidget() == TABAusgabe) {
        if (TABAusgabe->focusedGrid()) {
            address = TABAusgabe->focusedGridText(u"email"_s);
            subject = overview::birthdaySubject();
        }
    } else if (const dataset::DataSet *set = m_addressData->shownDataSet();
               set == m_addressData->TMain && set->isActive()) {
        address = set->fieldByName(u"Email"_s).displayText();
    }
    sendMail(address, subject);
}

void TTMFRIX::sendBirthdayMail(const QString &address)
{
    sendMail(address, overview::birthdaySubject());
}

// The address is judged by overview::mailRequest. An invalid one gives a message, a usable one
// opens the URL through the shell, and any other result does nothing.
void TTMFRIX::sendMail(const QString &address, const QString &subject)
{
    const overview::MailRequest request = overview::mailRequest(address, subject);
    if (request.kind == overview::MailRequest::Kind::InvalidAddress)
        m_services.prompts->message(
            {platform::PromptKind::Information, {}, overview::invalidAddressMessage()});
    else if (request.kind == overview::MailRequest::Kind::Open)
        m_services.shell->openUrl(request.url);
}

void TTMFRIX::DBGrid1DblClick()
{
    // Read before the page changes, because the lines below take the focus away from the
    // overview's grid.
    const qint64 nr = TABAusgabe->focusedRecordNumber();
    PageControl1->setCurrentWidget(TABEingabe);
    TABEingabe->addressGrid()->setFocus();
    // A record being edited is posted first: Cancel in the question stops here silently, a
    // failure has been shown.
    (void)dataset::runGuarded(m_addressData->SMain, [this, nr] { (void)m_addressData->locateRecord(nr); });
}

void TTMFRIX::miSuchlaufstarten1Click()
{
    // Lives until the end of the method, so the wait cursor covers the whole search.
    const platform::WaitCursor wait;
    PageControl1->setCurrentWidget(TABAusgabe);
    try {
        // Whatever the failure, the user gets the same message about the connection; the timer's
        // refresh shows the error's own text instead. The blink count is reset in either case.
        TABAusgabe->refresh();
    } catch (const std::exception &) {
        m_services.prompts->message(
            {platform::PromptKind::Error,
             {},
             u"Termello Rix <120>: Fehler beim automatischen Verbinden mit der "
             u"Datenbank.\rDatenbank wird u.U. von einem anderen Programm exklusiv benutzt."_s,
             platform::PromptButtons::Ok,
             113});
    }
    TABAusgabe->resetBlinkCount();
}

// A failed refresh is shown, and the reminder is still served afterwards. The bar's list is
// replaced only when new missed birthdays turn up, so an ordinary tick does not empty what is
// still listed there.
void TTMFRIX::TimerRepeatTimer()
{
    // An unanswered search message would get another one on top.
    if (TABAusgabe->searchMessageOpen())
        return;
    try {
        TABAusgabe->refresh();
    } catch (const std::exception &error) {
        showError(dataset::errorMessage(error));
    }
    // Back from a suspend of some days: what fell meanwhile is listed as after a start.
    if (const QList<overview::Birthday> missed = m_reminder->takeMissed(); !missed.isEmpty())
        m_missedBar->setBirthdays(missed);
    m_reminder->todaySearched(m_state.gStart.TodayCount);
}

// ---- Help and info ---------------------------------------------------------------------------

void TTMFRIX::SelectHelpFile()
{
    // Needs the program folder and the Windows version in m_state, so FormCreate calls it after
    // setting both. ShowHelpTopic does not depend on it, which lets the data folder dialog offer
    // help earlier.
    m_help.SelectHelpFile(m_state.gTMRIXPath, m_state.gWinVersion);
}

void TTMFRIX::ShowHelpTopic(int number)
{
    // One way to a topic for the window, its dialogs and their F1 key.
    m_services.showHelpTopic(number);
}

void TTMFRIX::CloseHelp()
{
    m_help.CloseHelp();
}

void TTMFRIX::miInhalt1Click()
{
    m_help.showContents();
}

void TTMFRIX::Hilfeindex1Click()
{
    m_help.showIndex();
}

void TTMFRIX::miInfo2Click()
{
    auto *dialog = new TInfoF(*m_services.shell, this);
    dialog->exec();
}
