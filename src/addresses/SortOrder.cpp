/*
 * Puts the address table into the order held in gSortierung, or into input order, and marks the
 * sorted grid column. User commands first settle a pending edit, then change the sort state, then
 * call ApplySortOrder, which builds the index and reopens both data sets. QMain doubles as the
 * carrier of the index statements, so its select statement has to be put back afterwards. The
 * order in use is read from the index name of TMain, while gInputOrder tells whether
 * ApplySortOrder may set one.
 */
#include "addresses/SortOrder.h"

#include "addresses/AddressData.h"
#include "addresses/AddressTable.h"
#include "addresses/SortColumns.h"
#include "dataset/DBGrid.h"
#include "dataset/DataSource.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "state/ColorValue.h"

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

bool sameColumn(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Age, mobile and fax leave input order before the comparison with the current column, so a
// repeated command on them flips the direction even from input order.
bool leavesInputOrderFirst(const QString &column)
{
    return sameColumn(column, u"Alter"_s) || sameColumn(column, u"Mobil"_s) || sameColumn(column, u"PFax"_s);
}

} // namespace

SortOrder::SortOrder(AppState &state, AddressData &data, platform::Prompts &prompts, dataset::DBGrid &grid,
                     QObject *parent)
    : QObject(parent), m_state(state), m_data(data), m_prompts(prompts), m_grid(grid)
{
}

// Gives the NR used to find the record again after a reopen. 0 means there is none to return to:
// the table is closed or empty, or the record is still being inserted.
qint64 SortOrder::currentNumber() const
{
    const dataset::TableDataSet *table = m_data.TMain;
    if (!table->isActive() || table->isEmpty() || table->state() == dataset::DataSet::State::Insert)
        return 0;
    return table->fieldByName(u"NR"_s).asInteger();
}

void SortOrder::ApplySortOrder()
{
    const platform::WaitCursor wait;
    const TSortierung &sort = m_state.gSortierung;
    try {
        // Has to be read before the close, which loses the current record.
        const qint64 number = sort.GoFirst ? 0 : currentNumber();
        dataset::TableDataSet &table = *m_data.TMain;
        dataset::QueryDataSet &query = *m_data.QMain;
        table.close();
        // The table lets go of the index and is closed before the statement that builds it runs.
        table.setIndexName(QString());
        query.close();
        query.clearSql();
        query.setSql({sortIndexStatement(sort.Column, sort.Ascending)});
        query.execSql();
        query.close();
        // The index is built in input order too, but the table then opens without it.
        if (!m_state.gInputOrder)
            table.setIndexName(sortIndexName());
        table.open();
        if (sort.GoFirst)
            table.first();
        if (number > 0)
            (void)table.locate(u"NR"_s, number);
        // Replaces the index statement, so that QMain delivers the addresses again.
        query.setSql({selectAllStatement()});
        query.open();
        MarkSortColumn();
        emit mailButtonUpdateNeeded();
    } catch (const dataset::Abort &) {
        // A refused post of the record being edited: nothing was changed.
    } catch (const std::exception &) {
        m_prompts.message({platform::PromptKind::Error,
                           {},
                           u"Termello Rix <110>: Sortierreihenfolge konnte nicht eingstellt werden."_s});
    }
}

// Exceptions pass through to the callers, which catch them.
void SortOrder::reopenTable(bool withIndex)
{
    dataset::TableDataSet &table = *m_data.TMain;
    const qint64 number = currentNumber();
    table.close();
    table.setIndexName(withIndex ? sortIndexName() : QString());
    table.open();
    if (number > 0)
        (void)table.locate(u"NR"_s, number);
}

void SortOrder::ToggleSortDirection()
{
    // Leaving input order counts as the whole step: an ascending order comes back ascending, and
    // only the next call makes it descending.
    if (m_state.gInputOrder) {
        m_state.gInputOrder = false;
        ApplySortOrder();
        return;
    }
    m_state.gSortierung.Ascending = !m_state.gSortierung.Ascending;
    ApplySortOrder();
    emit statusUpdateNeeded();
}

