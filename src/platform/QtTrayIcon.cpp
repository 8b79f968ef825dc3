/*
 * Turns activations of the system tray icon into clicked() signals that carry a mouse code.
 * mouseCodeFor() picks the code, and 0 means that no signal is sent.
 */
#include "platform/QtTrayIcon.h"

#include "platform/MouseMessage.h"

namespace platform {

QtTrayIcon::QtTrayIcon(QObject *parent) : TrayIcon(parent), m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (const int code = mouseCodeFor(reason, m_icon->contextMenu() != nullptr))
            emit clicked(code);
    });
}

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

int QtTrayIcon::mouseCodeFor(QSystemTrayIcon::ActivationReason reason, bool hasContextMenu)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return LeftButtonDown;
    case QSystemTrayIcon::DoubleClick:
        return LeftButtonDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return MiddleButtonDown;
    case QSystemTrayIcon::Context:
        // With a context menu set, Qt opens the menu itself, so the right click is not reported a
        // second time as a mouse code.
        return hasContextMenu ? 0 : RightButtonDown;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return 0;
}

} // namespace platform
