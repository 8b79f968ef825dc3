#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

class QMenu;
class QTimer;
class QWidget;
struct AppState;
namespace platform {
class Sound;
class TrayIcon;
} // namespace platform

// The quiet side of the main window: the notification-area icon, hiding and showing, the
// start modes, the start sound, the automatic close and the periodic refresh.
//
// Window states: shown <-> hidden (the icon stays). Start -> shown -> TimerHide (500 ms after
// a showing while gShownByUser is false) adds the icon, plays the start sound and hides by the
// start mode. Hide command: shown -> hidden, TimerClose starts (AutoBeenden 1). Show command:
// hidden -> shown, gShownByUser set, TimerClose stops. TimerClose closes the window (an orderly
// exit); a refused close is tried again every CloseTime minutes while the window stays hidden.
// TimerRepeat asks the window for a refresh and changes nothing here.
//
// Where hiding would leave the window out of reach (the desktop has no notification area, or
// no icon is there), the hide command minimizes the window instead; restoring it then counts
// as the show command.
//
// The timers are created as children of the window (object names TimerHide, TimerClose,
// TimerRepeat). window, state and menu must outlive the controller; icon and sound may be
// null (then there is no icon and no sound) and must outlive it otherwise.
class TrayController : public QObject {
    Q_OBJECT

public:
    TrayController(QWidget &window, AppState &state, platform::TrayIcon *icon, platform::Sound *sound,
                   QMenu *iconMenu);
    ~TrayController() override;

    // The icon's tooltip for today's hit count; nothing above 1000 (then no icon is added).
    [[nodiscard]] static std::optional<QString> toolTipFor(int todayCount);
    // TimerClose's interval for a close time in minutes; nothing for 0 or less (the close
    // timer then never fires). Long times are cut to the longest a timer can wait.
    [[nodiscard]] static std::optional<int> closeInterval(qint32 minutes);

    // Adds the icon with this tooltip unless it is there already (then nothing changes).
    void TrayIconAdd(const QIcon &icon, const QString &toolTip);
    // Removes the icon.
    void TrayIconDelete();

    // Sets TimerClose's interval from a close time in minutes; a running countdown restarts.
    void setCloseTime(qint32 minutes);
    // From now on minimizing the window runs the hide command.
    void hideOnMinimize();
    // Starts TimerRepeat.
    void startRepeat();
    // The window was shown: arms TimerHide unless the user has asked for the window.
    void armHideTimer();
    // A start in the notification area instead of a showing: adds the icon and plays the start
    // sound as TimerHide does; the window stays hidden (the close timer runs as after a hide),
    // or starts minimized where it could not be reached through an icon.
    void startHidden();
    // Stops every timer; call when the window closes.
    void stopTimers();

    // The show command: the window becomes visible, normal and active; TimerClose stops.
    void pmiAnzeigenClick();
    // The hide command: the window goes to the notification area; StartCloseTimer.
    void TBAusblendenClick();
    // Starts TimerClose with AutoBeenden 1; otherwise nothing.
    void StartCloseTimer();

    // True when hiding leaves the window reachable through the icon.
    [[nodiscard]] bool canHideToIcon() const;

    QTimer *TimerHide = nullptr;
    QTimer *TimerClose = nullptr;
    QTimer *TimerRepeat = nullptr;

signals:
    // TimerRepeat fired: the window runs its birthday searches again.
    void refreshDue();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TimerHideTimer();
    // Closes the window; a refused close is tried again after CloseTime minutes while the
    // window stays hidden.
    void TimerCloseTimer();
    // Steps 2 and 3 of TimerHide.
    void addIconAndSound();
    void playStartSound();
    void applyStartMode();
    void minimizedChanged(bool minimized);

    QWidget &m_window;
    AppState &m_state;
    platform::TrayIcon *m_icon;
    platform::Sound *m_sound;
    QMenu *m_iconMenu;
    bool m_closeTimeSet = false;
};
