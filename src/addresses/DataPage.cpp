/*
 * Builds the widgets of the address page, binds them to one data source and routes their events to
 * the rule objects. Events take two paths: connectRules turns signals of the rules, the data
 * source and the grid into the page's own signals or into calls, while focus changes, label clicks
 * and released arrow keys arrive through eventFilter. The base colour of the inputs is shared by
 * the focus highlight and the birth date check, so whichever runs last decides what DBEdit4 shows.
 */
#include "addresses/DataPage.h"

#include "addresses/AddressData.h"
#include "addresses/DateInput.h"
#include "addresses/EditRules.h"
#include "addresses/SearchFilter.h"
#include "addresses/SortOrder.h"
#include "calendar/Clock.h"
#include "dataset/DBEdit.h"
#include "dataset/DBGrid.h"
#include "dataset/DBMemo.h"
#include "dataset/DBNavigator.h"
#include "dataset/DataSource.h"
#include "dataset/TableDataSet.h"
#include "state/ColorValue.h"
#include "state/Hints.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

// Links a label panel to its sort column: addLabelPanel writes this dynamic property and
// labelPanelClicked reads it back.
constexpr char SortColumnProperty[] = "sortColumn";
constexpr TColor BirthdayWarningColor = 0x008080FF;
constexpr TColor WindowColor = 0xFF000005;

// A field label panel of the entry form at its designed place; a click on it runs the sort
// command of sortColumn (none when empty).
QLabel *addLabelPanel(QWidget *parent, int number, const QString &caption, QPoint position,
                      const QString &sortColumn = {})
{
    auto *panel = new QLabel(caption, parent);
    panel->setObjectName(u"BPanel"_s + QString::number(number));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(QRect(position, QSize(84, 21)));
    panel->setProperty(SortColumnProperty, sortColumn);
    return panel;
}

// Works on a copy of the widget's palette and replaces just the Base role, the background of input
// widgets, so text and selection colours stay as they are.
void setBaseColor(QWidget *widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    widget->setPalette(palette);
}

QFrame *line(QWidget *parent, const char *name)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

const QStringList navigatorHints{u"Erster Datensatz  <Strg+F5>"_s,
                                 u"Vorheriger Datensatz  <Strg+F6>"_s,
                                 u"Nächster Datensatz  <Strg+F7>"_s,
                                 u"Letzter Datensatz  <Strg+F8>"_s,
                                 u"Datensatz einfügen  <Alt+N>"_s,
                                 u"Datensatz löschen  <Alt+L>"_s,
                                 u"Datensatz bearbeiten  <Alt+B>"_s,
                                 u"Datensatz speichern  <Alt+S>"_s,
                                 u"Datensatzbearbeitung abbrechen  <Alt+A>"_s,
                                 u"Daten aktualisieren"_s};

} // namespace

DataPage::DataPage(AppState &state, AddressData &data, platform::Prompts &prompts,
                   const calendar::Clock &clock, QWidget *parent)
    : QWidget(parent), m_state(state), m_data(data), m_source(*data.SMain), m_prompts(prompts), m_clock(clock)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // createForm sets Panel9, which the next line hands to the layout, and createRules further
    // down needs the grid and the filter widgets, so these steps cannot be moved past one another.
    createForm();
    layout->addWidget(Panel9);
    // Only the grid has a stretch factor, so it takes the height left over when the window grows.
    layout->addWidget(createGrid(), 1);
    Panel10 = new QWidget(this);
    Panel10->setObjectName(u"Panel10"_s);
    createFilterRow(Panel10);
    layout->addWidget(Panel10);
    createRules();
    connectRules();
    watchFocus();
}

DataPage::~DataPage() = default;

// SortOrder comes first because EditRules keeps a reference to it and calls it after a post or a
// cancel. SearchFilter is given the filter row's widgets and the grid, which must exist by now.
void DataPage::createRules()
{
    m_sort = new SortOrder(m_state, m_data, m_prompts, *DBGrid4, this);
    m_rules = new EditRules(m_state, m_data, *m_sort, m_prompts, m_clock, this);
    m_rules->install();
    m_filter = new SearchFilter(m_data, m_prompts, m_clock,
                                {ComboBox1, Edit1, SPFiltern, SPUndoFiltern, DBGrid4}, this);
}

