#pragma once

#include "state/AppState.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QBoxLayout;
class QGroupBox;
class QPushButton;
class QWidget;

// Small pieces the option dialogs share.
namespace options {

// Fills a titled box with radio buttons, one per item, laid out in columns; the buttons are
// named "<box name>Item<index>" and carry their index as id in the returned group (owned by
// the box). The box must have its object name already.
QButtonGroup *addRadioItems(QGroupBox &box, const QStringList &items, int columns = 1);

// Checks the button of this index; any other index leaves every button unchecked.
void checkRadioItem(QButtonGroup &group, int index);

// The text of a spin button step: the number in text plus delta, at most max when stepping up
// and at least min when stepping down; a text that is empty or not a number becomes fallback
// instead.
[[nodiscard]] QString steppedNumber(const QString &text, int delta, int min, int max, int fallback);

// Fills a colour field (a plain widget) with a stored colour.
void showColor(QWidget &field, TColor color);

// Background and text colour of a widget from stored colours (see toQColor).
void setColors(QWidget &widget, TColor background, TColor text);

// The OK, Cancel and Help buttons of the settings dialogs, added right-aligned to row with their
// names, texts and hints; OK is the default button.
struct SettingsButtons {
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *help = nullptr;
};
SettingsButtons addSettingsButtons(QWidget &parent, QBoxLayout &row);

// The help topic number a dialog opens with its help button and F1 ("helpTopic").
inline constexpr char HelpTopicProperty[] = "helpTopic";

} // namespace options
