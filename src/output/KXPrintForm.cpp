/*
 * Builds the list printing dialog in code and turns its settings into a previewed or printed
 * report. The constructor creates the controls and then loads them from gListPos and gPrintYear of
 * the shared AppState. From then on the controls hold the choices until printing, when
 * takeChoices() writes them back; the font is the exception, stored as soon as its own dialog is
 * confirmed. Printing then runs in a fixed order: store the choices, query and build the report,
 * lay it out, close the query, hand the layout to the output.
 */
#include "output/KXPrintForm.h"

#include "platform/Named.h"

#include "calendar/Clock.h"
#include "dataset/QueryDataSet.h"
#include "engine/Error.h"
#include "output/ListPrintJob.h"
#include "output/RadioGroup.h"
#include "platform/Prompts.h"
#include "report/FontResolver.h"
#include "report/ReportLayout.h"
#include "report/ReportOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using platform::named;

// Shared by the help button and F1, so both ask for the same topic.
constexpr int kHelpTopic = 155;

// Reverse of the setBold() to setStrikeOut() calls in BitBtn3Click(). It starts from an empty set,
// so a style switched off in the font dialog is also gone from the settings.
ExtrWork::FontStyles stylesOf(const QFont &font)
{
    ExtrWork::FontStyles styles;
    styles.setFlag(ExtrWork::FontStyle::Bold, font.bold());
    styles.setFlag(ExtrWork::FontStyle::Italic, font.italic());
    styles.setFlag(ExtrWork::FontStyle::Underline, font.underline());
    styles.setFlag(ExtrWork::FontStyle::StrikeOut, font.strikeOut());
    return styles;
}

} // namespace

// createControls() has to come first: FormCreate() dereferences the control pointers, and layout()
// is null until the main layout exists. The fixed size constraint keeps the dialog at its size
// hint, so the user cannot resize it. QPrint is a child of the dialog and is deleted with it.
TKXPrintF::TKXPrintF(AppState &state, dataset::Session &session, platform::Prompts &prompts,
                     report::ReportOutput &output, const calendar::Clock &clock, QWidget *parent)
    : QDialog(parent), m_state(state), m_prompts(prompts), m_output(output), m_clock(clock)
{
    setObjectName(u"KXPrintF"_s);
    setWindowTitle(u" Listendruck"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QPrint = new dataset::QueryDataSet(session, this);
    QPrint->setObjectName(u"QPrint"_s);
    createControls();
    FormCreate();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TKXPrintF::~TKXPrintF() = default;

void TKXPrintF::createControls()
{
    auto *main = new QVBoxLayout(this);
    RGListenart =
        named(new output::RadioGroup(u" Listenart  "_s, {u"Adressenliste"_s, u"Geburtstagsliste"_s}, this),
              u"RGListenart"_s);
    // Three items with empty texts: FormCreate() fills in the years, and setItemTexts() can only
    // rename buttons that exist already.
    RGJahresauswahl =
        named(new output::RadioGroup(u" Jahresauswahl - Geburtstagsliste  "_s, {{}, {}, {}}, this),
              u"RGJahresauswahl"_s);
    RGDatenauswahl =
        named(new output::RadioGroup(u" Datenauswahl - Geburtstagsliste  "_s,
                                     {u"Nur Datensätze mit Datum"_s, u"Alle Datensaätze"_s}, this),
              u"RGDatenauswahl"_s);
    main->addWidget(RGListenart);
    main->addWidget(RGJahresauswahl);
    main->addWidget(RGDatenauswahl);
    // Creates GBEinstellungen and BitBtn3, which the next line and the connections below use, so
    // it cannot move further down.
    createSettingsBox();
    main->addWidget(GBEinstellungen);
    BBPrint = named(new QPushButton(u"    &Drucken  "_s, this), u"BBPrint"_s);
    BBCancel = named(new QPushButton(u"    &Abbrechen "_s, this), u"BBCancel"_s);
    BBHelp = named(new QPushButton(u"    &Hilfe   "_s, this), u"BBHelp"_s);
    auto *buttons = new QHBoxLayout;
    // A push button in a QDialog is an auto-default button unless told otherwise. Switching that
    // off here and for BitBtn3 keeps the Enter key in a field, such as the number of copies, from
    // starting a print.
    for (QPushButton *b : {BBPrint, BBCancel, BBHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    connect(RGListenart, &output::RadioGroup::clicked, this, &TKXPrintF::RGListenartClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TKXPrintF::BitBtn3Click);
    connect(BBPrint, &QPushButton::clicked, this, &TKXPrintF::BBPrintClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [this] { emit helpTopicRequested(kHelpTopic); });
}

void TKXPrintF::createSettingsBox()
{
    GBEinstellungen = named(new QGroupBox(u" Druckeinstellungen  "_s, this), u"GBEinstellungen"_s);
    auto *form = new QFormLayout(GBEinstellungen);
    CBFormat = named(new QComboBox(GBEinstellungen), u"CBFormat"_s);
    CBFormat->addItems({u"DIN A4 - Hochformat"_s, u"DIN A5 - Querformat"_s});
    SpinEdit1 = named(new QSpinBox(GBEinstellungen), u"SpinEdit1"_s);
    // Set before FormCreate() loads the value, because setValue() clamps to the current range: a
    // stored 0 copies becomes 1, and 1500 becomes 999.
    SpinEdit1->setRange(1, 999);
    CBVorschau = named(new QCheckBox(u"Vorschau anzeigen"_s, GBEinstellungen), u"CBVorschau"_s);
    BitBtn3 = named(new QPushButton(u"      &Schriftart   "_s, GBEinstellungen), u"BitBtn3"_s);
    BitBtn3->setAutoDefault(false);
    form->addRow(u"Format:"_s, CBFormat);
    form->addRow(u"Kopien:"_s, SpinEdit1);
    form->addRow(u"Vorschau:"_s, CBVorschau);
    form->addRow(u"Schriftart:"_s, BitBtn3);
}

void TKXPrintF::FormCreate()
{
    const TListPos &pos = m_state.gListPos;
    CBFormat->setCurrentIndex(pos.ListPosFormat);
    CBVorschau->setChecked(pos.ListPosVorschau);
    SpinEdit1->setValue(pos.Kopien);
    QStringList years;
    // With gPrintYear 2024 the buttons read 2024, 2025 and 2026. They are labelled once, at
    // construction, so printing for 2025 changes gPrintYear but not the years on offer.
    for (int i = 0; i < 3; ++i)
        years << QString::number(m_state.gPrintYear + i).left(4);
    RGJahresauswahl->setItemTexts(years);
    RGListenart->setItemIndex(pos.Listenart);
    RGJahresauswahl->setItemIndex(pos.Jahresauswahl);
    RGDatenauswahl->setItemIndex(pos.Datenauswahl);
    // setItemIndex() does not emit clicked(), so the enabled state of the two birthday groups has
    // to be brought into line by hand.
    RGListenartClick();
}

void TKXPrintF::RGListenartClick()
{
    // Depends on the item order given in createControls(). Index 0 as well as -1 (nothing chosen)
    // disables both groups; they keep their selection, and takeChoices() still reads it.
    const bool birthdays = RGListenart->itemIndex() == 1;
    RGJahresauswahl->setEnabled(birthdays);
    RGDatenauswahl->setEnabled(birthdays);
}

void TKXPrintF::BitBtn3Click()
{
    TListPos &pos = m_state.gListPos;
    // The dialog is preset with the family that FontResolver returns for the stored name. The
    // stored name itself stays as it is until a font is confirmed.
    QFont initial(report::FontResolver::installedFamily(pos.ListPosFontName));
    initial.setPointSize(pos.ListPosFontSize);
    initial.setBold(pos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::Bold));
    initial.setItalic(pos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::Italic));
    initial.setUnderline(pos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::Underline));
    initial.setStrikeOut(pos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::StrikeOut));
    const std::optional<QFont> chosen = m_prompts.chooseFont(initial);
    // Cancelling leaves name, style and size untouched.
    if (!chosen)
        return;
    pos.ListPosFontName = chosen->family();
    pos.ListPosFontStyle = stylesOf(*chosen);
    // The list font is held between 8 and 11 points: 14 becomes 11, and 6.4 is rounded to 6 and
    // raised to 8. A font sized in pixels reports -1 and so also ends at 8.
    pos.ListPosFontSize = std::clamp(qRound(chosen->pointSizeF()), 8, 11);
}

