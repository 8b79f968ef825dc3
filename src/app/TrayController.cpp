#include "app/TrayController.h"

#include "app/AppIcon.h"
#include "platform/Sound.h"
#include "platform/TrayIcon.h"
#include "state/AppState.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

constexpr int HideDelayMs = 500;
constexpr int RepeatIntervalMs = 2000000;
constexpr int MaxTodayCountWithIcon = 1000;

QTimer *createTimer(QWidget &window, const QString &name, int interval, bool singleShot)
{
    auto *timer = new QTimer(&window);
    timer->setObjectName(name);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

TrayController::TrayController(QWidget &window, AppState &state, platform::TrayIcon *icon,
                               platform::Sound *sound, QMenu *iconMenu)
    : QObject(&window), m_window(window), m_state(state), m_icon(icon), m_sound(sound), m_iconMenu(iconMenu)
{
    TimerHide = createTimer(window, u"TimerHide"_s, HideDelayMs, true);
    TimerClose = createTimer(window, u"TimerClose"_s, 100000, true);
    // A coarse timer may end a long countdown seconds early; the close time is kept exactly.
    TimerClose->setTimerType(Qt::PreciseTimer);
    TimerRepeat = createTimer(window, u"TimerRepeat"_s, RepeatIntervalMs, false);
    connect(TimerHide, &QTimer::timeout, this, &TrayController::TimerHideTimer);
    connect(TimerClose, &QTimer::timeout, this, &TrayController::TimerCloseTimer);
    connect(TimerRepeat, &QTimer::timeout, this, &TrayController::refreshDue);
}

TrayController::~TrayController()
{
    // The menu goes with the window; the icon may live on.
    if (m_icon && m_icon->contextMenu() == m_iconMenu)
        m_icon->setContextMenu(nullptr);
}

std::optional<QString> TrayController::toolTipFor(int todayCount)
{
    if (todayCount <= 0)
        return u"Geburtstagssuche"_s;
    if (todayCount == 1)
        return u"Heute:  "_s + u"1"_s + u" Geburtstag"_s;
    if (todayCount <= MaxTodayCountWithIcon)
        return u"Heute:  "_s + QString::number(todayCount) + u" Geburtstage"_s;
    return std::nullopt;
}

std::optional<int> TrayController::closeInterval(qint32 minutes)
{
    if (minutes <= 0)
        return std::nullopt;
    return int(std::min<qint64>(qint64(minutes) * 60000, INT_MAX));
}

void TrayController::TrayIconAdd(const QIcon &icon, const QString &toolTip)
{
    if (!m_icon || m_icon->isVisible())
        return;
    m_icon->setIcon(icon);
    m_icon->setToolTip(toolTip);
    m_icon->setContextMenu(m_iconMenu);
    m_icon->show();
}

void TrayController::TrayIconDelete()
{
    if (!m_icon)
        return;
    m_icon->hide();
    m_icon->setContextMenu(nullptr);
}

void TrayController::setCloseTime(qint32 minutes)
{
    const std::optional<int> interval = closeInterval(minutes);
    m_closeTimeSet = interval.has_value();
    if (!interval) {
        TimerClose->stop();
        return;
    }
    TimerClose->setInterval(*interval);
}

void TrayController::hideOnMinimize()
{
    m_window.installEventFilter(this);
}

void TrayController::startRepeat()
{
    TimerRepeat->start();
}

void TrayController::armHideTimer()
{
    if (!m_state.gShownByUser)
        TimerHide->start();
}

void TrayController::startHidden()
{
    addIconAndSound();
    if (canHideToIcon())
        StartCloseTimer();
    else
        m_window.showMinimized();
}

void TrayController::stopTimers()
{
    TimerHide->stop();
    TimerClose->stop();
    TimerRepeat->stop();
}

// ---- Commands ------------------------------------------------------------------------------

void TrayController::pmiAnzeigenClick()
{
    m_state.gShownByUser = true;
    if (!m_window.isVisible())
        m_window.show();
    if (m_window.isMinimized())
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.raise();
    m_window.activateWindow();
    TimerClose->stop();
}

void TrayController::TBAusblendenClick()
{
    if (canHideToIcon()) {
        m_window.hide();
        // A window hidden from the minimized state comes back in its normal or maximized form.
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    } else if (!m_window.isMinimized()) {
        m_window.setWindowState(m_window.windowState() | Qt::WindowMinimized);
    }
    StartCloseTimer();
}

void TrayController::StartCloseTimer()
{
    if (m_state.gStart.AutoBeenden == 1 && m_closeTimeSet)
        TimerClose->start();
}

bool TrayController::canHideToIcon() const
{
    // The icon is there, or the pending TimerHide run is about to add it.
    return m_icon && m_icon->isAvailable() && (m_icon->isVisible() || TimerHide->isActive());
}

// ---- Timers --------------------------------------------------------------------------------

void TrayController::TimerHideTimer()
{
    TimerHide->stop();
    addIconAndSound();
    applyStartMode();
}

void TrayController::TimerCloseTimer()
{
    // No second close request while this one asks its questions.
    TimerClose->stop();
    if (m_window.close())
        return;
    // Refused (the user kept an edit): try again a full period later while the window stays
    // hidden.
    if (!m_window.isVisible() || m_window.isMinimized())
        StartCloseTimer();
}

void TrayController::addIconAndSound()
{
    if (const std::optional<QString> tip = toolTipFor(m_state.gStart.TodayCount))
        TrayIconAdd(applicationIcon(), *tip);
    playStartSound();
}

void TrayController::playStartSound()
{
    // The check box "UseSound" of the settings switches the start sound on and off.
    const TStart &start = m_state.gStart;
    if (m_sound && start.UseSound && start.TodayCount > 0 && !start.SoundFile.isEmpty())
        (void)m_sound->play(start.SoundFile);
}

void TrayController::applyStartMode()
{
    const TStart &start = m_state.gStart;
    const bool nothingToReport = (start.StartArt == 1 && start.TodayCount <= 0 && start.AheadCount <= 0) ||
                                 (start.StartArt == 2 && start.TodayCount <= 0);
    if (nothingToReport)
        TBAusblendenClick();
}

// ---- Minimizing ----------------------------------------------------------------------------

bool TrayController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const bool was = change->oldState() & Qt::WindowMinimized;
        const bool is = m_window.windowState() & Qt::WindowMinimized;
        if (was != is)
            minimizedChanged(is);
    }
    return QObject::eventFilter(watched, event);
}

void TrayController::minimizedChanged(bool minimized)
{
    if (minimized) {
        // Hidden after the state change has been handled; a minimized window without an
        // icon to come back through stays minimized, counting down like a hidden one.
        if (canHideToIcon())
            QTimer::singleShot(0, this, [this] {
                if (m_window.isMinimized())
                    TBAusblendenClick();
            });
        else
            StartCloseTimer();
    } else if (m_window.isVisible() && !canHideToIcon()) {
        // Restored from the task bar: the user asked for the window.
        m_state.gShownByUser = true;
        TimerClose->stop();
    }
}
