/*
 * Shows the rows of a data set to Qt views, keeping its own row count, current row and
 * column-to-field map so that these change in step with Qt's begin/end calls. Notifications enter
 * through the nested link, which resets everything, brackets a row insertion or removal, or
 * announces changed cells and headers. Cell text is not kept here: data() asks the data set for it
 * on demand. The column setters write to the columns in use and also to a layout given by the
 * caller, because each reset rebuilds the former from the latter.
 */
#include "dataset/DataSetModel.h"

#include "dataset/DataLink.h"
#include "dataset/DataSet.h"
#include "dataset/DataSource.h"

#include <QBrush>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace dataset {

class DataSetModel::Link final : public DataLink {
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

    void activeChanged() override { m_model.resetFromDataSet(); }
    void dataSetChanged() override { m_model.resetFromDataSet(); }
    // A new state moves no row, but the indicator in the row header depends on it and has to be
    // painted again.
    void stateChanged() override { m_model.updateCurrentRow(); }
    // No field means the whole record and becomes -1. Unmapped columns hold -1 too, so
    // recordChanged() has to treat it before comparing.
    void recordChanged(const Field *field) override { m_model.recordChanged(field ? field->index() : -1); }
    void rowsAboutToBeInserted(qint64 first, qint64 last) override
    {
        // Set before beginInsertRows(), whose signals can already make a view shift its current
        // index.
        m_model.m_changingRows = true;
        m_model.beginInsertRows({}, static_cast<int>(first), static_cast<int>(last));
    }
    void rowsInserted() override
    {
        // Qt expects the old count until the begin call has returned and the new one when the end
        // call signals, so it changes exactly here.
        m_model.m_rowCount = m_model.dataSetRowCount();
        m_model.endInsertRows();
        m_model.m_changingRows = false;
    }
    void rowsAboutToBeRemoved(qint64 first, qint64 last) override
    {
        m_model.m_changingRows = true;
        m_model.beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
    }
    void rowsRemoved() override
    {
        // m_currentRow is not adjusted here. With 3 rows and row 2 current, removing row 2 leaves
        // it at 2 of 2 rows until the next notification, hence the comparisons with m_rowCount
        // elsewhere.
        m_model.m_rowCount = m_model.dataSetRowCount();
        m_model.endRemoveRows();
        m_model.m_changingRows = false;
    }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source); // calls activeChanged(): reset
}

DataSource *DataSetModel::dataSource() const
{
    return m_link->dataSource();
}

DataSet *DataSetModel::dataSet() const
{
    return m_link->dataSet();
}

int DataSetModel::dataSetRowCount() const
{
    const DataSet *set = dataSet();
    return set ? static_cast<int>(set->rowCount()) : 0;
}

void DataSetModel::setColumns(std::vector<DBGridColumn> columns)
{
    m_userColumns = std::move(columns);
    resetFromDataSet();
}

void DataSetModel::resetFromDataSet()
{
    beginResetModel();
    // An automatic layout is built anew on each reset, so a colour or width set on such a column
    // lasts only until the next one.
    if (m_userColumns.empty()) {
        m_columns.clear();
        if (const DataSet *set = dataSet(); set && set->isActive()) {
            for (int i = 0; i < set->fieldCount(); ++i)
                m_columns.push_back(DBGridColumn{set->field(i).name()});
        }
    } else {
        m_columns = m_userColumns;
    }
    // Sizes its map from m_columns, so it must come after the columns are chosen and before
    // endResetModel(), when views start reading.
    resolveFields();
    m_rowCount = dataSetRowCount();
    const DataSet *set = dataSet();
    m_currentRow = set ? static_cast<int>(set->recNo()) : -1;
    endResetModel();
    emit currentRowChanged(m_currentRow);
}

void DataSetModel::resolveFields()
{
    // Columns whose field is not found keep -1, and so do all of them while the data set is
    // closed; data() leaves their cells blank.
    m_fieldOfColumn.assign(m_columns.size(), -1);
    const DataSet *set = dataSet();
    if (!set || !set->isActive())
        return;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (const Field *field = set->findField(m_columns[i].fieldName))
            m_fieldOfColumn[i] = field->index();
    }
}

int DataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < columnCount() ? m_fieldOfColumn[static_cast<std::size_t>(column)] : -1;
}

void DataSetModel::recordChanged(int fieldIndex)
{
    if (fieldIndex < 0) {
        // Comes first so that the cells announced below belong to the row that is current now.
        updateCurrentRow();
        if (m_currentRow >= 0 && columnCount() > 0) {
            emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1),
                             {Qt::DisplayRole});
        }
        return;
    }
    if (m_currentRow < 0)
        return;
    // Runs through to the last column, since several columns may show the same field.
    for (int column = 0; column < columnCount(); ++column) {
        if (m_fieldOfColumn[static_cast<std::size_t>(column)] == fieldIndex)
            emit dataChanged(index(m_currentRow, column), index(m_currentRow, column), {Qt::DisplayRole});
    }
}

