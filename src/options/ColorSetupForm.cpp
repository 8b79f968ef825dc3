/*
 * Runs the dialog for label, input field and grid colours. It edits its own copies, m_schema and
 * m_grid, so the caller's settings stay untouched whatever is clicked. Building the widgets comes
 * first, connecting them second, and FormShow then fills them from the copies. Colour changes go
 * into the copies at once and are painted by ShowSample, CoBoPanelChange and CoBoGitterChange,
 * while the alignment and the use of grid colours are taken over only by BitBtnOkClick, which also
 * sets Applied to mark the copies as confirmed.
 */
#include "options/ColorSetupForm.h"

#include "options/ColorSchemes.h"
#include "options/DialogParts.h"
#include "platform/Prompts.h"
#include "state/ColorValue.h"
#include "state/Hints.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One number for the dialog property, the help context and showHelp, so that they lead to the same
// topic.
constexpr int HelpTopic = 125;

// With autoFillBackground the panel paints the background of its own palette, which a colour
// swatch needs; createSample turns it off again for the surrounding Panel2.
QFrame *framedPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    return panel;
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    return button;
}

// With a buddy, the letter after "&" in the text becomes a shortcut that moves the focus to that
// widget. Captions without a buddy are therefore written without "&".
QLabel *caption(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace

TColorSetupF::TColorSetupF(const TColorSchema &schema, const TGridColors &gridColors, bool showHints,
                           platform::Prompts &prompts, std::function<void(int)> showHelpTopic,
                           QWidget *parent)
    : QDialog(parent), m_schema(schema), m_grid(gridColors), m_showHints(showHints), m_prompts(prompts),
      m_showHelpTopic(std::move(showHelpTopic))
{
    setObjectName(u"TColorSetupF"_s);
    setWindowTitle(u" Eigenschaften - Benutzeroberfläche"_s);
    setProperty(options::HelpTopicProperty, HelpTopic);
    setHelpContext(this, HelpTopic);
    // Cleared in case the schema handed in still carries the mark of an earlier confirmation; only
    // BitBtnOkClick sets it.
    m_schema.Applied = false;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createSample());
    layout->addWidget(createSchemeGroup());
    layout->addWidget(createButtons());
    // The size hint is complete only once all three parts are in the layout, so this has to follow
    // the addWidget calls.
    setFixedSize(sizeHint());
    // Connected last because adding the first item to a combo box already emits
    // currentIndexChanged: CoBoPanelChange would then run before Panel3 exists.
    connectControls();
}

// BLabel is deliberately outside any layout, since RGAusrichtungClick and ShowSample move it by
// hand; a layout would put it back. EditLabel never moves and sits in one.
QWidget *TColorSetupF::createSample()
{
    Panel2 = framedPanel(this, u"Panel2"_s);
    Panel2->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(Panel2);
    BPanel = framedPanel(Panel2, u"BPanel"_s);
    BLabel = new QLabel(u" Beschriftung"_s, BPanel);
    BLabel->setObjectName(u"BLabel"_s);
    // Without a layout the label gets its size only here, and the panel width is derived from it.
    // A label 80 wide gives a panel of 102: moved to 18, the label ends at 98 and leaves 4 pixels.
    BLabel->adjustSize();
    // 89 pixels at the design font; wide enough for the caption moved fully right.
    BPanel->setFixedSize(std::max(89, BLabel->width() + 22), 24);
    EditPanel = framedPanel(Panel2, u"EditPanel"_s);
    EditPanel->setFixedHeight(24);
    auto *editRow = new QHBoxLayout(EditPanel);
    editRow->setContentsMargins(2, 0, 2, 0);
    EditLabel = new QLabel(u" Aktives Eingabefeld"_s, EditPanel);
    EditLabel->setObjectName(u"EditLabel"_s);
    editRow->addWidget(EditLabel);
    row->addWidget(BPanel);
    row->addWidget(EditPanel, 1);
    // Labels and panels are both watched, so that a click on the sample selects the matching entry
    // of CoBoPanel; see eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{BPanel, BLabel, EditPanel, EditLabel})
        w->installEventFilter(this);
    return Panel2;
}

