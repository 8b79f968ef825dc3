/*
 * Turns a plain label into a link that works by mouse and keyboard, and leaves what opens to
 * whoever connects to clicked().
 */
#include "options/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace options {

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    setAccessibleName(text);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label after pressing on it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        // Space ends here; other keys, Enter included, go on to QLabel.
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace options