void DataPage::connectRules()
{
    connect(m_sort, &SortOrder::statusUpdateNeeded, this, &DataPage::statusUpdateNeeded);
    connect(m_sort, &SortOrder::mailButtonUpdateNeeded, this, &DataPage::mailButtonUpdateNeeded);
    connect(m_filter, &SearchFilter::statusUpdateNeeded, this, &DataPage::statusUpdateNeeded);
    connect(m_filter, &SearchFilter::mailButtonUpdateNeeded, this, &DataPage::mailButtonUpdateNeeded);
    // The edit is looked up when the signal arrives and used without a null check, so the numbers
    // 1 and 4 must stay in the table of createForm.
    connect(m_rules, &EditRules::surnameFocusWanted, this, [this] { edit(1)->setFocus(); });
    connect(m_rules, &EditRules::birthdayFocusWanted, this, [this] { edit(4)->setFocus(); });
    connect(m_rules, &EditRules::tableEdited, this, &DataPage::mailButtonUpdateNeeded);
    connect(m_rules, &EditRules::tablePosted, this, [this] {
        emit statusUpdateNeeded();
        ShowBirthdayValidity();
        emit mailButtonUpdateNeeded();
        emit addressesChanged();
    });
    connect(m_rules, &EditRules::queryPosted, this, [this] {
        emit statusUpdateNeeded();
        ShowBirthdayValidity();
        emit addressesChanged();
    });
    connect(m_rules, &EditRules::tableDeleted, this, [this] {
        emit statusUpdateNeeded();
        emit addressesChanged();
    });
    connect(&m_data, &AddressData::changedElsewhere, this, [this] {
        emit statusUpdateNeeded();
        emit mailButtonUpdateNeeded();
    });
    // Keeps the birth date's colour in step with the shown record. It repaints DBEdit4 even while
    // that edit has the focus colour.
    connect(&m_source, &dataset::DataSource::dataChange, this, [this] {
        ShowBirthdayValidity();
        emit mailButtonUpdateNeeded();
    });
    using B = dataset::DBNavigator::Button;
    // Marks the coming post as asked for by button, so that EditRules::beforePost skips its
    // question. beforePost resets the flag when it runs to its end, the clicked handler below in
    // the other cases.
    DBNavigator1->beforeAction = [this](B button) {
        if (button == B::Post)
            m_state.gPostByButton = true;
    };
    // A post the navigator asked for but a refused birth date stopped must not spare the next
    // implicit post its question.
    connect(DBNavigator1, &dataset::DBNavigator::clicked, this, [this] { m_state.gPostByButton = false; });
    connect(DBGrid4, &dataset::DBGrid::titleClicked, m_sort, &SortOrder::gridTitleClicked);
    connect(DBGrid4, &dataset::DBGrid::columnMoved, m_sort, &SortOrder::MarkSortColumn);
    connect(DBGrid4, &dataset::DBGrid::columnEntered, this, &DataPage::mailButtonUpdateNeeded);
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, &DataPage::DBGrid4DblClick);
    connect(DBGrid4, &dataset::DBGrid::enterPressed, this, &DataPage::DBGrid4DblClick);
}

// FocusIn drives the highlight for the inputs and the grid; the label panels are watched for
// clicks. DBGrid4 already got this filter in createGrid, but Qt keeps a filter object once per
// watched object and merely moves it to the front, so its events are not handled twice.
void DataPage::watchFocus()
{
    for (QWidget *w : std::initializer_list<QWidget *>{DBMemo1, DBGrid4, ComboBox1, Edit1})
        w->installEventFilter(this);
    for (dataset::DBEdit *e : std::as_const(m_edits))
        e->installEventFilter(this);
    for (QWidget *panel : std::as_const(m_labelPanels))
        panel->installEventFilter(this);
}

// Searches by object name because m_edits is in creation order, which starts 1, 2, 3, 4, 12, 9, so
// the number is no index. A number without an edit gives nullptr.
dataset::DBEdit *DataPage::edit(int number) const
{
    for (dataset::DBEdit *e : m_edits) {
        if (e->objectName() == u"DBEdit"_s + QString::number(number))
            return e;
    }
    return nullptr;
}

void DataPage::ResetEditColors()
{
    for (dataset::DBEdit *e : std::as_const(m_edits))
        setBaseColor(e, WindowColor);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, ComboBox1, DBMemo1})
        setBaseColor(w, WindowColor);
}

