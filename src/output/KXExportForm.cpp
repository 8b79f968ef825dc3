/*
 * Lets the user choose format, records, separator and delimiter of an address export. The
 * constructor builds the controls and loads them from the shared settings; only the OK handler
 * writes the choices back, together with the separator and delimiter codes the export really uses.
 * The caller learns the outcome from Confirmed, which is cleared on creation and set on OK. Box
 * and radio positions are stored as codes, so the order of the items is part of the settings'
 * meaning.
 */
#include "output/KXExportForm.h"

#include "platform/Named.h"

#include "output/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using platform::named;

// Sent by both the help button and F1.
constexpr int kHelpTopic = 156;

QComboBox *boldBox(const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    return box;
}

} // namespace

TKXExportF::TKXExportF(TKXExport &exp, QWidget *parent) : QDialog(parent), m_exp(exp)
{
    setObjectName(u"KXExportF"_s);
    setWindowTitle(u" Adressen-Export"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Must come first: preset() writes into the controls, and layout() is null until
    // createControls() has installed one.
    createControls();
    preset();
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TKXExportF::createControls()
{
    // Constructed with the dialog as parent, the layout installs itself there; the widgets belong
    // to their Qt parents and need no delete.
    auto *main = new QVBoxLayout(this);
    // The order is fixed by the stored Format: index 0 is the text format, index 1 the Excel
    // format.
    RGExportArt = named(
        new output::RadioGroup(u" Export im...  "_s, {u"Textformat (CSV)"_s, u"Excel-Format (TXT)"_s}, this),
        u"RGExportArt"_s);
    GBTextOptionen = named(new QGroupBox(u" Optionen - Textformat  "_s, this), u"GBTextOptionen"_s);
    auto *options = new QGridLayout(GBTextOptionen);
    Label1 = named(new QLabel(u"Feld-Trennzeichen:"_s, GBTextOptionen), u"Label1"_s);
    Label2 = named(new QLabel(u"Text-Begrenzungszeichen:"_s, GBTextOptionen), u"Label2"_s);
    // The positions are the codes that SeparatorText() and DelimiterText() translate: 0 and 1 for
    // ";" and ",", and below 0, 1 and 2 for none, "'" and a double quote. Reordering the items
    // would change what stored settings mean.
    CBTrennzeichen = named(boldBox({u"<;>"_s, u"<,>"_s}, GBTextOptionen), u"CBTrennzeichen"_s);
    CBBegrenzung = named(boldBox({u"<Kein>"_s, u"<'>"_s, u"<\">"_s}, GBTextOptionen), u"CBBegrenzung"_s);
    options->addWidget(Label1, 0, 0);
    options->addWidget(CBTrennzeichen, 0, 1);
    options->addWidget(Label2, 1, 0);
    options->addWidget(CBBegrenzung, 1, 1);
    // Index 1, the current record, is the value of Selection that the export tests for.
    RGExportDaten = named(
        new output::RadioGroup(u" Datenauswahl  "_s, {u"Alle Datensätze"_s, u"Aktuellen Datensatz"_s}, this),
        u"RGExportDaten"_s);
    CBUseSteuersatz =
        named(new QCheckBox(u"Mit Steuerdatensatz exportieren (empfohlen)"_s, this), u"CBUseSteuersatz"_s);
    BitBtnOK = named(new QPushButton(u" &Exportieren"_s, this), u"BitBtnOK"_s);
    BitBtnCancel = named(new QPushButton(u" &Abbrechen"_s, this), u"BitBtnCancel"_s);
    BitBtnHelp = named(new QPushButton(u"   &Hilfe       "_s, this), u"BitBtnHelp"_s);
    BitBtnOK->setDefault(true);
    BitBtnCancel->setToolTip(u"Schliessen des Formulars"_s);
    BitBtnHelp->setToolTip(u"Hilfedialog starten"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    buttons->addWidget(BitBtnHelp);
    main->addWidget(RGExportArt);
    main->addWidget(GBTextOptionen);
    main->addWidget(RGExportDaten);
    main->addWidget(CBUseSteuersatz);
    main->addLayout(buttons);
    connect(RGExportArt, &output::RadioGroup::clicked, this, &TKXExportF::RGExportArtClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TKXExportF::BitBtnOKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TKXExportF::BitBtnCancelClick);
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { emit helpTopicRequested(kHelpTopic); });
}

void TKXExportF::preset()
{
    RGExportArt->setItemIndex(m_exp.Format);
    RGExportDaten->setItemIndex(m_exp.Selection);
    CBTrennzeichen->setCurrentIndex(m_exp.ExportTrennzeichen);
    CBBegrenzung->setCurrentIndex(m_exp.ExportBegrenzung);
    CBUseSteuersatz->setChecked(true);
    CBUseSteuersatz->setEnabled(false);
    CBUseSteuersatz->setToolTip(u"Die erste Zeile der Exportdatei nennt immer die Spalten."_s);
    // The settings outlive the dialog, so a confirmation from an earlier export has to be
    // withdrawn here.
    m_exp.Confirmed = false;
    // Called by hand so that the boxes match the loaded format before the user has clicked
    // anything.
    RGExportArtClick();
}

void TKXExportF::RGExportArtClick()
{
    const bool text = RGExportArt->itemIndex() == 0;
    // The casts give the list one element type, which the loop over a braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(CBTrennzeichen), static_cast<QWidget *>(CBBegrenzung),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2)})
        w->setEnabled(text);
}

// ExportTrennzeichen and ExportBegrenzung remember what the boxes show, Separator and Delimiter
// what is written. With "<,>" chosen and the Excel format, ExportTrennzeichen becomes 1 while
// Separator is 2, a tab, and Delimiter 0, none; the comma is still preset the next time.
void TKXExportF::BitBtnOKClick()
{
    m_exp.Format = qint16(RGExportArt->itemIndex());
    m_exp.Selection = qint16(RGExportDaten->itemIndex());
    m_exp.ExportTrennzeichen = qint16(CBTrennzeichen->currentIndex());
    m_exp.ExportBegrenzung = qint16(CBBegrenzung->currentIndex());
    if (m_exp.Format != 0) {
        m_exp.Separator = 2;
        m_exp.Delimiter = 0;
    } else {
        m_exp.Separator = m_exp.ExportTrennzeichen;
        m_exp.Delimiter = m_exp.ExportBegrenzung;
    }
    m_exp.Confirmed = true;
    accept();
}

// F1 is used up here; other keys must reach QDialog, which handles Escape and Enter.
void TKXExportF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        emit helpTopicRequested(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}
