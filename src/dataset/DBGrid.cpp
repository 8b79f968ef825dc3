/*
 * Ties a table view to a data set in both directions: a row picked in the view moves the data set,
 * and a move of the data set moves the selection. The column settings live in the model, and the
 * header takes its widths and hidden sections from there after a reset or a move, while the user's
 * own resizing and dragging is written back. Two flags keep these paths from feeding themselves:
 * m_following while the selection is set from the data set, m_applyingLayout while the header is
 * set from the columns.
 */
#include "dataset/DBGrid.h"

#include "dataset/DBGridDelegate.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "dataset/DataSource.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QScopedValueRollback>

namespace dataset {

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Taken once from the font in use here; a later font change leaves the row height as it is.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QPalette colours = palette(); // the selected row looks the same with and without focus
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DBGrid::onSectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DBGrid::onSectionResized);
    // The header may resize sections while the model resets; the flag keeps those sizes from being
    // stored as the user's widths. applyColumnLayout() clears it. Its connection has to come after
    // setModel(), as slots run in the order of connection and the header must have rebuilt its
    // sections first.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_applyingLayout = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumnLayout);
    connect(m_model, &DataSetModel::currentRowChanged, this, &DBGrid::followDataSet);
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
}

DataSource *DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setColumns(std::vector<DBGridColumn> columns)
{
    m_model->setColumns(std::move(columns));
}

const std::vector<DBGridColumn> &DBGrid::columns() const
{
    return m_model->columns();
}

void DBGrid::setColumnColor(int column, const QColor &color)
{
    m_model->setColumnColor(column, color);
}

void DBGrid::setColumnVisible(int column, bool visible)
{
    m_model->setColumnVisible(column, visible);
    // The model remembers the setting for the next applyColumnLayout(); this call changes the view
    // at once.
    setColumnHidden(column, !visible);
}

void DBGrid::setTitleFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
    m_model->setTitleFont(font);
}

void DBGrid::setTitleColors(const QColor &text, const QColor &background)
{
    m_model->setTitleColors(text, background);
}

int DBGrid::defaultWidth(int column) const
{
    const DataSet *set = m_model->dataSet();
    const int field = m_model->fieldIndex(column);
    const int characters = set && field >= 0 ? set->field(field).displayWidth() : 10;
    // With a digit 7 pixels wide, a field of display width 20 gets 20 * 7 + 8 = 148 pixels, and a
    // column without a field 10 * 7 + 8 = 78.
    return characters * fontMetrics().horizontalAdvance(u'0') + 8;
}

// Widths and visibility from the columns, after a reset or a move.
void DBGrid::applyColumnLayout()
{
    // Setting a width emits sectionResized; without the flag each computed default would be stored
    // as a fixed width.
    m_applyingLayout = true;
    const auto &list = columns();
    for (int column = 0; column < static_cast<int>(list.size()); ++column) {
        const DBGridColumn &c = list[static_cast<std::size_t>(column)];
        setColumnWidth(column, c.width >= 0 ? c.width : defaultWidth(column));
        setColumnHidden(column, !c.visible);
    }
    m_applyingLayout = false;
    const DataSet *set = m_model->dataSet();
    // A reset drops the view's current cell, so the data set's row is selected again; -1 clears
    // the selection.
    followDataSet(set ? static_cast<int>(set->recNo()) : -1);
}

void DBGrid::onSectionResized(int logical, int /*oldSize*/, int newSize)
{
    // Hiding a section reports size 0, which must not replace the width the column gets back when
    // shown.
    if (!m_applyingLayout && newSize > 0)
        m_model->setColumnWidth(logical, newSize);
}

// The header moved a section visually; the model moves the column instead, so that column
// positions and the order of columns() stay the same thing.
void DBGrid::onSectionMoved(int /*logical*/, int oldVisual, int newVisual)
{
    {
        // Blocked, because undoing the move would emit sectionMoved and enter this method again.
        // Dragging the first of A, B, C to the end gives 0 and 2: the header goes back to A, B, C,
        // then the model moves column 0 to 2.
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    m_model->moveColumn(oldVisual, newVisual);
    applyColumnLayout();
    emit columnMoved(oldVisual, newVisual);
}

void DBGrid::followDataSet(int row)
{
    // setCurrentIndex() calls currentChanged() before it returns; the flag stops that call from
    // moving the data set in turn.
    const QScopedValueRollback following(m_following, true);
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // Stays in the user's column, or takes the next visible one to the right; the last column is
    // taken even if hidden.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex target = m_model->index(row, column);
    if (target != currentIndex())
        setCurrentIndex(target);
    else
        selectionModel()->select(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Emitted before the checks below, so a column change counts even when the row stays the same.
    if (current.isValid() && previous.isValid() && current.column() != previous.column())
        emit columnEntered(current.column());
    DataSet *set = m_model->dataSet();
    if (m_following || m_model->isChangingRows() || !current.isValid() || !set || !set->isActive() ||
        current.row() == set->recNo())
        return;
    // The implicit post may move rows; the persistent index follows its record.
    const QPersistentModelIndex target(current);
    // The row is read only after checkBrowseMode(): if the post takes a record from row 2 to row
    // 7, a target at row 5 is now at row 4.
    const bool moved = runGuarded(dataSource(), [&] {
        set->checkBrowseMode();
        if (target.isValid())
            set->moveTo(target.row());
    });
    // The move failed, the target row is gone or the data set stands elsewhere: the selection
    // returns to the data set's record.
    if (!moved || !target.isValid() || target.row() != set->recNo())
        followDataSet(static_cast<int>(set->recNo()));
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    DataSet *set = m_model->dataSet();
    const bool leaves =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    // A new record with changes, or one in edit mode, stays as it is.
    if (m_cancelOnExit && leaves && set && set->state() == DataSet::State::Insert && !set->isModified())
        runGuarded(dataSource(), [set] { set->cancel(); });
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace dataset
