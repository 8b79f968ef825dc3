/*
 * Shows three stacked grids of birthdays (today, the days ahead, a month), each fed by its own
 * query through a data source. refresh() first renews the day table in the shared AppState and
 * then runs the searches, which open a query and set the heading, counter, colours and, except for
 * today, the cursor. While rows are read, calculateRow fills the calculated columns using the year
 * held in that state. Changes of row, column or focus are only reported by signals; sending mail
 * and opening a record are left to whoever listens.
 */
#include "overview/OverviewPage.h"

#include "calendar/Clock.h"
#include "calendar/ExtrWork.h"
#include "dataset/ChangeWatch.h"
#include "dataset/DBGrid.h"
#include "dataset/DataSource.h"
#include "dataset/QueryDataSet.h"
#include "overview/BirthdaySearch.h"
#include "overview/OverviewActions.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "state/ColorValue.h"
#include "state/Hints.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace overview {

namespace {

// The number of leading columns whose colour is reset and whose width is scaled.
constexpr int ColouredColumns = 8;
// How often the warning colour is painted before the blinking ends.
constexpr int BlinkCycles = 10;

QFont designFont(const QString &family, int points, bool bold = false)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

// These headings stand only until the first successful search replaces them.
QString designHeading(OverviewKind kind)
{
    switch (kind) {
    case OverviewKind::Today:
        return u"Heute"_s;
    case OverviewKind::Ahead:
        return u"5-Tage-Vorausschau"_s;
    case OverviewKind::Month:
        break;
    }
    return u"Monatsübersicht für"_s;
}

QString gridHint(OverviewKind kind)
{
    switch (kind) {
    case OverviewKind::Today:
        return u"Alle Geburtstage dieses Tages"_s;
    case OverviewKind::Ahead:
        return u"Alle Geburtstage des Vorauschauzeitraumes"_s;
    case OverviewKind::Month:
        break;
    }
    return u"Alle Geburtstage des aktuellen Monats"_s;
}

// The number in the object names, such as QGeb1 or DBGrid1 for Today. It relies on the enum
// running from 0 in the order of the blocks.
QString number(OverviewKind kind)
{
    return QString::number(int(kind) + 1);
}

} // namespace

OverviewPage::OverviewPage(AppState &state, dataset::Session &session, const calendar::Clock &clock,
                           platform::Prompts &prompts, QWidget *parent)
    : QWidget(parent), m_state(state), m_session(session), m_clock(clock), m_prompts(prompts)
{
    // The queries and their data sources must exist before createBlocks, because createGrid hands
    // each grid its source.
    for (OverviewKind kind : {OverviewKind::Today, OverviewKind::Ahead, OverviewKind::Month})
        createQuery(kind);
    createPopupMenu();
    createBlocks();
    TimerGrid = new QTimer(this);
    TimerGrid->setObjectName(u"TimerGrid"_s);
    // The timer is only prepared here; showCount starts it when today has hits.
    TimerGrid->setInterval(600);
    connect(TimerGrid, &QTimer::timeout, this, &OverviewPage::TimerGridTimer);
    // A change reported for one of the three queries updates its counter without running the
    // search again.
    auto *watch = new dataset::ChangeWatch(this);
    for (dataset::QueryDataSet *q : {QGeb1, QGeb2, QGeb3})
        watch->watch(q);
    connect(watch, &dataset::ChangeWatch::changed, this, &OverviewPage::followOutsideChange);
}

void OverviewPage::followOutsideChange(dataset::DataSet *set)
{
    // The count is read afresh from the set. Those for today and the days ahead are also kept in
    // the shared state; the month's goes only to its label.
    const int count = int(set->recordCount());
    if (set == QGeb1) {
        m_state.gStart.TodayCount = count;
        showCount(OverviewKind::Today, count);
    } else if (set == QGeb2) {
        m_state.gStart.AheadCount = count;
        showCount(OverviewKind::Ahead, count);
    } else {
        showCount(OverviewKind::Month, count);
    }
}

