/*
 * Centres a dialog over its owner, measuring both with their window frames.
 */
#include "platform/DialogPlacement.h"

#include <QWidget>

#include <cmath>

namespace platform {

void centreOver(QWidget &dialog, const QWidget *owner)
{
    if (!owner)
        return;
    const QRect outer = owner->frameGeometry();
    const QSize size = dialog.frameGeometry().size();
    // Dividing by 2.0 keeps the half: 401 spare pixels give an offset of 201.
    const int left = outer.left() + int(std::lround((outer.width() - size.width()) / 2.0));
    const int top = outer.top() + int(std::lround((outer.height() - size.height()) / 2.0));
    dialog.move(left, top);
}

} // namespace platform
