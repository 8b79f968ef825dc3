/*
 * Stacks two small arrow buttons and passes their clicks on as upClicked and downClicked, holding
 * no value of its own.
 */
#include "options/SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace options {

namespace {

QToolButton *arrow(QWidget *parent, Qt::ArrowType type, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(type);
    // Holding an arrow down repeats clicked, so the owner gets one step per repeat.
    button->setAutoRepeat(true);
    // Keeps the focus in the edit while stepping.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(16, 11);
    button->setAccessibleName(name);
    return button;
}

} // namespace

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent), m_up(arrow(this, Qt::UpArrow, u"Höher"_s)),
      m_down(arrow(this, Qt::DownArrow, u"Niedriger"_s))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &SpinButton::upClicked);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::downClicked);
}

// Call after setObjectName: the names are copied once and do not follow a later rename.
void SpinButton::setButtonNames()
{
    m_up->setObjectName(objectName() + u"Up"_s);
    m_down->setObjectName(objectName() + u"Down"_s);
}

} // namespace options
