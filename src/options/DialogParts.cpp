/*
 * Builds and updates small controls for option dialogs: radio groups, spin texts, colour fields
 * and the closing button row. The functions keep no state, and the widgets they create belong to
 * the box or parent passed in. Radio buttons get their list position as group id, and the lookup
 * when checking one relies on that same id.
 */
#include "options/DialogParts.h"

#include "state/ColorValue.h"

#include "state/Hints.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace options {

QButtonGroup *addRadioItems(QGroupBox &box, const QStringList &items, int columns)
{
    auto *group = new QButtonGroup(&box);
    auto *layout = new QGridLayout(&box);
    // Rounded up so that a partly filled last column still fits; columns must be at least 1. Items
    // run down each column first: 7 items in 3 columns give 3 rows, and item 4 lands in row 1,
    // column 1.
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], &box);
        button->setObjectName(box.objectName() + u"Item"_s + QString::number(i));
        group->addButton(button, i);
        layout->addWidget(button, columns == 1 ? i : i % rows, columns == 1 ? 0 : i / rows);
    }
    return group;
}

void checkRadioItem(QButtonGroup &group, int index)
{
    if (QAbstractButton *button = group.button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // are cleared.
    group.setExclusive(false);
    for (QAbstractButton *button : group.buttons())
        button->setChecked(false);
    group.setExclusive(true);
}

QString steppedNumber(const QString &text, int delta, int min, int max, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return QString::number(fallback);
    // Added in 64 bits, so a step from the largest int cannot overflow before it is limited: "98"
    // plus 5 with max 100 gives "100".
    const qint64 stepped = qint64(value) + delta;
    return QString::number(delta > 0 ? std::min(stepped, qint64(max)) : std::max(stepped, qint64(min)));
}

void showColor(QWidget &field, TColor color)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::Window, toQColor(color));
    field.setPalette(palette);
    field.setAutoFillBackground(true);
}

void setColors(QWidget &widget, TColor background, TColor text)
{
    QPalette palette = widget.palette();
    const QColor back = toQColor(background);
    const QColor fore = toQColor(text);
    // Widget kinds paint their background from different roles, so one colour goes into all three.
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, back);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, fore);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

SettingsButtons addSettingsButtons(QWidget &parent, QBoxLayout &row)
{
    row.addStretch(1);
    const auto button = [&parent, &row](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, &parent);
        b->setObjectName(name);
        // Otherwise a focused Cancel or Help button would take over Enter from OK.
        b->setAutoDefault(false);
        setHint(b, hint);
        row.addWidget(b);
        return b;
    };
    SettingsButtons buttons;
    buttons.ok = button(u"BitBtnOk"_s, u"  &OK"_s, u"Einstellungen übernehmen"_s);
    buttons.ok->setDefault(true);
    buttons.cancel = button(u"BitBtnCancel"_s, u" &Abbrechen"_s, u"Einstellungen verwerfen"_s);
    buttons.help = button(u"BitBtnHelp"_s, u"   &Hilfe       "_s, u"Starten des Hilfedialogs"_s);
    return buttons;
}

} // namespace options
