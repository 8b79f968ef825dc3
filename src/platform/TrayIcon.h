#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;

namespace platform {

// The program's icon in the notification area. Clicks are reported with the
// mouse codes of MouseMessage.h (LeftButtonDown, RightButtonDown, ...).
//
// With a context menu set, a right click shows that menu the platform's way and
// is not reported; without one it is reported as RightButtonDown.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // False when the desktop has no notification area (then the icon, even
    // when "visible", cannot be seen or clicked).
    [[nodiscard]] virtual bool isAvailable() const = 0;

    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &text) = 0;
    [[nodiscard]] virtual QString toolTip() const = 0;
    // menu: not owned, must outlive the icon or be reset first; null for none.
    virtual void setContextMenu(QMenu *menu) = 0;
    [[nodiscard]] virtual QMenu *contextMenu() const = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;

signals:
    void clicked(int mouseCode);
};

} // namespace platform
