#pragma once

#include "dataset/DBGridColumn.h"

#include <QAbstractTableModel>
#include <QFont>

#include <memory>
#include <vector>

namespace dataset {

class DataSet;
class DataSource;

// A table model over the rows of the data set behind a DataSource: one row per record (the
// record being inserted included), one column per DBGridColumn. Cells are read on demand
// through DataSet::rowText(), so only the rows a view shows are fetched. Read-only (no
// ItemIsEditable). Row changes of the data set arrive as begin/end pairs; a reset follows
// opening, closing, filtering, refreshing and the enabling of controls.
//
// Roles: DisplayRole (the field's display text), TextAlignmentRole, BackgroundRole (the
// column colour), FontRole (the column font); header: DisplayRole (title; vertical: the record indicator of
// the current row, "▶" browse, "I" edit, "*" insert), FontRole, ForegroundRole and BackgroundRole (title font
// and colours). Failures while reading a row give empty cells.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    // Not owned; may be nullptr.
    void setDataSource(DataSource *source);
    [[nodiscard]] DataSource *dataSource() const;
    [[nodiscard]] DataSet *dataSet() const;

    // The columns in display order. An empty list shows one column per field of the open
    // data set, in field order.
    void setColumns(std::vector<DBGridColumn> columns);
    [[nodiscard]] const std::vector<DBGridColumn> &columns() const { return m_columns; }
    [[nodiscard]] int fieldIndex(int column) const; // field of a column; -1 when none
    void setColumnColor(int column, const QColor &color);
    void setColumnWidth(int column, int width); // stores the width only (the view applies it)
    void setColumnVisible(int column, bool visible);
    // Moves a column to another position (begin/endMoveColumns).
    void moveColumn(int from, int to);

    // True between the begin and the end of a row change, when views move their current
    // index on their own; that is no request to move the data set.
    [[nodiscard]] bool isChangingRows() const { return m_changingRows; }

    void setTitleFont(const QFont &font);
    [[nodiscard]] const QFont &titleFont() const { return m_titleFont; }
    void setTitleColors(const QColor &text, const QColor &background);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The data set's current row changed or was re-read (-1: none).
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;

    void resetFromDataSet();
    void resolveFields();
    void recordChanged(int fieldIndex);
    void updateCurrentRow();
    [[nodiscard]] int dataSetRowCount() const;

    std::unique_ptr<Link> m_link;
    std::vector<DBGridColumn> m_userColumns; // as given; empty: automatic
    std::vector<DBGridColumn> m_columns;     // in use
    std::vector<int> m_fieldOfColumn;
    int m_rowCount = 0;
    int m_currentRow = -1;
    bool m_changingRows = false;
    QFont m_titleFont;
    bool m_titleFontSet = false;
    QColor m_titleText;
    QColor m_titleBackground;
};

} // namespace dataset
