#pragma once

#include <QAction>
#include <QVariant>
#include <QWidget>

// Hints and help context numbers of components. A hint is the component's status tip (shown
// in the status line while the mouse is over it) and, while hints are shown, its tool tip.
// The help context number is kept as the property "helpContext" for the F1 help.

inline constexpr char HintProperty[] = "hint";
inline constexpr char HelpContextProperty[] = "helpContext";

inline void setHint(QWidget *widget, const QString &hint)
{
    widget->setProperty(HintProperty, hint);
    widget->setStatusTip(hint);
    widget->setToolTip(hint);
}

inline void setHint(QAction *action, const QString &hint)
{
    action->setStatusTip(hint);
}

[[nodiscard]] inline QString hintOf(const QObject *object)
{
    return object->property(HintProperty).toString();
}

// Shows or hides the widget's hint as a tool tip; the status line keeps it.
inline void showHintAsToolTip(QWidget *widget, bool show)
{
    widget->setToolTip(show ? hintOf(widget) : QString());
}

inline void setHelpContext(QObject *object, int context)
{
    object->setProperty(HelpContextProperty, context);
}

// 0 when the object carries none.
[[nodiscard]] inline int helpContext(const QObject *object)
{
    return object->property(HelpContextProperty).toInt();
}