QWidget *TColorSetupF::createSchemeGroup()
{
    auto *group = new QGroupBox(u" Darstellung  "_s, this);
    group->setObjectName(u"GroupBox1"_s);
    auto *grid = new QGridLayout(group);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // The item text is also the key: ComboBox1Click passes it to applyNamedScheme, so it must stay
    // the exact scheme name.
    for (const options::NamedScheme &scheme : options::colorSchemes())
        ComboBox1->addItem(scheme.name);
    ComboBox1->setMaxVisibleItems(10);
    grid->addWidget(caption(u"&Farbschema:"_s, group, ComboBox1), 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    CoBoPanel = new QComboBox(group);
    CoBoPanel->setObjectName(u"CoBoPanel"_s);
    // The position of an entry is its meaning: elementColor maps 0 to PColor, 1 to FColor and 2 to
    // EColor, and eventFilter selects by the same numbers. Change the order in all three places
    // together.
    CoBoPanel->addItems({u"Hintergrundfarbe - Beschriftungstafel"_s, u"Schriftfarbe - Beschriftungstafel"_s,
                         u"Hintergrundfarbe - Aktives Eingabefeld"_s});
    setHint(CoBoPanel, u"Auswahlfeld der Ein- und Ausgabeelemente"_s);
    grid->addWidget(caption(u"&Bildelement:"_s, group, CoBoPanel), 1, 0);
    grid->addWidget(CoBoPanel, 1, 1, 1, 2);
    Panel3 = framedPanel(group, u"Panel3"_s);
    Panel3->setFixedSize(60, 21);
    setHint(Panel3, u"Farbe des ausgewählten Elementes"_s);
    Panel3->setAccessibleName(u"Farbe des ausgewählten Elementes"_s);
    SpeedButton1 = toolButton(group, u"SpeedButton1"_s, u". . ."_s);
    setHint(SpeedButton1, u"Farbauswahldialog anzeigen"_s);
    SpeedButton1->setAccessibleName(u"Farbauswahldialog anzeigen"_s);
    grid->addWidget(caption(u"Farbe:"_s, group), 2, 0);
    grid->addWidget(Panel3, 2, 1);
    grid->addWidget(SpeedButton1, 2, 2, Qt::AlignLeft);
    ChBoxRahmen = new QCheckBox(u"&Rahmen der Beschriftungstafeln in 3D-Darstellung"_s, group);
    ChBoxRahmen->setObjectName(u"ChBoxRahmen"_s);
    grid->addWidget(ChBoxRahmen, 3, 0, 1, 3);
    RGAusrichtung = new QGroupBox(u" Ausrichtung - Feldbeschriftung  "_s, group);
    RGAusrichtung->setObjectName(u"RGAusrichtung"_s);
    // The ids of these buttons pick the label position in RGAusrichtungClick and are stored as
    // Ausrichtung on OK.
    m_alignment =
        options::addRadioItems(*RGAusrichtung, {u"Linksbündig"_s, u"Zentriert"_s, u"Rechtsbündig"_s}, 3);
    grid->addWidget(RGAusrichtung, 4, 0, 1, 3);
    auto *line = new QFrame(group);
    line->setObjectName(u"Bevel1"_s);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 5, 0, 1, 3);
    grid->addWidget(createGridRow(), 6, 0, 1, 3);
    return group;
}