// The child objects are deleted by the base class destructor, after this body has run, so their
// signals must be cut off here.
OverviewPage::~OverviewPage()
{
    // The queries close while they are destroyed; nobody listens any more.
    for (dataset::DataSource *source : {DataSource1, DataSource3, DataSource4})
        disconnect(source, nullptr, this, nullptr);
}

// ---- Construction ---------------------------------------------------------------------------

void OverviewPage::createQuery(OverviewKind kind)
{
    auto *query = new dataset::QueryDataSet(m_session, this);
    query->setObjectName(u"QGeb"_s + number(kind));
    // These four fields are not part of the SELECT; calculateRow supplies their values for each
    // record.
    query->addCalculatedField(u"amTag"_s, engine::FieldType::Alpha, 12);
    query->addCalculatedField(shortWeekdayField(kind), engine::FieldType::Alpha, 6);
    query->addCalculatedField(u"Alter"_s, engine::FieldType::Long);
    query->addCalculatedField(u"NaechsterGeb"_s, engine::FieldType::Alpha, 10);
    // The lambda carries kind along, so one method can serve all three queries. The cast holds
    // because the handler is attached to a QueryDataSet.
    query->handlers.calcFields = [this, kind](dataset::DataSet &set) {
        calculateRow(kind, static_cast<dataset::QueryDataSet &>(set));
    };
    auto *source = new dataset::DataSource(this);
    source->setDataSet(query);
    // Moving to another record may change the address under the cursor, so the signal is passed
    // straight on.
    connect(source, &dataset::DataSource::dataChange, this, &OverviewPage::mailButtonUpdateNeeded);
    // Indexed by kind, so the order must match the enum. The numbers of the names do not follow
    // those of the queries: QGeb2 belongs to DataSource3.
    const std::array<QString, 3> sourceNames{u"DataSource1"_s, u"DataSource3"_s, u"DataSource4"_s};
    source->setObjectName(sourceNames[std::size_t(kind)]);
    switch (kind) {
    case OverviewKind::Today:
        QGeb1 = query;
        DataSource1 = source;
        break;
    case OverviewKind::Ahead:
        QGeb2 = query;
        DataSource3 = source;
        break;
    case OverviewKind::Month:
        QGeb3 = query;
        DataSource4 = source;
        break;
    }
}

void OverviewPage::createBlocks()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (OverviewKind kind : {OverviewKind::Today, OverviewKind::Ahead, OverviewKind::Month}) {
        auto *panel = new QFrame(this);
        panel->setObjectName(u"Panel"_s + QString::number(int(kind) + 4));
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(3, 3, 3, 3);
        panelLayout->setSpacing(0);

        auto *bar = new QFrame(panel);
        bar->setObjectName(u"BPanel"_s + number(kind));
        bar->setFixedHeight(24);
        bar->setFrameShape(QFrame::StyledPanel);
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(6, 0, 0, 0);
        auto *heading = new QLabel(designHeading(kind), bar);
        heading->setObjectName(u"BLabel"_s + number(kind));
        heading->setFont(designFont(u"Tahoma"_s, 8, true));
        barLayout->addWidget(heading);
        // The boxes go in before the stretch, which places them right beside the heading and
        // pushes the counter to the far edge.
        if (kind == OverviewKind::Month)
            createMonthBoxes(bar);
        barLayout->addStretch(1);
        auto *counter = new QLabel(bar);
        counter->setObjectName(u"ALabel"_s + number(kind));
        counter->setFont(designFont(u"Tahoma"_s, 8, true));
        counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counter->setFixedWidth(185);
        // The counter stays hidden until showCount has a number above zero.
        counter->hide();
        barLayout->addWidget(counter);
        panelLayout->addWidget(bar);
        panelLayout->addWidget(createGrid(kind, panel), 1);

        // Besides keeping the pointers, this fixes the height of the upper two blocks. The month
        // block gets none and takes up the remaining space through its stretch factor below.
        switch (kind) {
        case OverviewKind::Today:
            Panel4 = panel, BLabel1 = heading, ALabel1 = counter;
            panel->setFixedHeight(103);
            break;
        case OverviewKind::Ahead:
            Panel5 = panel, BLabel2 = heading, ALabel2 = counter;
            panel->setFixedHeight(121);
            break;
        case OverviewKind::Month:
            Panel6 = panel, BLabel3 = heading, ALabel3 = counter;
            break;
        }
        layout->addWidget(panel, kind == OverviewKind::Month ? 1 : 0);
    }
}