void TKXPrintF::takeChoices()
{
    TListPos &pos = m_state.gListPos;
    bool ok = false;
    // The year is read back from the button's text. With no button chosen the index is -1, the
    // text is empty, the conversion fails and gPrintYear keeps its value.
    const int year = RGJahresauswahl->itemText(RGJahresauswahl->itemIndex()).toInt(&ok);
    if (ok)
        m_state.gPrintYear = year;
    pos.Datenauswahl = qint16(RGDatenauswahl->itemIndex());
    pos.ListPosFormat = CBFormat->currentIndex();
    pos.ListPosWidth = 210;
    // Millimetres. A5 landscape (210 × 148) and A4 portrait (210 × 297) share their width, so the
    // format decides only the height. Any index other than 1 gives A4.
    pos.ListPosHeight = pos.ListPosFormat == 1 ? 148 : 297;
    pos.ListPosVorschau = CBVorschau->isChecked();
    pos.Kopien = SpinEdit1->value();
    pos.Listenart = qint16(RGListenart->itemIndex());
    pos.Jahresauswahl = qint16(RGJahresauswahl->itemIndex());
}

void TKXPrintF::BBPrintClick()
{
    // Must precede the query: buildListReport() and the output read list type, paper size, font
    // and copies from the settings, not from the controls. The choices stay stored even if
    // printing fails afterwards.
    takeChoices();
    report::Report r;
    // An engine::Error from opening or reading the query ends the run with its message, before
    // anything is laid out. The dialog stays usable, and the next run closes the query before
    // reusing it.
    try {
        r = output::buildListReport(*QPrint, m_state.gDBPath, m_state.gListPos, m_state.gPrintYear);
    } catch (const engine::Error &e) {
        m_prompts.message({platform::PromptKind::Error, {}, e.message()});
        return;
    }
    const report::FontResolver fonts;
    const report::Layout layout = report::ReportLayout(fonts).layout(r, m_clock.today());
    // The layout is complete at this point, so the query is released before the preview or the
    // printer takes over.
    QPrint->close();
    if (m_state.gListPos.ListPosVorschau) {
        m_output.preview(layout, m_state.gListPos.Kopien);
    } else if (!m_output.print(layout, m_state.gListPos.Kopien)) {
        m_prompts.message({platform::PromptKind::Error, {}, u"Die Liste konnte nicht gedruckt werden."_s});
    }
}

// F1 ends here. Other keys go on to QDialog, which is what keeps Escape closing the dialog.
void TKXPrintF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        emit helpTopicRequested(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}
