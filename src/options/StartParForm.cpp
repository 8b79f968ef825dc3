/*
 * Edits a group of program settings on three tabs and writes them to the shared AppState only on
 * OK. The constructor builds the tabs in a fixed order, since their indexes are used later, and
 * then preset copies the state into the controls. showEvent adds what belongs to a fresh show:
 * position, first tab, the network folder choice and the enabled state of the minutes. Until
 * BitBtnOkClick runs, changes live in the controls alone, so leaving through reject needs no undo.
 */
#include "options/StartParForm.h"

#include "options/DialogParts.h"
#include "options/SpinButton.h"
#include "platform/DialogPlacement.h"
#include "platform/Prompts.h"
#include "platform/Sound.h"
#include "state/ColorValue.h"
#include "state/Hints.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One topic serves the whole dialog, whether help is asked for by F1 or by the button.
constexpr int HelpTopic = 131;
// Limits for the arrows only; preset and BitBtnOkClick do not apply them.
constexpr int MinMinutes = 1;
constexpr int MaxMinutes = 60;
constexpr int DefaultMinutes = 10;

QGroupBox *group(QWidget *parent, const QString &name, const QString &title)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TStartParF::TStartParF(AppState &state, platform::Prompts &prompts, platform::Sound *sound,
                       std::function<void(int)> showHelpTopic, QWidget *parent)
    : QDialog(parent), m_state(state), m_prompts(prompts), m_sound(sound),
      m_showHelpTopic(std::move(showHelpTopic)), m_systemSoundFolder(u"/usr/share/sounds"_s)
{
    setObjectName(u"TStartParF"_s);
    setWindowTitle(u" Einstellungen"_s);
    setProperty(options::HelpTopicProperty, HelpTopic);
    setHelpContext(this, HelpTopic);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setDocumentMode(true);
    PageControl1->setStyleSheet(u"QTabBar::tab { min-width: 130px; }"_s);
    layout->addWidget(PageControl1);
    createGeneralTab();
    createCloseTab();
    createStartTab();
    createButtons();
    // Has to follow the tabs and buttons, because the hint comes from the filled layout.
    setFixedSize(sizeHint());
    // Runs last, as it writes to controls and radio groups the create methods have made.
    preset();
}

// Appends a page and records its layout at the same index, so page n of PageControl1 and entry n
// of m_tabLayouts belong together. Adding a tab anywhere but at the end shifts the fixed indexes
// used by the create methods and by callers of tabLayout.
QVBoxLayout *TStartParF::addTab(const QString &name, const QString &title)
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    PageControl1->addTab(page, title);
    m_tabLayouts << layout;
    return layout;
}

QVBoxLayout *TStartParF::tabLayout(int tab) const
{
    // An index outside the list gives a null pointer, not an assertion as operator[] may.
    return m_tabLayouts.value(tab);
}

void TStartParF::createGeneralTab()
{
    QVBoxLayout *tab = addTab(u"TabSheet1"_s, u"Allgemein"_s);
    // Index 0 holds because this is the first addTab call; the close and start tabs rely on 1 and
    // 2 in the same way.
    QWidget *page = PageControl1->widget(0);
    QGroupBox *hints = group(page, u"GroupBox1"_s, u" Kurzhinweise  "_s);
    CBHints = checkBox(hints, u"CBHints"_s, u"Kurzhinweise zu den Kontrollelementen anzeigen"_s);
    (new QVBoxLayout(hints))->addWidget(CBHints);
    tab->addWidget(hints);

    QGroupBox *sound = group(page, u"GroupBox2"_s, u" Soundausgabe  "_s);
    auto *soundLayout = new QGridLayout(sound);
    CBUseSound = checkBox(sound, u"CBUseSound"_s,
                          u"Soundausgabe für Geburtstage des aktuellen Tages beim Start verwenden"_s);
    // Spans all four columns, as the row below holds the label, the field and the two buttons.
    soundLayout->addWidget(CBUseSound, 0, 0, 1, 4);
    EditSound = new QLineEdit(sound);
    EditSound->setObjectName(u"EditSound"_s);
    auto *soundLabel = new QLabel(u"Sounddatei:"_s, sound);
    soundLabel->setBuddy(EditSound);
    SpeedButton1 = new QToolButton(sound);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u". . ."_s);
    SpeedButton1->setAccessibleName(u"Sounddatei auswählen"_s);
    SpeedButton2 = new QToolButton(sound);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setText(u"\u25B6"_s);
    SpeedButton2->setAccessibleName(u"Sounddatei abspielen"_s);
    soundLayout->addWidget(soundLabel, 1, 0);
    soundLayout->addWidget(EditSound, 1, 1);
    soundLayout->addWidget(SpeedButton1, 1, 2);
    soundLayout->addWidget(SpeedButton2, 1, 3);
    tab->addWidget(sound);

    QGroupBox *index = group(page, u"GroupBox3"_s, u" Index  "_s);
    auto *indexLayout = new QVBoxLayout(index);
    CBIndex = checkBox(index, u"CBIndex"_s, u"Datenbankindex zum Bearbeiten von Datensätzen zurücksetzen"_s);
    indexLayout->addWidget(CBIndex);
    auto *note = new QLabel(u"(Nur notwendig, wenn Index schreibgeschützt ist)"_s, index);
    note->setObjectName(u"Label2"_s);
    indexLayout->addWidget(note);
    tab->addWidget(index);
    tab->addStretch(1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TStartParF::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TStartParF::SpeedButton2Click);
}

