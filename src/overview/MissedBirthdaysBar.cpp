/*
 * Shows a heading, a short list and two buttons, and passes the chosen person's address on as a
 * signal. setBirthdays refills the list and keeps each address in its list item, so the birthdays
 * themselves are not stored. The current item decides whether the mail button is enabled, and both
 * the button and a double click end in requestMail.
 */
#include "overview/MissedBirthdaysBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace overview {

namespace {

constexpr int EmailRole = Qt::UserRole;
constexpr int VisibleRows = 4;

} // namespace

MissedBirthdaysBar::MissedBirthdaysBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"PanelVerpasst"_s);
    setFrameShape(QFrame::StyledPanel);
    LabelVerpasst = new QLabel(this);
    LabelVerpasst->setObjectName(u"LabelVerpasst"_s);
    QFont bold = LabelVerpasst->font();
    bold.setBold(true);
    LabelVerpasst->setFont(bold);
    ListVerpasst = new QListWidget(this);
    ListVerpasst->setObjectName(u"ListVerpasst"_s);
    ListVerpasst->setAccessibleName(u"Verpasste Geburtstage"_s);
    // Limits the list to about four text lines plus 8 pixels for the frame: a line height of 16
    // gives 72. Longer lists scroll.
    ListVerpasst->setMaximumHeight(ListVerpasst->fontMetrics().height() * VisibleRows + 8);
    BBVerpasstMail = new QPushButton(u"Glückwunsch-&Mail"_s, this);
    BBVerpasstMail->setObjectName(u"BBVerpasstMail"_s);
    BBVerpasstSchliessen = new QPushButton(u"S&chließen"_s, this);
    BBVerpasstSchliessen->setObjectName(u"BBVerpasstSchliessen"_s);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BBVerpasstMail);
    buttons->addWidget(BBVerpasstSchliessen);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(ListVerpasst, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(LabelVerpasst);
    layout->addLayout(row);

    connect(ListVerpasst, &QListWidget::currentRowChanged, this, &MissedBirthdaysBar::updateMailButton);
    connect(ListVerpasst, &QListWidget::itemDoubleClicked, this, &MissedBirthdaysBar::requestMail);
    connect(BBVerpasstMail, &QPushButton::clicked, this, &MissedBirthdaysBar::requestMail);
    // Closing only hides the bar; its entries stay until the next setBirthdays.
    connect(BBVerpasstSchliessen, &QPushButton::clicked, this, &QWidget::hide);
    // The explicit hide keeps the bar from appearing together with its parent before it has been
    // filled.
    hide();
}

QString MissedBirthdaysBar::headingText(int count)
{
    return count == 1 ? u"Verpasst: 1 Geburtstag seit dem letzten Start"_s
                      : u"Verpasst: "_s % QString::number(count) % u" Geburtstage seit dem letzten Start"_s;
}

void MissedBirthdaysBar::setBirthdays(const QList<Birthday> &birthdays)
{
    ListVerpasst->clear();
    for (const Birthday &birthday : birthdays) {
        // Passing the list as parent appends the item and gives the list its ownership, so clear()
        // deletes it later.
        auto *item = new QListWidgetItem(missedBirthdayText(birthday), ListVerpasst);
        item->setData(EmailRole, birthday.email);
    }
    LabelVerpasst->setText(headingText(int(birthdays.size())));
    ListVerpasst->setCurrentRow(birthdays.isEmpty() ? -1 : 0);
    // Called directly because setCurrentRow sends no signal when the row does not change, for
    // instance from -1 to -1.
    updateMailButton();
    setVisible(!birthdays.isEmpty());
}

void MissedBirthdaysBar::updateMailButton()
{
    // There is no current item in an empty list, so the pointer is tested before its address is
    // read.
    const QListWidgetItem *item = ListVerpasst->currentItem();
    BBVerpasstMail->setEnabled(item && !item->data(EmailRole).toString().isEmpty());
}

void MissedBirthdaysBar::requestMail()
{
    const QListWidgetItem *item = ListVerpasst->currentItem();
    // A double click arrives here even while the mail button is disabled, so the address is tested
    // again.
    if (item && !item->data(EmailRole).toString().isEmpty())
        emit mailRequested(item->data(EmailRole).toString());
}

} // namespace overview
