#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace options {

// The property of a window that leaves F1 to the program: its help topic number.
inline constexpr char HelpTopicProperty[] = "helpTopic";

// The F1 help of a main window and the windows it owns, where they do not answer F1
// themselves:
// - in an open menu, the highlighted item's help context ("helpContext") opens that topic;
// - in a window that carries the property "helpTopic", F1 opens the help context of the
//   focused control or the nearest of its parents that has one, else the window's help topic.
// Installed on the application; only windows owned by the main window count.
class HelpKeyFilter : public QObject {
    Q_OBJECT

public:
    // mainWindow: also the parent of the filter. showTopic: opens a numbered topic.
    HelpKeyFilter(QWidget &mainWindow, std::function<void(int)> showTopic);
    ~HelpKeyFilter() override;

    // The topic F1 opens with this widget focused (or this menu open); 0 for none.
    [[nodiscard]] static int topicFor(const QWidget *focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool ownedByMainWindow(const QObject *object) const;

    QWidget &m_mainWindow;
    std::function<void(int)> m_showTopic;
};

} // namespace options