void TStartParF::createCloseTab()
{
    QVBoxLayout *tab = addTab(u"TabSheet2"_s, u"Beenden"_s);
    QWidget *page = PageControl1->widget(1);
    RGBeenden = group(page, u"RGBeenden"_s, u" Programm beenden  "_s);
    m_beenden = options::addRadioItems(*RGBeenden, {u"Manuell"_s, u"Automatisch (1..60 min)"_s});
    tab->addWidget(RGBeenden);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"nach "_s, page));
    EditMin = new QLineEdit(page);
    EditMin->setObjectName(u"EditMin"_s);
    // The user changes the minutes by the arrows alone, so no typed text has to be checked on OK.
    EditMin->setReadOnly(true);
    EditMin->setFixedWidth(40);
    EditMin->setAccessibleName(u"Minuten bis zum Beenden"_s);
    SPMin = new options::SpinButton(page);
    SPMin->setObjectName(u"SPMin"_s);
    SPMin->setButtonNames();
    row->addWidget(EditMin);
    row->addWidget(SPMin);
    row->addWidget(new QLabel(u"Minuten"_s, page));
    row->addStretch(1);
    tab->addLayout(row);
    tab->addStretch(1);
    // idClicked reports user clicks only, not items checked by code, which is why showEvent calls
    // RGBeendenClick itself.
    connect(m_beenden, &QButtonGroup::idClicked, this, &TStartParF::RGBeendenClick);
    connect(SPMin, &options::SpinButton::upClicked, this, &TStartParF::SPMinUpClick);
    connect(SPMin, &options::SpinButton::downClicked, this, &TStartParF::SPMinDownClick);
}

void TStartParF::createStartTab()
{
    QVBoxLayout *tab = addTab(u"TabSheet3"_s, u"Start"_s);
    QWidget *page = PageControl1->widget(2);
    RGStart = group(page, u"RGStart"_s, u" Startparameter  "_s);
    m_start = options::addRadioItems(
        *RGStart, {u"Termello bei jedem Start auf dem Desktop anzeigen"_s,
                   u"Nur anzeigen bei Geburtstagen am akt. Tag und in der Mehr-Tage-Vorausschau"_s,
                   u"Nur anzeigen bei Geburtstagen am akt. Tag"_s});
    tab->addWidget(RGStart);
    RGNetDir = group(page, u"RGNetDir"_s, u" Netzwerkkontrolldatei erstellen in...  "_s);
    // The item order carries meaning: id 1, the database folder, stands for gNetDir being true.
    m_netDir = options::addRadioItems(*RGNetDir, {u"Standardordner"_s, u"Datenbankordner"_s});
    tab->addWidget(RGNetDir);
    tab->addStretch(1);
}

void TStartParF::createButtons()
{
    auto *row = new QHBoxLayout;
    const options::SettingsButtons buttons = options::addSettingsButtons(*this, *row);
    BitBtnOk = buttons.ok;
    BitBtnCancel = buttons.cancel;
    BitBtnHelp = buttons.help;
    // The cast depends on the constructor having given the dialog a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(BitBtnOk, &QPushButton::clicked, this, &TStartParF::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, &TStartParF::BitBtnHelpClick);
}