void SortOrder::ClearSortIndex()
{
    try {
        // The index itself stays in the database; the table merely stops using it, so
        // MarkSortColumn then finds no column to mark.
        reopenTable(false);
    } catch (const std::exception &) {
        // The data page stays as far as it got.
    }
    MarkSortColumn();
}

void SortOrder::DropSortIndex()
{
    const platform::WaitCursor wait;
    try {
        // The table must give up the index before it can be dropped.
        reopenTable(false);
        m_data.QMain->close();
        m_data.QMain->setSql({dropSortIndexStatement()});
        m_data.QMain->execSql();
    } catch (const std::exception &) {
        // No index to drop, or the table is busy: nothing to undo.
    }
    // A separate try, so that table and query are opened again even when the drop failed.
    try {
        reopenTable(false);
        m_data.QMain->close();
        m_data.QMain->setSql({selectAllStatement()});
        m_data.QMain->open();
    } catch (const std::exception &) {
    }
    MarkSortColumn();
}

void SortOrder::MarkSortColumn()
{
    const TGridColors &colors = m_state.gGridColors;
    const bool coloured = colors.DBGitterUseColor;
    QString sorted;
    // Goes by the index really set, not by gInputOrder; without it sorted stays empty and no
    // column is marked.
    if (m_data.TMain->indexName() == sortIndexName()) {
        const SortColumn *entry = findSortColumn(m_state.gSortierung.Column);
        sorted = entry ? entry->gridField : m_state.gSortierung.Column;
        // GBSi has no grid field of its own, so the birth date column carries its mark.
        if (sameColumn(m_state.gSortierung.Column, u"GBSi"_s))
            sorted = u"Geburtstag"_s;
    }
    const auto &columns = m_grid.columns();
    // Each column is written, which also removes the mark of the previous order. Contrast falls on
    // the second, fourth and further even columns, and the sort colour overrides it. With colours
    // off, all get the default QColor.
    for (int i = 0; i < int(columns.size()); ++i) {
        QColor color;
        if (coloured && i % 2 == 1)
            color = toQColor(colors.GridColorKontrast);
        if (!sorted.isEmpty() && sameColumn(columns[std::size_t(i)].fieldName, sorted))
            color = coloured ? toQColor(colors.GridColorSortierung) : QColor();
        m_grid.setColumnColor(i, color);
    }
}

void SortOrder::sortCommand(const QString &column)
{
    // If the pending edit is not settled, the sort state stays untouched.
    if (!m_data.postPendingEdit())
        return;
    if (leavesInputOrderFirst(column))
        m_state.gInputOrder = false;
    // A new column takes over the current direction. From "Ort" ascending, "PLZ" sorts ascending,
    // and a second "PLZ" turns it to descending.
    if (!sameColumn(m_state.gSortierung.Column, column)) {
        m_state.gInputOrder = false;
        m_state.gSortierung.Column = column;
        ApplySortOrder();
        emit statusUpdateNeeded();
        return;
    }
    ToggleSortDirection();
}

void SortOrder::setDirection(bool ascending)
{
    if (!m_data.postPendingEdit())
        return;
    // Leaves gInputOrder alone: in input order the new direction is stored but shows only once
    // that order is left.
    m_state.gSortierung.Ascending = ascending;
    ApplySortOrder();
    emit statusUpdateNeeded();
}

void SortOrder::showInputOrder()
{
    if (!m_data.postPendingEdit())
        return;
    ClearSortIndex();
    // Column and direction stay in gSortierung, so a later sort command can return to them.
    m_state.gInputOrder = true;
}

void SortOrder::gridTitleClicked(int column)
{
    const auto &columns = m_grid.columns();
    // An index outside the grid is ignored, as is a column whose field has no sort order.
    if (column < 0 || column >= int(columns.size()))
        return;
    const QString sortColumn = sortColumnOfGridField(columns[std::size_t(column)].fieldName);
    if (!sortColumn.isEmpty())
        sortCommand(sortColumn);
}

} // namespace addresses
