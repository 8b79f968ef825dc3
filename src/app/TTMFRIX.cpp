#include "app/TTMFRIX.h"

#include "addresses/AddressData.h"
#include "admin/DataFolderStart.h"
#include "app/Hints.h"
#include "app/Settings.h"
#include "app/StatusPanels.h"
#include "platform/MouseMessage.h"
#include "platform/SettingsKey.h"
#include "platform/TrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

QString programFolder(const AppServices &services)
{
    if (!services.programFolder.isEmpty())
        return services.programFolder;
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

} // namespace

TTMFRIX::TTMFRIX(const AppServices &services, QWidget *parent) : QMainWindow(parent), m_services(services)
{
    setObjectName(u"TTMFRIX"_s);
    setWindowTitle(productCaption());
    resize(801, 550);
    m_menu = new MainMenu(*this);
    m_menu->disableMissingCommands();
    StatusBar1 = new StatusPanels(this);
    setStatusBar(StatusBar1);
    m_addressData = new addresses::AddressData(m_state, *m_services.prompts, this);
    createPages();
    createTimers();
    connectCommands();
    FormCreate();
}

TTMFRIX::~TTMFRIX()
{
    delete m_menu;
}

QString TTMFRIX::productCaption()
{
    return u" Termello Rix 2.4"_s;
}

void TTMFRIX::createPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setDocumentMode(true);
    TABAusgabe = new QWidget(PageControl1);
    TABAusgabe->setObjectName(u"TABAusgabe"_s);
    TABEingabe = new QWidget(PageControl1);
    TABEingabe->setObjectName(u"TABEingabe"_s);
    PageControl1->addTab(TABAusgabe, u"&Geburtstageübersicht  <F2>"_s);
    PageControl1->addTab(TABEingabe, u"&Datenverwaltung  <F3>"_s);
    setCentralWidget(PageControl1);
}

void TTMFRIX::createTimers()
{
    const auto timer = [this](const char *name, int interval, bool singleShot) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    TimerHide = timer("TimerHide", 500, false);
    TimerClose = timer("TimerClose", 100000, false);
    TimerRepeat = timer("TimerRepeat", 2000000, false);
    connect(TimerHide, &QTimer::timeout, this, &TTMFRIX::TimerHideTimer);
    connect(TimerClose, &QTimer::timeout, this, &QWidget::close);
    connect(TimerRepeat, &QTimer::timeout, this, &TTMFRIX::TimerRepeatTimer);
}

void TTMFRIX::connectCommands()
{
    MainMenu &m = *m_menu;
    connect(m.miBeenden1, &QAction::triggered, this, &QWidget::close);
    connect(m.TBClose, &QToolButton::clicked, this, &QWidget::close);
    connect(m.pmiBeenden, &QAction::triggered, this, &QWidget::close);
    connect(m.pmiAnzeigen, &QAction::triggered, this, &TTMFRIX::pmiAnzeigenClick);
    connect(m.miEMailsenden1, &QAction::triggered, this, &TTMFRIX::miEMailsenden1Click);
    connect(m.TBEMail, &QToolButton::clicked, this, &TTMFRIX::miEMailsenden1Click);
    connect(m.miSuchlaufstarten1, &QAction::triggered, this, &TTMFRIX::miSuchlaufstarten1Click);
    connect(m.miGeburtstagsuebersicht, &QAction::triggered, this, [this] { pageKey(TABAusgabe); });
    connect(m.miDatenverwaltung, &QAction::triggered, this, [this] { pageKey(TABEingabe); });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TTMFRIX::PageControl1Change);
    connect(m.miAnzeigen, &QAction::triggered, this, [this] {
        m_state.gShowHints = true;
        SetShowHints(true);
    });
    connect(m.miNichtanzeigen, &QAction::triggered, this, [this] {
        m_state.gShowHints = false;
        SetShowHints(false);
    });
    connect(m.mmiOptionen, &QMenu::aboutToShow, this, [this] {
        m_menu->miAnzeigen->setChecked(m_state.gShowHints);
        m_menu->miNichtanzeigen->setChecked(!m_state.gShowHints);
    });
    connect(m.mmiDatei1, &QMenu::aboutToShow, this,
            [this] { m_menu->miEMailsenden1->setEnabled(m_menu->TBEMail->isEnabled()); });
}

// ---- Start-up --------------------------------------------------------------------------