// The order sets the priority: all inputs back to the window colour, then the birth date warning,
// then the focus colour, which therefore covers the warning while DBEdit4 is focused. When the
// grid gets the focus, the method stops after the first two steps.
void DataPage::HighlightActiveEdit(QWidget *focused)
{
    ResetEditColors();
    ShowBirthdayValidity();
    auto *boundEdit = qobject_cast<dataset::DBEdit *>(focused);
    const bool input = (boundEdit && m_edits.contains(boundEdit)) || focused == Edit1 ||
                       focused == ComboBox1 || focused == DBMemo1;
    if (!input)
        return;
    const TGridColors &colors = m_state.gGridColors;
    setBaseColor(focused, colors.DBGitterUseColor ? m_state.gColorSchema.EColor : WindowColor);
}

// Starts from the window colour, so that the early returns (no data set, an inactive one, no birth
// date set) leave no old warning behind.
void DataPage::ShowBirthdayValidity()
{
    dataset::DBEdit *birthdayEdit = edit(4);
    setBaseColor(birthdayEdit, WindowColor);
    const dataset::DataSet *set = m_source.dataSet();
    if (!set || !set->isActive())
        return;
    const std::optional<QDate> birthday = setBirthday(set->fieldByName(u"Geburtstag"_s));
    if (!birthday)
        return;
    const QDateTime now = m_clock.now();
    // Measures from midnight of the birth date to the current time: today gives zero or more and
    // passes, tomorrow gives a negative age and warns. The qint64 factor is needed because 47481
    // days are 4102358400000 milliseconds, beyond a 32-bit int.
    const qint64 age = QDateTime(*birthday, QTime(0, 0)).msecsTo(now);
    if (age < 0 || age > qint64(47481) * 24 * 3600 * 1000)
        setBaseColor(birthdayEdit, BirthdayWarningColor);
}

void DataPage::DBGrid4DblClick()
{
    edit(1)->setFocus();
}

// Tells whether the click was used; on true eventFilter swallows the event. The Bemerkung panel
// has an empty column, so a click on it sorts nothing and goes on to the normal handling.
bool DataPage::labelPanelClicked(QObject *watched)
{
    const QString column = watched->property(SortColumnProperty).toString();
    if (column.isEmpty())
        return false;
    m_sort->sortCommand(column);
    return true;
}

// Panel9 must exist already, as it becomes the parent. The object name built from the number is
// the key by which edit() finds the widget again, and m_edits is the list that the colouring and
// watchFocus go through.
dataset::DBEdit *DataPage::addEdit(int number, const QString &field, const QString &hint)
{
    auto *edit = new dataset::DBEdit(Panel9);
    edit->setObjectName(u"DBEdit"_s + QString::number(number));
    edit->setDataSource(&m_source);
    edit->setDataField(field);
    setHint(edit, hint);
    m_edits << edit;
    return edit;
}

