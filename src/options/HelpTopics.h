#pragma once

#include <QList>
#include <QString>

namespace platform {
class HelpViewer;
}

namespace options {

// One numbered help topic: the number the windows and menu items carry, and the page of the
// help that explains it ("export.html", or with an anchor "export.html#dialog").
struct HelpTopic {
    int number;
    QString page;
};

// Every help topic of the program, by ascending number.
[[nodiscard]] const QList<HelpTopic> &helpTopics();

// The page of a topic number; empty for a number without a topic.
[[nodiscard]] QString helpPage(int number);

// The contents page of the help.
[[nodiscard]] QString helpContentsPage();

// Opens the help at the page of the topic; a number without a topic opens the contents.
// A null viewer does nothing.
void showHelpTopic(platform::HelpViewer *viewer, int number);

} // namespace options
