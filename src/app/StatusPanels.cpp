/*
 * Lays out a fixed row of sunken labels as a status bar and keeps each panel's width beside its
 * label, so that a hidden panel still reports 0.
 */
#include "app/StatusPanels.h"

#include <QLabel>

using namespace Qt::StringLiterals;

StatusPanels::StatusPanels(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(u"StatusBar1"_s);
    setSizeGripEnabled(true);
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(u"StatusBar1Panel"_s + QString::number(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        m_panels[i] = label;
        const bool last = i == PanelCount - 1;
        addWidget(label, last ? 1 : 0);
        // Needs the label in m_panels already. The starting width 0 hides panel 1.
        setPanelWidth(i, m_widths[i]);
    }
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

QString StatusPanels::panelText(int panel) const
{
    return m_panels[panel]->text();
}

void StatusPanels::setPanelWidth(int panel, int width)
{
    m_widths[panel] = width;
    QLabel *label = m_panels[panel];
    label->setVisible(width > 0);
    // A fixed width would keep the last panel from stretching.
    if (panel == PanelCount - 1)
        label->setMinimumWidth(width);
    else
        label->setFixedWidth(width);
}

int StatusPanels::panelWidth(int panel) const
{
    return m_widths[panel];
}