void DataPage::createForm()
{
    Panel9 = new QWidget(this);
    Panel9->setObjectName(u"Panel9"_s);
    Panel9->setFixedHeight(170);
    Panel9->setMinimumWidth(775);
    struct EditSpec {
        int number;
        const char *field;
        QString hint;
        QRect place;
    };
    // Qt's default tab order follows creation, so the order of these rows, not their numbers,
    // decides how Tab walks through the form; the memo created after the loop comes last.
    const EditSpec edits[] = {
        {1, "Nachname", u"Eingabefeld für den Nachnamen"_s, {96, 8, 280, 21}},
        {2, "Vorname", u"Eingabefeld für den 1. Vornamen"_s, {96, 32, 145, 21}},
        {3, "Vorname2", u"Eingabefeld für den 2. Vornamen"_s, {245, 32, 131, 21}},
        {4, "Geburtstag", u"Eingabefeld für das Geburtsdatum"_s, {96, 56, 113, 21}},
        {12, "Wochentag", u"Ausgabefeld für den Wochentag des Geburtstages"_s, {213, 56, 28, 21}},
        {9, "Alter", u"Ausgabefeld für das aktuelle Alter"_s, {335, 56, 41, 21}},
        {5, "Strasse", u"Eingabefeld für den Straßennamen"_s, {96, 88, 280, 21}},
        {11, "Land", u"Eingabefeld für das Länderkürzel"_s, {96, 112, 41, 21}},
        {6, "PLZ", u"Eingabefeld für die Postleitzahl"_s, {232, 112, 144, 21}},
        {7, "Ort", u"Eingabefeld für den Ortsnamen"_s, {96, 136, 280, 21}},
        {10, "PTel", u"Eingabefeld für die Telefonnummer"_s, {480, 8, 143, 21}},
        {14, "PFax", u"Eingabefeld für die Faxnummer"_s, {627, 8, 143, 21}},
        {13, "Mobil", u"Eingabefeld für die Mobiltelefonnummer"_s, {480, 32, 290, 21}},
        {8, "Email", u"Eingabefeld für die E-Mail-Adresse"_s, {480, 56, 290, 21}},
    };
    for (const EditSpec &entry : edits) {
        dataset::DBEdit *edit = addEdit(entry.number, QString::fromLatin1(entry.field), entry.hint);
        edit->setGeometry(entry.place);
        // Alter and Wochentag are computed in EditRules::calcFields, so they take no typing and
        // Tab skips them.
        if (entry.number == 9 || entry.number == 12) {
            edit->setAlwaysReadOnly(true);
            edit->setTabStop(false);
        }
        if (entry.number == 11)
            edit->setCharCase(dataset::DBEdit::CharCase::Upper);
    }
    DBMemo1 = new dataset::DBMemo(Panel9);
    DBMemo1->setObjectName(u"DBMemo1"_s);
    DBMemo1->setDataSource(&m_source);
    DBMemo1->setDataField(u"Bemerk"_s);
    DBMemo1->setGeometry(480, 88, 290, 69);
    setHint(DBMemo1, u"Eingabefeld für Bemerkungen"_s);

    m_labelPanels = {
        addLabelPanel(Panel9, 5, u" Nachname "_s, {8, 8}, u"Nachname"_s),
        addLabelPanel(Panel9, 6, u" Vorname 1/2 "_s, {8, 32}, u"Vorname"_s),
        addLabelPanel(Panel9, 7, u" Geburtstag "_s, {8, 56}, u"Geburtstag"_s),
        addLabelPanel(Panel9, 8, u" Alter "_s, {246, 56}, u"Alter"_s),
        addLabelPanel(Panel9, 9, u" E-Mail "_s, {392, 56}, u"Email"_s),
        addLabelPanel(Panel9, 10, u" Strasse "_s, {8, 88}, u"Strasse"_s),
        addLabelPanel(Panel9, 11, u" Land "_s, {8, 112}, u"Land"_s),
        addLabelPanel(Panel9, 12, u" PLZ "_s, {143, 112}, u"PLZ"_s),
        addLabelPanel(Panel9, 13, u" Ort "_s, {8, 136}, u"Ort"_s),
        addLabelPanel(Panel9, 14, u" Telefon / Fax "_s, {392, 8}, u"PTel"_s),
        addLabelPanel(Panel9, 16, u" Mobil "_s, {392, 32}, u"Mobil"_s),
        addLabelPanel(Panel9, 17, u" Bemerkung "_s, {392, 88}),
    };
}

QWidget *DataPage::createGrid()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(u"Panel8"_s);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    DBGrid4 = new dataset::DBGrid(panel);
    DBGrid4->setObjectName(u"DBGrid4"_s);
    DBGrid4->setDataSource(&m_source);
    const Qt::Alignment centred = Qt::AlignCenter;
    using Column = dataset::DBGridColumn;
    // ScaleAddressColumns addresses these columns by position, so their order and number must
    // match its 13 base widths. The hidden NR column counts as column 0.
    std::vector<Column> columns{
        Column(u"NR"_s, u"Adresse"_s, centred),
        Column(u"Nachname"_s, {}, {}, 80),
        Column(u"Vornamen"_s, {}, {}, 90),
        Column(u"Geburtstag"_s, {}, {}, 60),
        Column(u"Alter"_s, {}, centred, 35),
        Column(u"Land"_s),
        Column(u"PLZ"_s),
        Column(u"Ort"_s, {}, {}, 80),
        Column(u"Strasse"_s, {}, {}, 90),
        Column(u"PTel"_s, u"Telefon"_s, {}, 60),
        Column(u"Mobil"_s, {}, {}, 60),
        Column(u"PFax"_s, u"Fax"_s, {}, 60),
        Column(u"Email"_s, u"E-Mail"_s, {}, 200),
    };
    columns.front().visible = false;
    DBGrid4->setColumns(std::move(columns));
    DBGrid4->setTitleFont(QFont(u"Tahoma"_s, 8));
    DBGrid4->installEventFilter(this);
    DBGrid4->setFrameShape(QFrame::NoFrame);
    setHint(DBGrid4, u"Übersicht aller Adressen"_s);
    layout->addWidget(DBGrid4);
    return panel;
}

