/*
 * Picks the program's icon: a window icon already set on the application wins, otherwise a
 * calendar leaf is painted at four pixel sizes and gathered into one QIcon.
 */
#include "app/AppIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

QPixmap calendarLeaf(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The measures are fractions of size, so the leaf keeps its proportions: at 32 pixels the
    // inset is 1.92 and the leaf 28.16 wide.
    const QRectF leaf(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    // The outline grows with the icon but stays at least one pixel wide: 1 at size 16, 2 at 32 and
    // 3 at 48.
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), qMax(1.0, size / 16.0)));
    painter.setBrush(QColor(0xFF, 0xF3, 0xB0));
    painter.drawRoundedRect(leaf, size * 0.12, size * 0.12);
    const QRectF band(leaf.left(), leaf.top(), leaf.width(), leaf.height() * 0.3);
    painter.setBrush(QColor(0xC8, 0x20, 0x20));
    painter.drawRect(band);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, int(size * 0.5)));
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(QRectF(leaf.left(), band.bottom(), leaf.width(), leaf.bottom() - band.bottom()),
                     Qt::AlignCenter, u"R"_s);
    return pixmap;
}

} // namespace

QIcon applicationIcon()
{
    const QIcon own = QGuiApplication::windowIcon();
    if (!own.isNull())
        return own;
    QIcon drawn;
    for (const int size : {16, 22, 32, 48})
        drawn.addPixmap(calendarLeaf(size));
    return drawn;
}