QWidget *TColorSetupF::createGridRow()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    CoBoGitter = new QComboBox(box);
    CoBoGitter->setObjectName(u"CoBoGitter"_s);
    // Items are added in list order and must not be sorted or filtered, because gridColor uses the
    // current index directly as an index into gridColorItems.
    for (const options::GridColorItem &item : options::gridColorItems())
        CoBoGitter->addItem(item.text);
    SPStandard = toolButton(box, u"SPStandard"_s, u"Standard"_s);
    setHint(SPStandard, u"Standardeinstellung aller Farbwerte"_s);
    SPStandard->setStatusTip(u"Alle Farbwerte auf Standardeinstellung zurücksetzen"_s);
    grid->addWidget(caption(u"Farbdefinition im Datengitter:"_s, box, CoBoGitter), 0, 0, 1, 3);
    grid->addWidget(CoBoGitter, 1, 0, 1, 2);
    grid->addWidget(SPStandard, 1, 2);
    Panel4 = framedPanel(box, u"Panel4"_s);
    Panel4->setFixedSize(60, 21);
    Panel4->setAccessibleName(u"Farbe des ausgewählten Gitterelementes"_s);
    SpeedButton2 = toolButton(box, u"SpeedButton2"_s, u". . ."_s);
    SpeedButton2->setAccessibleName(u"Farbauswahldialog anzeigen"_s);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(Panel4);
    colourRow->addWidget(SpeedButton2);
    colourRow->addStretch(1);
    grid->addWidget(caption(u"Farbe:"_s, box), 2, 0);
    grid->addLayout(colourRow, 2, 1, 1, 2);
    ChBoxUseColor = new QCheckBox(u"Farben im &Datengitter und aktiven Eingabefeld verwenden"_s, box);
    ChBoxUseColor->setObjectName(u"ChBoxUseColor"_s);
    grid->addWidget(ChBoxUseColor, 3, 0, 1, 3);
    return box;
}

QWidget *TColorSetupF::createButtons()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    const options::SettingsButtons buttons = options::addSettingsButtons(*box, *row);
    BitBtnOk = buttons.ok;
    BitBtnCancel = buttons.cancel;
    BitBtnHelp = buttons.help;
    return box;
}

// ComboBox1 uses activated, which only the user triggers, so that selecting the stored name in
// FormShow does not overwrite individually chosen colours with the scheme's. The other two boxes
// use currentIndexChanged, which also reports setCurrentIndex; the clicks handled in eventFilter
// depend on that. The clicked signals stay silent when FormShow sets the check boxes.
void TColorSetupF::connectControls()
{
    connect(ComboBox1, &QComboBox::activated, this, &TColorSetupF::ComboBox1Click);
    connect(CoBoPanel, &QComboBox::currentIndexChanged, this, &TColorSetupF::CoBoPanelChange);
    connect(CoBoGitter, &QComboBox::currentIndexChanged, this, &TColorSetupF::CoBoGitterChange);
    connect(SpeedButton1, &QToolButton::clicked, this, &TColorSetupF::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TColorSetupF::SpeedButton2Click);
    connect(SPStandard, &QToolButton::clicked, this, &TColorSetupF::SPStandardClick);
    connect(ChBoxRahmen, &QCheckBox::clicked, this, &TColorSetupF::ChBoxRahmenClick);
    connect(m_alignment, &QButtonGroup::idClicked, this, &TColorSetupF::RGAusrichtungClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TColorSetupF::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, &TColorSetupF::showHelp);
}

// ---- Showing -------------------------------------------------------------------------------

void TColorSetupF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would move the dialog and discard an alignment not yet
    // confirmed.
    if (!event->spontaneous())
        FormShow();
}

