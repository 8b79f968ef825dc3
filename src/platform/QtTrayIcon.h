/*
 * Puts a QSystemTrayIcon behind the TrayIcon interface: the setters and getters pass straight
 * through, so the Qt object holds the state, and its activations come out as mouse codes.
 */
#pragma once

#include "platform/TrayIcon.h"

#include <QSystemTrayIcon>

namespace platform {

// TrayIcon over QSystemTrayIcon.
class QtTrayIcon final : public TrayIcon {
    Q_OBJECT

public:
    explicit QtTrayIcon(QObject *parent = nullptr);

    [[nodiscard]] bool isAvailable() const override;
    void setIcon(const QIcon &icon) override { m_icon->setIcon(icon); }
    void setToolTip(const QString &text) override { m_icon->setToolTip(text); }
    [[nodiscard]] QString toolTip() const override { return m_icon->toolTip(); }
    // QSystemTrayIcon does not take ownership of the menu, so the caller keeps it alive. Setting
    // one also makes mouseCodeFor() give 0 for a right click.
    void setContextMenu(QMenu *menu) override { m_icon->setContextMenu(menu); }
    [[nodiscard]] QMenu *contextMenu() const override { return m_icon->contextMenu(); }
    void show() override { m_icon->show(); }
    void hide() override { m_icon->hide(); }
    [[nodiscard]] bool isVisible() const override { return m_icon->isVisible(); }

    // The mouse code reported for an activation, or 0 for none.
    [[nodiscard]] static int mouseCodeFor(QSystemTrayIcon::ActivationReason reason, bool hasContextMenu);

private:
    QSystemTrayIcon *m_icon; // owned as child
};

} // namespace platform
