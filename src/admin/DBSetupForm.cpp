/*
 * Shows the choice of special folder and writes the answer into the TDBSetup record, which the
 * caller shares by reference. Each showing fills the controls from the record; only the OK and
 * Cancel handlers write back, so closing by the close box leaves it unchanged.
 */
#include "admin/DBSetupForm.h"

#include "platform/Prompts.h"
#include "state/AppState.h"
#include "ui_DBSetupForm.h"

#include <QButtonGroup>
#include <QKeyEvent>

#include <algorithm>

TDBSetupF::TDBSetupF(TDBSetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), ui(std::make_unique<Ui::TDBSetupF>())
{
    ui->setupUi(this);
    // A fixed dialog border: no resizing, no maximizing.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);

    // The memo reads as part of the form: no frame, the form's colour.
    QPalette memoPalette = ui->Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Window));
    ui->Memo1->setPalette(memoPalette);

    // The ids 0 and 1 are the values stored in Choice, so they must stay consecutive from 0 for
    // the clamp in FormShow.
    m_entries = new QButtonGroup(this);
    m_entries->addButton(ui->RGOrdnerItem0, 0);
    m_entries->addButton(ui->RGOrdnerItem1, 1);

    connect(ui->BBOk, &QPushButton::clicked, this, &TDBSetupF::BBOkClick);
    connect(ui->BBCancel, &QPushButton::clicked, this, &TDBSetupF::BBCancelClick);
    connect(ui->BBHelp, &QPushButton::clicked, this, &TDBSetupF::BBHelpClick);
}

TDBSetupF::~TDBSetupF() = default;

void TDBSetupF::showEvent(QShowEvent *event)
{
    // Runs before the base class, so the controls are filled when the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void TDBSetupF::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    // FormKeyDown ignores the keys it does not handle; only those go on to the base class.
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

void TDBSetupF::FormShow()
{
    ui->Memo1->clear();
    ui->Memo1->setPlainText(platform::screenText(m_setup.Text));
    // Example: with two entries last is 1, so a Choice of 2 selects entry 1 and -1 selects entry
    // 0.
    const int last = int(m_entries->buttons().size()) - 1;
    m_entries->button(std::clamp(int(m_setup.Choice), 0, last))->setChecked(true);
}

void TDBSetupF::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        BBHelpClick();
        break;
    case Qt::Key_Escape:
        // Esc is the cancel button.
        ui->BBCancel->click();
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

int TDBSetupF::selectedEntry() const
{
    return m_entries->checkedId();
}

void TDBSetupF::BBOkClick()
{
    m_setup.Accepted = true;
    m_setup.Cancelled = false;
    // Written before accept(), so the record is complete when the caller continues.
    m_setup.Choice = selectedEntry();
    accept();
}

void TDBSetupF::BBCancelClick()
{
    m_setup.Cancelled = true;
    reject();
}

void TDBSetupF::BBHelpClick()
{
    emit helpTopicRequested(HelpContext);
}