// Moves the record indicator and tells the view where the data set stands now.
void DataSetModel::updateCurrentRow()
{
    const DataSet *set = dataSet();
    const int row = set && set->isActive() ? static_cast<int>(set->recNo()) : -1;
    const int old = m_currentRow;
    // The data set can be ahead of the model: row 5 reported while the model still counts 5 rows
    // would give an invalid index, so it becomes -1.
    m_currentRow = row < m_rowCount ? row : -1;
    // The row left behind is announced as well, or its indicator would stay visible; a row that no
    // longer exists is skipped.
    if (old >= 0 && old < m_rowCount)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (m_currentRow >= 0)
        emit headerDataChanged(Qt::Vertical, m_currentRow, m_currentRow);
    emit currentRowChanged(m_currentRow);
}

void DataSetModel::setColumnColor(int column, const QColor &color)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].color = color;
    // A filled m_userColumns has the same length and order as m_columns, so one index serves both.
    // Without this write the next reset would bring the old colour back.
    if (!m_userColumns.empty())
        m_userColumns[static_cast<std::size_t>(column)].color = color;
    if (m_rowCount > 0)
        emit dataChanged(index(0, column), index(m_rowCount - 1, column), {Qt::BackgroundRole});
}

void DataSetModel::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columns[static_cast<std::size_t>(column)].width = width;
    if (!m_userColumns.empty())
        m_userColumns[static_cast<std::size_t>(column)].width = width;
}

void DataSetModel::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount())
        return;
    // A hidden column is still counted by columnCount() and keeps its index.
    m_columns[static_cast<std::size_t>(column)].visible = visible;
    if (!m_userColumns.empty())
        m_userColumns[static_cast<std::size_t>(column)].visible = visible;
}

void DataSetModel::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= columnCount() || to >= columnCount())
        return;
    // Qt wants the position in front of which the column lands, counted before the move: from 1 to
    // 3 passes 4, from 3 to 1 passes 1.
    if (!beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to))
        return;
    // Rotates only the stretch between both positions. A B C D becomes A C D B for 1 to 3, and A D
    // B C for 3 to 1.
    const auto move = [from, to](auto &list) {
        const auto first = list.begin();
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
    };
    move(m_columns);
    // The map has to move with the columns, otherwise cells would show the field of a neighbouring
    // column.
    move(m_fieldOfColumn);
    m_userColumns = m_columns; // a moved layout stays as the user left it
    endMoveColumns();
}

void DataSetModel::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    // A default QFont cannot be told from a chosen one, so a flag records the choice; the title
    // colours use isValid() instead.
    m_titleFontSet = true;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetModel::setTitleColors(const QColor &text, const QColor &background)
{
    m_titleText = text;
    m_titleBackground = background;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    DataSet *set = dataSet();
    const int field = m_fieldOfColumn[static_cast<std::size_t>(index.column())];
    // The map dates from the last reset, so its index is checked against the fields present now.
    if (!set || !set->isActive() || field < 0 || field >= set->fieldCount())
        return {};
    const DBGridColumn &column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // Reading may access the source and run calcFields or get-text handlers, which can throw;
        // an exception must not travel through Qt's painting code.
        try {
            return set->rowText(index.row(), field, true);
        } catch (const std::exception &) {
            return QString();
        }
    case Qt::TextAlignmentRole:
        // The column's own alignment wins. The field is looked up even then, because value_or()
        // evaluates its argument, so the range check above is needed in both cases.
        return static_cast<int>(column.alignment.value_or(set->field(field).alignment()) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return column.color.isValid() ? QVariant(QBrush(column.color)) : QVariant();
    case Qt::FontRole:
        return column.font ? QVariant(*column.font) : QVariant();
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole || section != m_currentRow || section < 0 || section >= m_rowCount)
            return {};
        const DataSet *set = dataSet();
        const DataSet::State state = set ? set->state() : DataSet::State::Inactive;
        return state == DataSet::State::Edit ? u"I"_s : state == DataSet::State::Insert ? u"*"_s : u"▶"_s;
    }
    if (section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[static_cast<std::size_t>(section)].titleText();
    case Qt::FontRole:
        return m_titleFontSet ? QVariant(m_titleFont) : QVariant();
    case Qt::ForegroundRole:
        return m_titleText.isValid() ? QVariant(QBrush(m_titleText)) : QVariant();
    case Qt::BackgroundRole:
        return m_titleBackground.isValid() ? QVariant(QBrush(m_titleBackground)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace dataset
