#pragma once

#include "dataset/DBGridColumn.h"

#include <QTableView>

#include <vector>

namespace dataset {

class DataSet;
class DataSetModel;
class DataSource;

// A grid of the records of a data set: a QTableView over a DataSetModel that it owns.
// Whole rows are selected, one at a time, also shown without focus; cells are never edited in
// place and records are not deleted from the grid. Selecting a row makes it the data set's current record
// (with the implicit post; a refused move puts the selection back); a move of the data set moves the
// selection. Columns can be resized and dragged to other positions by the user; widths, visibility and order
// are kept across reopening of the data set.
class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    // Not owned; may be nullptr.
    void setDataSource(DataSource *source);
    [[nodiscard]] DataSource *dataSource() const;
    [[nodiscard]] DataSetModel *dataSetModel() const { return m_model; }

    // Columns in display order; an empty list shows every field (see DataSetModel).
    void setColumns(std::vector<DBGridColumn> columns);
    [[nodiscard]] const std::vector<DBGridColumn> &columns() const;
    [[nodiscard]] int gridColumnCount() const { return static_cast<int>(columns().size()); }
    void setColumnColor(int column, const QColor &color);
    void setColumnVisible(int column, bool visible);

    void setTitleFont(const QFont &font);
    void setTitleColors(const QColor &text, const QColor &background);

    // On (the default): a new record nobody changed is dropped when the focus leaves the grid
    // for another control of the window.
    void setCancelOnExit(bool cancel) { m_cancelOnExit = cancel; }
    [[nodiscard]] bool cancelOnExit() const { return m_cancelOnExit; }

signals:
    void titleClicked(int column);      // a click on a column title
    void columnMoved(int from, int to); // the user dragged a column; positions as in columns()
    void columnEntered(int column);     // the current cell moved to another column
    void enterPressed();                // Return or Enter

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyColumnLayout();
    void followDataSet(int row);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);
    [[nodiscard]] int defaultWidth(int column) const;

    DataSetModel *m_model;
    bool m_following = false;
    bool m_applyingLayout = false;
    bool m_cancelOnExit = true;
};

} // namespace dataset
