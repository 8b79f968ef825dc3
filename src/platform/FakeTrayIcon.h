#pragma once

#include "platform/TrayIcon.h"

#include <QMenu>
#include <QPointer>

namespace platform {

// TrayIcon for tests: keeps its state in memory; click() plays a user's click.
class FakeTrayIcon final : public TrayIcon {
    Q_OBJECT

public:
    using TrayIcon::TrayIcon;

    void setAvailable(bool available) { m_available = available; }
    // Emits clicked(mouseCode) as the real icon would for that click.
    void click(int mouseCode) { emit clicked(mouseCode); }

    [[nodiscard]] bool isAvailable() const override { return m_available; }
    void setIcon(const QIcon &icon) override { m_icon = icon; }
    [[nodiscard]] QIcon icon() const { return m_icon; }
    void setToolTip(const QString &text) override { m_toolTip = text; }
    [[nodiscard]] QString toolTip() const override { return m_toolTip; }
    void setContextMenu(QMenu *menu) override { m_menu = menu; }
    [[nodiscard]] QMenu *contextMenu() const override { return m_menu; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    [[nodiscard]] bool isVisible() const override { return m_visible; }

private:
    bool m_available = true;
    bool m_visible = false;
    QIcon m_icon;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
};

} // namespace platform
