/*
 * Lets the user type or step a number of days and hands it to a modal caller as that number plus
 * 1. AskLookAheadDays fills the field, runs the dialog and reads OkPressed and DaysResult once it
 * has closed. OK sends the text through checkedValue, which reports refused input itself and
 * clears MayClose; BitBtn1Click accepts only if that flag is still set. Cancel, Escape and a
 * permitted close box end in reject, which clears OkPressed, so that flag tells the caller whether
 * DaysResult counts.
 */
#include "options/InputForm.h"

#include "options/DialogParts.h"
#include "options/SpinButton.h"
#include "platform/DialogPlacement.h"
#include "platform/Prompts.h"
#include "state/Hints.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int MinDays = 1;
constexpr int MaxDays = 21;
constexpr int DefaultDays = 6;
constexpr int WindowHelp = 126;
constexpr int ControlHelp = 127;

} // namespace

TInputF::TInputF(platform::Prompts &prompts, std::function<void(int)> showHelpTopic, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_showHelpTopic(std::move(showHelpTopic))
{
    setObjectName(u"TInputF"_s);
    setWindowTitle(u" Vorausschauzeitraum bestimmen"_s);
    setProperty(options::HelpTopicProperty, WindowHelp);
    setHelpContext(this, WindowHelp);
    createControls();
    setFixedSize(sizeHint());
    MayClose = true;
}

void TInputF::createControls()
{
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(u"Tragen Sie die Anzahl der Tage ein,\rdie das Programm voraussuchen soll.\r\r"
                        u"Sie können zwischen 1 und 21 Tagen\rvoraussuchen lassen."_s.replace(u'\r', u'\n'),
                        this);
    Label1->setObjectName(u"Label1"_s);
    layout->addWidget(Label1);
    auto *row = new QHBoxLayout;
    EditValue = new QLineEdit(this);
    EditValue->setObjectName(u"EditValue"_s);
    EditValue->setAccessibleName(u"Anzahl der Tage"_s);
    EditValue->setFixedWidth(60);
    Label1->setBuddy(EditValue);
    SPMin = new options::SpinButton(this);
    SPMin->setObjectName(u"SPMin"_s);
    // Needs the object name set just before, from which the arrows become SPMinUp and SPMinDown.
    SPMin->setButtonNames();
    row->addWidget(EditValue);
    row->addWidget(SPMin);
    row->addStretch(1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(u"  &OK"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"&Abbrechen"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    for (QObject *control : std::initializer_list<QObject *>{EditValue, BitBtn1, BitBtn2})
        setHelpContext(control, ControlHelp);
    connect(SPMin, &options::SpinButton::upClicked, this, &TInputF::SPMinUpClick);
    connect(SPMin, &options::SpinButton::downClicked, this, &TInputF::SPMinDownClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TInputF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TInputF::BitBtn2Click);
}

void TInputF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::centreOver(*this, parentWidget());
    OkPressed = false;
    EditValue->setFocus();
}

void TInputF::SPMinUpClick()
{
    EditValue->setText(options::steppedNumber(EditValue->text(), 1, MinDays, MaxDays, DefaultDays));
}

void TInputF::SPMinDownClick()
{
    EditValue->setText(options::steppedNumber(EditValue->text(), -1, MinDays, MaxDays, DefaultDays));
}

void TInputF::BitBtn1Click()
{
    OkPressed = true;
    // Set before the check, because checkedValue can only clear it; a refusal on an earlier OK
    // would otherwise block this one.
    MayClose = true;
    // With 6 typed this becomes 7. A refused 30 stores 22 as well, but the dialog stays open and
    // the next OK overwrites it.
    DaysResult = checkedValue() + 1;
    if (MayClose)
        accept();
}

int TInputF::checkedValue()
{
    const QString typed = EditValue->text();
    if (typed.isEmpty())
        return DefaultDays;
    bool ok = false;
    // Too many digits for an int fail here too, so 99999999999 is reported as no number, not as
    // too large.
    const int value = typed.toInt(&ok);
    if (!ok) {
        m_prompts.message({platform::PromptKind::Information,
                           {},
                           u"Die Eingabe \""_s + typed + u"\" ist keine gültige Zahl"_s});
        EditValue->setFocus();
        EditValue->selectAll();
        MayClose = false;
        return DefaultDays;
    }
    if (value < MinDays) {
        refuseOutOfRange(typed, MinDays, u"minimal"_s);
        return MinDays;
    }
    if (value > MaxDays) {
        refuseOutOfRange(typed, MaxDays, u"maximal"_s);
        return MaxDays;
    }
    // Shows the number as it was read, so 007 turns into 7.
    EditValue->setText(QString::number(value));
    return value;
}

// Replaces the typed text by the bound and keeps the dialog open, so the user sees the new value
// before taking it. With 30 typed the field holds 21, and a second OK gives DaysResult 22.
void TInputF::refuseOutOfRange(const QString &typed, int bound, const QString &which)
{
    EditValue->setText(QString::number(bound));
    m_prompts.message({platform::PromptKind::Information,
                       {},
                       u"Die Eingabe \""_s + typed + u"\" ist außerhalb des definierten Bereiches. \r"_s +
                           u"Es wird deshalb die "_s + which + u" mögliche Vorauschauzeit verwendet."_s,
                       platform::PromptButtons::Ok});
    MayClose = false;
}

void TInputF::BitBtn2Click()
{
    reject();
}

void TInputF::reject()
{
    // Cancelling after a refused input keeps the period the dialog was opened with.
    MayClose = true;
    // A refused OK has left this true, and the caller would otherwise take the DaysResult of that
    // refused input.
    OkPressed = false;
    QDialog::reject();
}

void TInputF::closeEvent(QCloseEvent *event)
{
    // After a refusal the close box does nothing until OK is given a valid value; Escape and the
    // cancel button still work, as they call reject directly.
    if (!MayClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TInputF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // With no focused control the dialog's own context is used, and a context of 0 or less
        // falls back to the window topic.
        const int context = helpContext(focusWidget() ? focusWidget() : this);
        if (m_showHelpTopic)
            m_showHelpTopic(context > 0 ? context : WindowHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace options {

std::optional<int> AskLookAheadDays(int days, platform::Prompts &prompts,
                                    const std::function<void(int)> &showHelpTopic, QWidget *owner)
{
    TInputF dialog(prompts, showHelpTopic, owner);
    dialog.EditValue->setText(QString::number(days));
    dialog.exec();
    QCoreApplication::processEvents();
    if (!dialog.OkPressed)
        return std::nullopt;
    const int size = dialog.DaysResult;
    // Days 1 to 21 arrive as 2 to 22 and pass unchanged; the fallback 7 equals the default of 6
    // days plus 1.
    return size < 1 || size > 22 ? 7 : size;
}

} // namespace options