void OverviewPage::addTopBar(QWidget *bar)
{
    bar->setParent(this);
    // The cast relies on createBlocks having installed a QVBoxLayout. Position 0 puts the bar
    // above today's block.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, bar);
}

void OverviewPage::createMonthBoxes(QFrame *bar)
{
    const auto box = [this, bar](const char *name, int width) {
        auto *combo = new QComboBox(bar);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setFixedWidth(width);
        combo->setFont(designFont(u"Tahoma"_s, 8, true));
        QPalette colours =
            combo->palette(); // grey with yellow text (a palette is far cheaper than a style sheet)
        for (const auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
            colours.setColor(role, QColor(0x80, 0x80, 0x80));
        for (const auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
            colours.setColor(role, QColor(0xFF, 0xFF, 0x00));
        combo->setPalette(colours);
        setHint(combo, u"Monatsauswahl"_s);
        // The filter sees key presses before the box does, which CBMonKeyDown needs to wrap around
        // at the ends.
        combo->installEventFilter(this);
        // activated is sent only for a choice by the user. Setting the index in code, as
        // Strintgeber and fillYearBox do, therefore starts no search. Month and year share the
        // slot because either choice needs the same month search.
        connect(combo, &QComboBox::activated, this, &OverviewPage::CBMonChange);
        bar->layout()->addWidget(combo);
        return combo;
    };
    CBMon = box("CBMon", 105);
    // The months are added in calendar order, so index + 1 is the month number; CBMonChange and
    // Strintgeber depend on that.
    for (int month = 1; month <= 12; ++month)
        CBMon->addItem(ExtrWork::MonthName(month));
    // The year box stays empty until fillYearBox is called.
    CBJahr = box("CBJahr", 81);
}

dataset::DBGrid *OverviewPage::createGrid(OverviewKind kind, QWidget *parent)
{
    auto *g = new dataset::DBGrid(parent);
    g->setObjectName(u"DBGrid"_s + number(kind));
    g->setDataSource(kind == OverviewKind::Today   ? DataSource1
                     : kind == OverviewKind::Ahead ? DataSource3
                                                   : DataSource4);
    std::vector<dataset::DBGridColumn> columns;
    for (const OverviewColumn &c : overviewColumns(kind)) {
        columns.emplace_back(c.field, c.title, c.alignment, c.width);
        columns.back().visible = c.visible;
    }
    // Only the first column is bold. The column list must not be empty, since front() is used
    // without a test.
    columns.front().font = designFont(u"MS Sans Serif"_s, 8, true);
    g->setColumns(std::move(columns));
    g->setTitleFont(designFont(u"Tahoma"_s, 8));
    setHint(g, gridHint(kind));
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &pos) { PMGrid->popup(g->viewport()->mapToGlobal(pos)); });
    connect(g, &QAbstractItemView::doubleClicked, this, &OverviewPage::openRecordRequested);
    connect(g, &dataset::DBGrid::columnEntered, this, &OverviewPage::mailButtonUpdateNeeded);
    // Lets eventFilter notice when the grid receives the focus and when a cursor key is released.
    g->installEventFilter(this);
    switch (kind) {
    case OverviewKind::Today:
        DBGrid1 = g;
        break;
    case OverviewKind::Ahead:
        DBGrid2 = g;
        break;
    case OverviewKind::Month:
        DBGrid3 = g;
        break;
    }
    return g;
}

