#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

// The main window's placement as stored in the setting "MainForm": eleven little-endian
// 32-bit integers, 44 bytes.
//
//   offset  field
//        0  record length, always 44
//        4  flags: 2 = a minimized window comes back maximized
//        8  show state: 1 normal, 2 minimized, 3 maximized
//   12, 16  position of the minimized window, x and y (-1 when unknown)
//   20, 24  position of the maximized window, x and y (-1 when unknown)
//   28..40  normal position: left, top, right, bottom in screen coordinates; right and
//           bottom lie just outside the window. The rectangle is the window's inner area
//           (what QWidget::setGeometry takes), so it comes back exactly, whatever frame
//           the desktop draws around it.
struct WindowPlacement {
    static constexpr qsizetype RecordSize = 44;
    static constexpr qint32 RestoreToMaximized = 2;
    enum ShowState : qint32 { Normal = 1, Minimized = 2, Maximized = 3 };

    qint32 flags = 0;
    qint32 showState = Normal;
    QPoint minimizedPosition{-1, -1};
    QPoint maximizedPosition{-1, -1};
    QRect normalPosition;

    // The 44-byte record.
    [[nodiscard]] QByteArray toBytes() const;
    // Reads a record; anything but exactly 44 bytes gives nothing. The fields are taken as
    // stored (the length field is not checked).
    [[nodiscard]] static std::optional<WindowPlacement> fromBytes(const QByteArray &bytes);

    // The current placement of a top-level window (its normal position also while it is
    // maximized or hidden).
    [[nodiscard]] static WindowPlacement of(const QWidget &window);
    // Puts window at the normal position and into the show state: maximized comes back
    // maximized; minimized comes back normal, or maximized with RestoreToMaximized, because
    // the window is being shown. An empty normal position keeps the window's geometry; one
    // that no screen shows is moved to the top-left corner of the primary screen.
    void applyTo(QWidget &window) const;
};