void DataPage::createFilterRow(QWidget *parent)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(u" Suchfilter "_s, parent);
    label->setObjectName(u"BPanel15"_s);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    row->addWidget(label);
    ComboBox1 = new QComboBox(parent);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // These are the words the user sees, not field names: E-Mail, Fax and Telefon are the titles
    // that the grid gives to Email, PFax and PTel. With 13 entries and 12 visible ones the open
    // list scrolls.
    ComboBox1->addItems({u"Alter"_s, u"E-Mail"_s, u"Fax"_s, u"Geburtstag"_s, u"Land"_s, u"Mobil"_s,
                         u"Nachname"_s, u"Ort"_s, u"PLZ"_s, u"Strasse"_s, u"Telefon"_s, u"Vorname"_s,
                         u"Vorname 2"_s});
    ComboBox1->setMaxVisibleItems(12);
    setHint(ComboBox1, u"Feldauswahl zum Suchfilter"_s);
    row->addWidget(ComboBox1);
    auto *equals = new QLabel(u"="_s, parent);
    equals->setObjectName(u"Label2"_s);
    row->addWidget(equals);
    Edit1 = new QLineEdit(parent);
    Edit1->setObjectName(u"Edit1"_s);
    row->addWidget(Edit1, 1);
    // Takes the parent and row pointers by value. The ampersand in a caption makes the next letter
    // an Alt shortcut, here Alt+F and Alt+Z, so other controls of the window should not claim
    // these letters.
    const auto button = [parent, row](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setAutoRaise(true);
        setHint(b, hint);
        row->addWidget(b);
        return b;
    };
    SPFiltern = button("SPFiltern", u"   &Filter setzen"_s, u"Suchfilter anwenden"_s);
    SPUndoFiltern = button("SPUndoFiltern", u"Filter rückset&zen"_s, u"Suchfilter rücksetzen"_s);
    layout->addLayout(row);
    layout->addWidget(line(parent, "Bevel2"));
    DBNavigator1 = new dataset::DBNavigator(parent);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    DBNavigator1->setDataSource(&m_source);
    DBNavigator1->setPrompts(&m_prompts);
    using B = dataset::DBNavigator::Button;
    DBNavigator1->setVisibleButtons(
        {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post, B::Cancel});
    DBNavigator1->setHints(navigatorHints);
    DBNavigator1->setFixedHeight(36);
    layout->addWidget(DBNavigator1);
    layout->addWidget(line(parent, "Bevel1"));
}

// On a combo box that is not editable, setCurrentText selects the entry with this text and changes
// nothing if there is none, so the word must match an entry made in createFilterRow.
void DataPage::presetSearchField()
{
    ComboBox1->setCurrentText(u"Nachname"_s);
}

// The base widths belong to a window 780 wide. At 1024 the surname column of 80 becomes 80 * 1024
// / 780 = 105.03, rounded to 105, and the e-mail column of 200 becomes 262.56, rounded to 263.
void DataPage::ScaleAddressColumns(int windowWidth)
{
    static constexpr int base[] = {50, 80, 90, 60, 28, 28, 46, 80, 90, 60, 60, 60, 200};
    for (int column = 0; column < int(std::size(base)); ++column) {
        const double width = double(windowWidth) * base[column] / 780;
        DBGrid4->setColumnWidth(column, int(std::nearbyint(width)));
    }
}

bool DataPage::eventFilter(QObject *watched, QEvent *event)
{
    // Goes on instead of returning true, so the widget still handles its own focus event.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        HighlightActiveEdit(static_cast<QWidget *>(watched));
    // The order of the tests matters: the event type comes before the cast to QMouseEvent, which
    // is valid for mouse events alone, and labelPanelClicked comes last because it already runs
    // the sort.
    if (event->type() == QEvent::MouseButtonRelease &&
        m_labelPanels.contains(qobject_cast<QWidget *>(watched)) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && labelPanelClicked(watched))
        return true;
    // Waiting for the release lets the key press move the current cell first, so receivers of the
    // signal find the new record.
    if (watched == DBGrid4 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
            emit mailButtonUpdateNeeded();
    }
    return QWidget::eventFilter(watched, event);
}

// An empty list takes the navigator's texts away, and passing navigatorHints again brings them
// back.
void DataPage::setShowHints(bool show)
{
    DBNavigator1->setHints(show ? navigatorHints : QStringList());
    showHintAsToolTip(SPFiltern, show);
    showHintAsToolTip(SPUndoFiltern, show);
}

} // namespace addresses
