#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

// Lets a running QTimer fire now, through its own timer event, instead of waiting for its
// interval. Returns false (and fires nothing) when the timer is not running.
[[nodiscard]] inline bool fireTimer(QTimer *timer)
{
    if (!timer || !timer->isActive())
        return false;
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
    return true;
}