void OverviewPage::createPopupMenu()
{
    // One menu serves all three grids; its captions and enabled states are set anew each time it
    // is about to show.
    PMGrid = new QMenu(this);
    PMGrid->setObjectName(u"PMGrid"_s);
    pmiEMailsenden = PMGrid->addAction(u"E-Mail senden..."_s);
    pmiEMailsenden->setObjectName(u"pmiEMailsenden"_s);
    PMGrid->addSeparator();
    pmiKontorastarten1 = PMGrid->addAction(u"&Datensatz einstellen"_s);
    pmiKontorastarten1->setObjectName(u"pmiKontorastarten1"_s);
    connect(PMGrid, &QMenu::aboutToShow, this, [this] { PMGridPopup({}); });
    connect(pmiEMailsenden, &QAction::triggered, this, &OverviewPage::mailRequested);
    connect(pmiKontorastarten1, &QAction::triggered, this, &OverviewPage::openRecordRequested);
}

// ---- Day table and searches ----------------------------------------------------------------

void OverviewPage::fillYearBox(int currentYear)
{
    CBJahr->clear();
    // For 2026 the box offers 2025, 2026 and 2027, so index 1 is the current year.
    for (int year = currentYear - 1; year <= currentYear + 1; ++year)
        CBJahr->addItem(QString::number(year));
    CBJahr->setCurrentIndex(1);
}

void OverviewPage::Strintgeber()
{
    const QDate today = m_clock.today();
    CBMon->setCurrentIndex(today.month() - 1);
    // The size includes today: 7 gives today and six days ahead. Both the statements and the
    // look-ahead heading follow from this table.
    m_state.gTagRecs = dayTable(today, m_state.gVorausschauTage);
    // An empty table has no first entry; the previous month pattern then stays in force.
    if (!m_state.gTagRecs.isEmpty())
        m_state.gMonthPattern = monthPatternOfDay(m_state.gTagRecs.first());
}

void OverviewPage::refresh()
{
    // Must run first, because the searches below read the day table and the month pattern it
    // writes.
    Strintgeber();
    SearchTodayAndAhead();
    SearchMonth(m_state.gMonthPattern);
}

void OverviewPage::openQuery(OverviewKind kind, const QString &statement)
{
    dataset::QueryDataSet *q = query(kind);
    // The query is closed before its database and text are replaced. The statement is split again
    // at the line breaks that BirthdaySearch joined it with.
    q->close();
    q->setDatabaseName(m_state.gDBPath);
    q->setSql(statement.split(u'\n'));
    q->open();
}

void OverviewPage::SearchTodayAndAhead()
{
    try {
        // With fewer than two entries there is no day ahead, and the look-ahead statement would
        // have a WHERE without a condition. The exception leads to the same message as a failed
        // query.
        if (m_state.gTagRecs.size() < 2)
            throw std::runtime_error("day table too short");
        // If today's search throws, the look-ahead search is skipped and one message covers both.
        searchToday();
        searchAhead();
    } catch (const std::exception &) {
        showSearchError(u"Termello Rix <112>: Fehler beim Erstellen der Tagesübersicht."_s);
    }
}

void OverviewPage::searchToday()
{
    openQuery(OverviewKind::Today, todayStatement(m_state.gTagRecs.first()));
    // The heading changes only after the query has opened, so a failure leaves the old one
    // standing.
    BLabel1->setText(todayHeading(m_clock.today()));
    m_state.gStart.TodayCount = int(QGeb1->recordCount());
    showCount(OverviewKind::Today, m_state.gStart.TodayCount);
}

void OverviewPage::searchAhead()
{
    // Entry 0 is today, so seven entries mean six days ahead.
    const int aheadDays = int(m_state.gTagRecs.size()) - 1;
    openQuery(OverviewKind::Ahead, aheadStatement(m_state.gTagRecs));
    BLabel2->setText(aheadHeading(m_clock.today(), aheadDays));
    m_state.gStart.AheadCount = int(QGeb2->recordCount());
    showCount(OverviewKind::Ahead, m_state.gStart.AheadCount);
    // Needs the open query; it tries today first and then each following day.
    positionOn(OverviewKind::Ahead, aheadPositionKeys(m_clock.today(), aheadDays));
}