// Brings the widgets in line with m_schema and m_grid. The two change handlers are called directly
// because setCurrentIndex(0) emits nothing when 0 is already current, which is the case on the
// first showing.
void TColorSetupF::FormShow()
{
    PlaceDialog();
    CoBoPanel->setCurrentIndex(0);
    CoBoGitter->setCurrentIndex(0);
    CoBoPanelChange();
    CoBoGitterChange();
    // A name that is not among the schemes gives -1, which leaves the box without a selection.
    ComboBox1->setCurrentIndex(ComboBox1->findText(m_schema.Name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ChBoxRahmen->setChecked(m_schema.D3);
    ChBoxUseColor->setChecked(m_grid.DBGitterUseColor);
    options::checkRadioItem(*m_alignment, m_schema.Ausrichtung);
    ShowSample();
    ApplyShowHints(m_showHints);
    // Layout 0: both samples, the label sample in plain type.
    EditPanel->setVisible(m_schema.Layout == 0);
    QFont plain = BLabel->font();
    plain.setBold(false);
    BLabel->setFont(plain);
    // Checking a radio button from code does not emit idClicked, so the label is moved to the
    // stored alignment here.
    RGAusrichtungClick();
}

// Places the dialog 4 pixels inside the owner's left edge and 30 below the vertical centre. With
// the owner at top 100 and 600 high and a dialog 400 high, top is 100 + 100 + 30 = 230. Without an
// owner the position is left alone.
void TColorSetupF::PlaceDialog()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    const QRect outer = owner->frameGeometry();
    const int top = outer.top() + int(std::lround((outer.height() - frameGeometry().height()) / 2.0)) + 30;
    move(outer.left() + 4, top);
}

// Repaints the sample from m_schema and has to be called after each change to it. The labels do
// not fill their background, so the panel colour shows through. Only the vertical position of
// BLabel is set here; the horizontal one belongs to RGAusrichtungClick.
void TColorSetupF::ShowSample()
{
    options::showColor(*BPanel, m_schema.PColor);
    options::setColors(*BLabel, m_schema.PColor, m_schema.FColor);
    BLabel->setAutoFillBackground(false);
    options::showColor(*EditPanel, m_schema.EColor);
    options::setColors(*EditLabel, m_schema.EColor, m_schema.EFColor);
    EditLabel->setAutoFillBackground(false);
    BPanel->setFrameStyle(m_schema.D3 ? (QFrame::Box | QFrame::Plain) : int(QFrame::NoFrame));
    BLabel->move(BLabel->x(), m_schema.D3 ? 2 : 4);
}

void TColorSetupF::ApplyShowHints(bool show)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtnOk, BitBtnCancel, BitBtnHelp, SpeedButton1,
                                                       SpeedButton2, SPStandard})
        showHintAsToolTip(w, show);
}

// ---- Schemes and colours -------------------------------------------------------------------

void TColorSetupF::ComboBox1Click()
{
    (void)options::applyNamedScheme(m_schema, ComboBox1->currentText());
    // BitBtnOkClick reads D3 back from this box, so without the update the frame setting of the
    // scheme would be lost on OK.
    ChBoxRahmen->setChecked(m_schema.D3);
    ShowSample();
    // The selected element may have a new colour now, so the swatch beside it is refreshed too.
    CoBoPanelChange();
}

// Returns a pointer into m_schema, so writing through it changes the edited copy directly. No
// selection (-1) gives null, which callers must check.
TColor *TColorSetupF::elementColor(int item)
{
    switch (item) {
    case 0:
        return &m_schema.PColor;
    case 1:
        return &m_schema.FColor;
    case 2:
        return &m_schema.EColor;
    case 3:
        return &m_schema.EFColor;
    default:
        return nullptr;
    }
}

TColor *TColorSetupF::gridColor(int item)
{
    const QList<options::GridColorItem> &items = options::gridColorItems();
    if (item < 0 || item >= items.size())
        return nullptr;
    // Applies the item's pointer to member to m_grid: item 1, for instance, gives the address of
    // m_grid.GridColorGeburtstag.
    return &(m_grid.*(items[item].slot));
}

void TColorSetupF::CoBoPanelChange()
{
    if (const TColor *color = elementColor(CoBoPanel->currentIndex()))
        options::showColor(*Panel3, *color);
}

void TColorSetupF::CoBoGitterChange()
{
    if (const TColor *color = gridColor(CoBoGitter->currentIndex()))
        options::showColor(*Panel4, *color);
}