void TTMFRIX::FormCreate()
{
    m_state.gTMRIXPath = programFolder(m_services);
    const QString settingsFile = m_services.settingsFile.isEmpty() ? platform::SettingsKey::defaultFilePath()
                                                                   : m_services.settingsFile;
    m_settings = std::make_unique<platform::SettingsKey>(settingsFile);
    ReadSettings(m_state, *m_settings);
    m_state.gWinVersion = qint32(m_services.windowsVersion.packed());
    if (!settleDataFolder()) {
        m_startupCancelled = true;
        return;
    }
    m_addressData->startupStepA();
    TimerClose->setInterval(m_state.gStart.CloseTime * 60000);
    move(0, 0);
    const int year = m_services.clock->today().year();
    m_state.gSelectedYear = year;
    fillYearBox();
    m_state.gPrintYear = year;
    m_state.gListPos.Kopien = 1;
    m_state.gListPos.Listenart = 0;
    m_state.gListPos.Jahresauswahl = 0;
    m_state.gListPos.Datenauswahl = 0;
    // Hints: background colour 0x00DBF3F7 (BGR), the hint line in the status bar.
    QPalette tipPalette = QToolTip::palette();
    tipPalette.setColor(QPalette::ToolTipBase, QColor(0xF7, 0xF3, 0xDB));
    QToolTip::setPalette(tipPalette);
    setWindowTitle(u" Termello Rix"_s);
    UpdateCaption();
    TimerRepeat->start();
}

bool TTMFRIX::settleDataFolder()
{
    admin::DataFolderUi ui;
    ui.dialogParent = this;
    ui.runDialog = m_services.runDataFolderDialog;
    return admin::SettleDataFolder(m_state, m_services, ui);
}

void TTMFRIX::fillYearBox() {}

void TTMFRIX::UpdateCaption()
{
    setWindowTitle(productCaption() + u"  - "_s + m_state.gDBPath);
}

void TTMFRIX::SetShowHints(bool show)
{
    for (QToolButton *button : m_menu->hintButtons())
        showHintAsToolTip(button, show);
}

// ---- Showing -----------------------------------------------------------------------------

void TTMFRIX::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TTMFRIX::FormShow()
{
    if (width() < 800 || height() < 550)
        resize(qMax(width(), 800), qMax(height(), 550));
    SetShowHints(m_state.gShowHints);
    PageControl1->setCurrentWidget(TABAusgabe);
    m_state.gSortierung.GoFirst = false;
    if (!m_state.gShownByUser)
        TimerHide->start();
}

// ---- Closing -----------------------------------------------------------------------------

void TTMFRIX::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TTMFRIX::FormCloseQuery()
{
    // The window's placement record is written by the placement code; until it exists an
    // empty record is stored, which the next start ignores.
    WriteSettings(m_state, QByteArray(), *m_settings);
    (void)m_settings->save();
    return true;
}

void TTMFRIX::FormClose()
{
    if (m_services.trayIcon)
        m_services.trayIcon->hide();
    TimerHide->stop();
    TimerClose->stop();
    TimerRepeat->stop();
}

// ---- Messages, keys and hints ------------------------------------------------------------

void TTMFRIX::activationMessage(int message, int mouseCode)
{
    if (message != platform::ActivationMessage)
        return;
    if (mouseCode == platform::LeftButtonDown)
        pmiAnzeigenClick();
    else if (mouseCode == platform::RightButtonDown)
        m_menu->PopupMenuHide->popup(QCursor::pos());
}

void TTMFRIX::pmiAnzeigenClick()
{
    m_state.gShownByUser = true;
    if (!isVisible())
        show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    TimerClose->stop();
}

bool TTMFRIX::event(QEvent *event)
{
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
    // control focused any key opens the help index (once the help exists).
    const QWidget *focus = QApplication::focusWidget();
    if ((focus == nullptr || focus == this) && m_menu->Hilfeindex1->isEnabled())
        m_menu->Hilfeindex1->trigger();
    QMainWindow::keyPressEvent(event);
}

void TTMFRIX::pageKey(QWidget *page)
{
    PageControl1->setCurrentWidget(page);
    PageControl1Change();
}

void TTMFRIX::PageControl1Change() {}

// ---- Commands ------------------------------------------------------------------------------

void TTMFRIX::miEMailsenden1Click() {}

void TTMFRIX::miSuchlaufstarten1Click() {}

void TTMFRIX::TimerHideTimer()
{
    // The notification-area icon, the start sound and the start modes hook in here.
    TimerHide->stop();
}

void TTMFRIX::TimerRepeatTimer() {}
