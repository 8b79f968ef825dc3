/*
 * Wraps an exclusive QButtonGroup whose ids are the positions of the items, so that callers work
 * with an index instead of button pointers. The number of items is fixed at construction; later
 * calls change only texts and selection.
 */
#include "output/RadioGroup.h"

#include "platform/DialogPlacement.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace output {

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked comes from a click, not from setChecked(), so setItemIndex() changes the choice
    // without emitting clicked().
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
    // The name is normally given after construction, so the buttons are renamed whenever it
    // changes: "RGListenart" gives "RGListenartItem0" and "RGListenartItem1".
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        for (QAbstractButton *button : m_buttons->buttons())
            button->setObjectName(name + QStringLiteral("Item") + QString::number(m_buttons->id(button)));
    });
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked. Exclusivity is therefore
    // lifted while the buttons are cleared and restored afterwards.
    m_buttons->setExclusive(false);
    for (QAbstractButton *button : m_buttons->buttons())
        button->setChecked(false);
    m_buttons->setExclusive(true);
}

void RadioGroup::setItemTexts(const QStringList &texts)
{
    // Surplus texts find no button and are ignored; buttons beyond the last text keep theirs.
    for (int i = 0; i < texts.size(); ++i)
        if (QAbstractButton *button = m_buttons->button(i))
            button->setText(texts[i]);
}

QString RadioGroup::itemText(int index) const
{
    // Index -1, which itemIndex() returns when nothing is chosen, finds no button and gives an
    // empty text.
    const QAbstractButton *button = m_buttons->button(index);
    return button ? button->text() : QString();
}

void centreOver(QWidget &dialog, const QWidget &owner)
{
    // The size has to be settled first, since the centred position depends on it.
    dialog.adjustSize();
    platform::centreOver(dialog, &owner);
}

} // namespace output