// Loads the state once, at construction; later changes to these settings do not reach an open
// dialog. The network folder choice is missing here because showEvent sets it. A new setting needs
// a line both here and in BitBtnOkClick, or it is shown without being saved, or the reverse.
void TStartParF::preset()
{
    const TStart &start = m_state.gStart;
    options::checkRadioItem(*m_start, start.StartArt);
    options::checkRadioItem(*m_beenden, start.AutoBeenden);
    EditMin->setText(QString::number(start.CloseTime));
    CBHints->setChecked(m_state.gShowHints);
    CBUseSound->setChecked(start.UseSound);
    EditSound->setText(start.SoundFile);
    CBIndex->setChecked(m_state.gClearIndexBeforeEdit);
}

void TStartParF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window. Going on would move the dialog, jump to the first tab and discard a network folder
    // choice not yet confirmed.
    if (event->spontaneous())
        return;
    platform::centreOver(*this, parentWidget());
    options::checkRadioItem(*m_netDir, m_state.gNetDir ? 1 : 0);
    RGBeendenClick();
    PageControl1->setCurrentIndex(0);
}

// Brings the minutes in line with the close mode: only item 1, automatic, enables the field and
// its arrows. The field's base colour is switched as well, so it looks like part of the dialog
// when it cannot be used.
void TStartParF::RGBeendenClick()
{
    const bool automatic = m_beenden->checkedId() == 1;
    EditMin->setEnabled(automatic);
    SPMin->setEnabled(automatic);
    QPalette palette = EditMin->palette();
    palette.setColor(QPalette::Base, toQColor(automatic ? clWindow : clBtnFace));
    EditMin->setPalette(palette);
}

void TStartParF::SPMinUpClick()
{
    EditMin->setText(options::steppedNumber(EditMin->text(), 1, MinMinutes, MaxMinutes, DefaultMinutes));
}

void TStartParF::SPMinDownClick()
{
    EditMin->setText(options::steppedNumber(EditMin->text(), -1, MinMinutes, MaxMinutes, DefaultMinutes));
}

void TStartParF::SpeedButton1Click()
{
    platform::FileRequest request;
    request.filter = u"WAVE-Dateien (*.wav)|*.wav"_s;
    request.defaultSuffix = u"wav"_s;
    const QString current = EditSound->text();
    if (!current.isEmpty()) {
        // Splits the current entry for the file dialog: /home/a/ring.wav gives the folder /home/a
        // and the name ring.wav. A relative entry is resolved against the working directory.
        const QFileInfo file(current);
        request.folder = QDir::toNativeSeparators(file.absolutePath());
        request.fileName = file.fileName();
    } else {
        // isDir() is false for a missing path and for a plain file, and both lead to the program's
        // own folder.
        request.folder = QFileInfo(m_systemSoundFolder).isDir() ? m_systemSoundFolder : m_state.gTMRIXPath;
    }
    // A cancelled choice returns no value and leaves the field as it is. A chosen file goes into
    // the field only and reaches the state on OK.
    if (const std::optional<QString> chosen = m_prompts.openFileName(request))
        EditSound->setText(QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath()));
}

void TStartParF::SpeedButton2Click()
{
    // A file that cannot be played stays silent.
    if (m_sound && !EditSound->text().isEmpty())
        (void)m_sound->play(EditSound->text());
}

// Copies every control back to the state and only then closes, so the caller finds the new values
// as soon as the dialog reports acceptance.
void TStartParF::BitBtnOkClick()
{
    TStart &start = m_state.gStart;
    // Relies on the dialog having been shown, since showEvent is what checks the item matching the
    // stored value.
    m_state.gNetDir = m_netDir->checkedId() == 1;
    start.StartArt = m_start->checkedId();
    start.AutoBeenden = m_beenden->checkedId();
    // The text 10 gives 10; text that is no number would give 0.
    start.CloseTime = EditMin->text().toInt();
    m_state.gShowHints = CBHints->isChecked();
    start.UseSound = CBUseSound->isChecked();
    start.SoundFile = EditSound->text();
    m_state.gClearIndexBeforeEdit = CBIndex->isChecked();
    accept();
}

void TStartParF::BitBtnHelpClick()
{
    // Calling an empty std::function throws, so without a help callback the button and F1 do
    // nothing.
    if (m_showHelpTopic)
        m_showHelpTopic(HelpTopic);
}

void TStartParF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        BitBtnHelpClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