void OverviewPage::SearchMonth(const QString &pattern)
{
    try {
        openQuery(OverviewKind::Month, monthStatement(pattern));
        // The text names no month because the month box stands right beside it.
        BLabel3->setText(u"Monatsübersicht für Monat"_s);
        showCount(OverviewKind::Month, int(QGeb3->recordCount()));
        positionOn(OverviewKind::Month, monthPositionKeys(m_clock.today(), m_state.gMonthPattern));
        // The button may be missing. It follows the month grid here, whichever grid has the focus.
        if (m_mailButton)
            m_mailButton->setEnabled(!currentText(DBGrid3, u"email"_s).isEmpty());
        // The month name comes from the box, which must therefore already show the month being
        // searched.
        setHint(DBGrid3, u"Alle Geburtstage des Monats  "_s + CBMon->currentText());
    } catch (const std::exception &) {
        showSearchError(u"Termello Rix <114>: Fehler beim Erstellen der Monatsübersicht."_s);
    }
}

void OverviewPage::showSearchError(const QString &text)
{
    // The flag is true only while the message is open. The rollback restores its former value on
    // every way out, also after an exception.
    const QScopedValueRollback open(m_searchMessageOpen, true);
    m_prompts.message({platform::PromptKind::Error, {}, text});
}

void OverviewPage::showCount(OverviewKind kind, int count)
{
    QLabel *counter = kind == OverviewKind::Today ? ALabel1 : kind == OverviewKind::Ahead ? ALabel2 : ALabel3;
    // Without hits there is no "0" to read: the counter disappears and the grid loses its colours.
    if (count == 0) {
        counter->hide();
        ColorGridColumns(grid(kind), 0);
        return;
    }
    // Only today's grid blinks, and only when it has hits. Starting a running timer begins its
    // interval again.
    if (kind == OverviewKind::Today)
        TimerGrid->start();
    ColorGridColumns(grid(kind), count);
    counter->setText(counterText(count));
    counter->show();
}

void OverviewPage::positionOn(OverviewKind kind, const QList<int> &dayIndexes)
{
    dataset::QueryDataSet *q = query(kind);
    for (int key : dayIndexes) {
        // The first key with a matching record wins, so the order of the list is the order of
        // preference. Finding none is not an error.
        if (q->locate(u"gbsi"_s, qint64(key)))
            return;
    }
}

void OverviewPage::calculateRow(OverviewKind kind, dataset::QueryDataSet &q)
{
    const QDate birth = q.fieldByName(u"geburtstag"_s).asDate();
    // The selected year is read while the rows are calculated, so it has to be set before the
    // query is opened.
    const OverviewRowValues row = calculateOverviewRow(kind, birth, m_state.gSelectedYear, m_clock);
    q.fieldByName(u"Alter"_s).setValue(qint64(row.alter));
    // The age is stored for every row, the three date texts only for a row that counts as dated.
    if (!row.dated)
        return;
    q.fieldByName(u"amTag"_s).setValue(row.amTag);
    q.fieldByName(shortWeekdayField(kind)).setValue(row.wochenTag);
    q.fieldByName(u"NaechsterGeb"_s).setValue(row.naechsterGeb);
}

void OverviewPage::closeQueries()
{
    QGeb1->close();
    QGeb2->close();
    QGeb3->close();
}

// ---- Month and year choice -----------------------------------------------------------------

void OverviewPage::CBMonChange()
{
    const platform::WaitCursor wait;
    // Set before the search, because calculateRow reads it for the new rows.
    m_state.gSelectedYear = CBJahr->currentText().toInt();
    // The pattern is taken before the pending events run, so they cannot change which month is
    // searched.
    const QString pattern = monthPatternOf(CBMon->currentIndex() + 1);
    QCoreApplication::processEvents();
    SearchMonth(pattern);
}

