/*
 * Turns a window's placement into a fixed-size byte record and back, and moves it between that
 * record and a live widget. Saving runs of() and then toBytes(); restoring runs fromBytes() and
 * then applyTo(). Screens are consulted only in applyTo(), so a stored position is kept unchanged
 * until it is used.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// One array slot per 32-bit field, 44 / 4 = 11, with slot i at byte offset 4 * i. The initializer
// order in toBytes() and the indices in fromBytes() must stay in step.
constexpr int FieldCount = WindowPlacement::RecordSize / 4;
using Fields = std::array<qint32, FieldCount>;

[[nodiscard]] bool anyScreenShows(const QRect &rect)
{
    // An overlap of a single pixel is enough, so a window mostly off screen keeps its place.
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&rect](const QScreen *screen) {
        return screen->availableGeometry().intersects(rect);
    });
}

// A window no screen shows would be out of reach: it goes to the primary screen's corner.
[[nodiscard]] QRect reachable(QRect rect)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Only the corner moves; the size is kept, even if it exceeds the screen.
    if (primary && !anyScreenShows(rect))
        rect.moveTopLeft(primary->availableGeometry().topLeft());
    return rect;
}

} // namespace

QByteArray WindowPlacement::toBytes() const
{
    // QRect::right() is left + width - 1, so the outer edge is computed: left 100 and width 800
    // store 900, and fromBytes() gets back 900 - 100 = 800.
    const QRect &r = normalPosition;
    const Fields fields{qint32(RecordSize),
                        flags,
                        showState,
                        minimizedPosition.x(),
                        minimizedPosition.y(),
                        maximizedPosition.x(),
                        maximizedPosition.y(),
                        r.left(),
                        r.top(),
                        r.left() + r.width(),
                        r.top() + r.height()};
    QByteArray bytes(RecordSize, '\0');
    for (int i = 0; i < FieldCount; ++i)
        qToLittleEndian<qint32>(fields[std::size_t(i)], bytes.data() + 4 * i);
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() != RecordSize)
        return std::nullopt;
    Fields f{};
    for (int i = 0; i < FieldCount; ++i)
        f[std::size_t(i)] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    WindowPlacement p;
    p.flags = f[1];
    p.showState = f[2];
    p.minimizedPosition = QPoint(f[3], f[4]);
    p.maximizedPosition = QPoint(f[5], f[6]);
    // Computed in 64 bits: stored corners may be anything.
    const qint64 width = qint64(f[9]) - f[7];
    const qint64 height = qint64(f[10]) - f[8];
    // Corners in reverse order or too far apart leave normalPosition empty, while the other fields
    // still count; applyTo() then keeps the window's geometry.
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        p.normalPosition = QRect(f[7], f[8], int(width), int(height));
    return p;
}

WindowPlacement WindowPlacement::of(const QWidget &window)
{
    WindowPlacement p;
    const Qt::WindowStates states = window.windowState();
    if (states & Qt::WindowMinimized) {
        p.showState = Minimized;
        // Qt can report both states at once; the flag keeps the maximized one, since showState
        // holds a single value.
        if (states & Qt::WindowMaximized)
            p.flags = RestoreToMaximized;
    } else if (states & Qt::WindowMaximized) {
        p.showState = Maximized;
    }
    p.normalPosition = window.normalGeometry();
    if (!p.normalPosition.isValid())
        p.normalPosition = window.geometry();
    return p;
}

void WindowPlacement::applyTo(QWidget &window) const
{
    const bool maximized =
        showState == Maximized || (showState == Minimized && (flags & RestoreToMaximized) != 0);
    // Other state bits, such as full screen, are carried through.
    const Qt::WindowStates normal = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // The normal position is set on the normal window, so that it is also the one a
    // maximized window returns to.
    window.setWindowState(normal);
    if (!normalPosition.isEmpty())
        window.setGeometry(reachable(normalPosition));
    if (maximized)
        window.setWindowState(normal | Qt::WindowMaximized);
}
