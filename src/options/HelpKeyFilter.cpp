/*
 * Watches key events of the whole application and turns a plain F1 into a help topic. An event
 * must come from a widget below the main window and yield a topic above 0; otherwise it passes on
 * untouched. One key press can arrive twice, first as a shortcut query that is merely claimed,
 * then as the key press that opens the topic.
 */
#include "options/HelpKeyFilter.h"

#include "state/Hints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace options {

namespace {

// The item's own context wins; an item without one that opens a submenu falls back to the context
// of that submenu.
int menuTopic(const QMenu *menu)
{
    const QAction *action = menu->activeAction();
    if (!action)
        return 0;
    if (const int context = helpContext(action))
        return context;
    return action->menu() ? helpContext(action->menu()) : 0;
}

int windowTopic(const QWidget *focused)
{
    const QWidget *window = focused->window();
    // A missing property reads as 0, which leaves F1 to the window itself.
    const int topic = window->property(HelpTopicProperty).toInt();
    if (topic <= 0)
        return 0;
    for (const QWidget *w = focused; w; w = w->parentWidget()) {
        if (const int context = helpContext(w))
            return context;
        // Checked after the window's own context, so the window still counts but the walk never
        // enters the window that owns it.
        if (w == window)
            break;
    }
    return topic;
}

} // namespace

HelpKeyFilter::HelpKeyFilter(QWidget &mainWindow, std::function<void(int)> showTopic)
    : QObject(&mainWindow), m_mainWindow(mainWindow), m_showTopic(std::move(showTopic))
{
    qApp->installEventFilter(this);
}

HelpKeyFilter::~HelpKeyFilter()
{
    qApp->removeEventFilter(this);
}

int HelpKeyFilter::topicFor(const QWidget *focused)
{
    if (!focused)
        return 0;
    if (const auto *menu = qobject_cast<const QMenu *>(focused))
        return menuTopic(menu);
    return windowTopic(focused);
}

bool HelpKeyFilter::ownedByMainWindow(const QObject *object) const
{
    // Parent links cross window borders, so a dialog owned by the main window, even through
    // another dialog, is found too.
    for (; object; object = object->parent()) {
        if (object == &m_mainWindow)
            return true;
    }
    return false;
}

bool HelpKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if ((!shortcutOverride && event->type() != QEvent::KeyPress) ||
        static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
        return false;
    // Key events also pass through window objects that are not widgets; those are skipped here.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !ownedByMainWindow(widget))
        return false;
    const int topic = topicFor(widget);
    if (topic <= 0)
        return false;
    // Accepting the shortcut query makes Qt deliver F1 as an ordinary key press instead of
    // triggering a shortcut bound to it.
    event->accept();
    if (shortcutOverride)
        return true; // the key itself follows and opens the topic
    // The help comes up in front: an open menu closes first.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    if (m_showTopic)
        m_showTopic(topic);
    return true;
}

} // namespace options