void TColorSetupF::SpeedButton1Click()
{
    TColor *color = elementColor(CoBoPanel->currentIndex());
    // The colour dialog starts with the element's present colour, or with the last one chosen when
    // nothing is selected. An empty result leaves the colour as it is.
    const std::optional<QColor> chosen = m_prompts.chooseColor(color ? toQColor(*color) : m_lastChosen);
    if (chosen) {
        m_lastChosen = *chosen;
        if (color)
            *color = fromQColor(*chosen);
    }
    ShowSample();
    CoBoPanelChange();
}

// Works like SpeedButton1Click and shares m_lastChosen with it, but needs no ShowSample, as the
// sample shows no grid colours.
void TColorSetupF::SpeedButton2Click()
{
    TColor *color = gridColor(CoBoGitter->currentIndex());
    const std::optional<QColor> chosen = m_prompts.chooseColor(color ? toQColor(*color) : m_lastChosen);
    if (chosen) {
        m_lastChosen = *chosen;
        if (color)
            *color = fromQColor(*chosen);
    }
    CoBoGitterChange();
}

// Resets all grid colours, not just the selected one, but only in m_grid. The check box for using
// them keeps its state.
void TColorSetupF::SPStandardClick()
{
    options::SetStandardGridColors(m_grid);
    CoBoGitterChange();
}

void TColorSetupF::ChBoxRahmenClick()
{
    // Stored at once, not just on OK, because ShowSample draws the frame from m_schema.
    m_schema.D3 = ChBoxRahmen->isChecked();
    ShowSample();
}

// Moves the sample label to x 2, 10 or 18 for ids 0, 1 and 2. With no button checked, checkedId
// gives -1 and the range test keeps it from indexing the array. A larger last value needs a wider
// margin in createSample.
void TColorSetupF::RGAusrichtungClick()
{
    static constexpr int lefts[] = {2, 10, 18};
    const int item = m_alignment->checkedId();
    if (item >= 0 && item < 3)
        BLabel->move(lefts[item], BLabel->y());
}

void TColorSetupF::BitBtnOkClick()
{
    m_schema.D3 = ChBoxRahmen->isChecked();
    m_schema.Ausrichtung = qint16(m_alignment->checkedId());
    m_grid.DBGitterUseColor = ChBoxUseColor->isChecked();
    // Set before accept, which emits its signals immediately, so that slots connected to them
    // already find the mark.
    m_schema.Applied = true;
    accept();
}

// ---- Keys and clicks -----------------------------------------------------------------------

void TColorSetupF::showHelp()
{
    // Calling an empty std::function would throw, so without a handler the help request does
    // nothing.
    if (m_showHelpTopic)
        m_showHelpTopic(HelpTopic);
}

// Alt+F and Alt+B count only with no further modifier, whereas F1 works with any. Other keys go to
// QDialog, which handles Escape and Enter; the early return keeps the accepted state that QDialog
// gave the event.
void TColorSetupF::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() == Qt::AltModifier;
    if (alt && event->key() == Qt::Key_F) {
        ComboBox1->setFocus();
    } else if (alt && event->key() == Qt::Key_B) {
        CoBoPanel->setFocus();
    } else if (event->key() == Qt::Key_F1) {
        showHelp();
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Turns a press on the sample into a selection in CoBoPanel, whose change signal then updates
// Panel3. A press on BLabel must be consumed: a label passes it on to its parent, and BPanel would
// replace selection 1 with 0. EditLabel and EditPanel both select 2, so there the second pass
// changes nothing.
bool TColorSetupF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == BPanel)
            CoBoPanel->setCurrentIndex(0);
        else if (watched == BLabel) {
            CoBoPanel->setCurrentIndex(1);
            return true; // not the panel below it as well
        } else if (watched == EditPanel || watched == EditLabel)
            CoBoPanel->setCurrentIndex(2);
    }
    return QDialog::eventFilter(watched, event);
}