bool OverviewPage::CBMonKeyDown(int key)
{
    const int last = CBMon->count() - 1;
    // Wraps the month around: Down on December goes to January, Up on January to December. The
    // year box is left as it is.
    if (key == Qt::Key_Down && CBMon->currentIndex() == last) {
        CBMon->setCurrentIndex(0);
    } else if (key == Qt::Key_Up && CBMon->currentIndex() == 0) {
        CBMon->setCurrentIndex(last);
    } else {
        // All other keys are left to the box itself.
        return false;
    }
    // Setting the index sends no activated signal, so the search is started by hand.
    CBMonChange();
    return true;
}

bool OverviewPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool isBox = watched == CBMon || watched == CBJahr;
    const bool isGrid = watched == DBGrid1 || watched == DBGrid2 || watched == DBGrid3;
    // Only reported, not consumed: the event still goes on to the widget.
    if ((isBox || isGrid) && event->type() == QEvent::FocusIn)
        emit mailButtonUpdateNeeded();
    // Returning true swallows the key, so the box does not move a second time after a wrap.
    if (isBox && event->type() == QEvent::KeyPress)
        return CBMonKeyDown(static_cast<QKeyEvent *>(event)->key());
    // The release is used because the filter runs before the grid handles a press; by the release
    // the grid has already moved.
    if (isGrid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
            emit mailButtonUpdateNeeded();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Colours, blinking and widths ----------------------------------------------------------

void OverviewPage::ColorGridColumns(dataset::DBGrid *grid, int count)
{
    const TGridColors &colors = m_state.gGridColors;
    const bool coloured = colors.DBGitterUseColor && count > 0;
    // Colouring covers every column. Resetting touches at most the first eight, and fewer if the
    // grid has fewer.
    const int columns = coloured ? grid->gridColumnCount() : qMin(ColouredColumns, grid->gridColumnCount());
    for (int i = 0; i < columns; ++i) {
        const QString &field = grid->columns()[std::size_t(i)].fieldName;
        // An invalid QColor takes the column's own colour away again.
        grid->setColumnColor(i, coloured ? toQColor(overviewColumnColor(field, colors)) : QColor());
    }
}

// Each tick switches three columns of today's grid between the warning colour and yellow. Counted
// from zero, the warning colour is painted on ticks 1, 3, 5 and so on; the tenth time is tick 19,
// after about 11.4 seconds, and there the timer stops.
void OverviewPage::TimerGridTimer()
{
    const TGridColors &colors = m_state.gGridColors;
    const int amTag = columnOf(DBGrid1, u"amTag"_s);
    const int blinking[] = {amTag, columnOf(DBGrid1, u"geburtstag"_s), columnOf(DBGrid1, u"Wochentag"_s)};
    const auto paint = [this, &blinking](const QColor &color) {
        for (int column : blinking)
            DBGrid1->setColumnColor(column, color);
    };
    const QColor warn = toQColor(colors.GridColorWarnColor);
    // The grid itself holds the blink state: the colour of the amTag column tells which half of
    // the cycle is due. That column must exist, as its index is used without a test.
    if (DBGrid1->columns()[std::size_t(amTag)].color == warn) {
        paint(toQColor(clYellow));
        return;
    }
    paint(warn);
    // Only the warning half is counted, since the yellow half has returned above.
    if (++m_blinkCount < BlinkCycles)
        return;
    TimerGrid->stop();
    if (colors.DBGitterUseColor)
        DBGrid1->setColumnColor(amTag, toQColor(colors.GridColorWoTag));
    else
        paint(QColor());
}

void OverviewPage::stopBlinking()
{
    // Stops the timer only; the colours last painted remain.
    TimerGrid->stop();
}

void OverviewPage::ScaleOverviewColumns(int windowWidth)
{
    // The base widths of today's columns are used for all three grids, so their columns stay
    // aligned. The list needs at least eight entries.
    const QList<OverviewColumn> columns = overviewColumns(OverviewKind::Today);
    for (dataset::DBGrid *g : {DBGrid1, DBGrid2, DBGrid3}) {
        for (int i = 0; i < ColouredColumns; ++i)
            g->setColumnWidth(i, scaledColumnWidth(windowWidth, columns[i].baseWidth, 744));
    }
}

void OverviewPage::scalePanels(int windowHeight)
{
    // 103 and 121 are the heights createBlocks sets at first, so change them in both places. The
    // month block takes the rest.
    Panel4->setFixedHeight(scaledColumnWidth(windowHeight, 103, 530));
    Panel5->setFixedHeight(scaledColumnWidth(windowHeight, 121, 530));
}

// ---- Rows and focus ------------------------------------------------------------------------

void OverviewPage::PMGridPopup(const QPoint &)
{
    // Without a focused grid, g and q are null; the record item is then disabled and both captions
    // take their form without a name.
    dataset::DBGrid *g = focusedGrid();
    const dataset::QueryDataSet *q = queryOf(g);
    // The menu item copies the state of the mail button and is disabled when there is no button.
    pmiEMailsenden->setEnabled(m_mailButton && m_mailButton->isEnabled());
    pmiKontorastarten1->setEnabled(q && q->isActive() && !q->isEmpty());
    const QString name = currentText(g, u"name"_s);
    pmiEMailsenden->setText(mailItemCaption(name));
    pmiKontorastarten1->setText(openRecordItemCaption(name));
}

dataset::DBGrid *OverviewPage::focusedGrid() const
{
    // The window remembers its focus widget even while a popup menu or another window is active,
    // so the grid can still be found then.
    QWidget *focus = window()->focusWidget();
    for (dataset::DBGrid *g : {DBGrid1, DBGrid2, DBGrid3}) {
        if (focus == g)
            return g;
    }
    return nullptr;
}

QString OverviewPage::focusedGridText(const QString &field) const
{
    return currentText(focusedGrid(), field);
}

qint64 OverviewPage::focusedRecordNumber() const
{
    const dataset::QueryDataSet *q = queryOf(focusedGrid());
    // 0 stands for no record: no grid focused, a closed query or an empty result.
    if (!q || !q->isActive() || q->isEmpty())
        return 0;
    const dataset::Field *nr = q->findField(u"Nr"_s);
    return nr ? nr->asInteger() : 0;
}

bool OverviewPage::mailPossible() const
{
    return !focusedGridText(u"email"_s).isEmpty();
}

void OverviewPage::focusMonthGrid()
{
    DBGrid3->setFocus();
}

QString OverviewPage::currentText(const dataset::DBGrid *g, const QString &field) const
{
    const dataset::QueryDataSet *q = queryOf(g);
    // An inactive or empty query has no current record to read, so the text is empty, as it is for
    // an unknown field.
    if (!q || !q->isActive() || q->isEmpty())
        return {};
    const dataset::Field *f = q->findField(field);
    return f ? f->displayText() : QString();
}

dataset::QueryDataSet *OverviewPage::queryOf(const dataset::DBGrid *g) const
{
    // Without this test a null g would match a grid pointer that is not yet set during
    // construction.
    if (g == nullptr)
        return nullptr;
    return g == DBGrid1 ? QGeb1 : g == DBGrid2 ? QGeb2 : g == DBGrid3 ? QGeb3 : nullptr;
}

dataset::DBGrid *OverviewPage::grid(OverviewKind kind) const
{
    return kind == OverviewKind::Today ? DBGrid1 : kind == OverviewKind::Ahead ? DBGrid2 : DBGrid3;
}

dataset::QueryDataSet *OverviewPage::query(OverviewKind kind) const
{
    return kind == OverviewKind::Today ? QGeb1 : kind == OverviewKind::Ahead ? QGeb2 : QGeb3;
}

int OverviewPage::columnOf(const dataset::DBGrid *g, const QString &field) const
{
    const auto &columns = g->columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Field names are compared without regard to case. The result is -1 when no column
        // matches, which a caller must not use as an index.
        if (columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace overview
