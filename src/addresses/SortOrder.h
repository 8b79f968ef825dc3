#pragma once

#include "state/AppState.h"

#include <QObject>

namespace dataset {
class DBGrid;
}
namespace platform {
class Prompts;
}

namespace addresses {

class AddressData;

// The sort orders of the data page: the sort index pIndex rebuilt from state.gSortierung,
// TMain reopened on it (or without it in input order) on the same record, the sorted column
// of the address grid marked, and the commands of the sort menu, the label panels and the
// grid titles.
// A command that finds TMain editing posts the record first, with the post question of the
// editing rules; Cancel there (dataset::Abort) stops the command and is not passed on.
// All objects passed must outlive this one.
class SortOrder : public QObject {
    Q_OBJECT

public:
    SortOrder(AppState &state, AddressData &data, platform::Prompts &prompts, dataset::DBGrid &grid,
              QObject *parent = nullptr);

    // Rebuilds pIndex, reopens TMain and QMain and goes back to the record that was current
    // (the first one with GoFirst). A failure shows message 110; the data sets stay as far
    // as the steps got.
    void ApplySortOrder();
    // The command on the current column again: leaves input order, else flips the direction.
    void ToggleSortDirection();
    // TMain without index on the same record; failures are ignored.
    void ClearSortIndex();
    // Removes pIndex from the table files' engine (before a restore); failures are ignored.
    void DropSortIndex();
    // Stripes the grid's columns by position and marks the sorted one.
    void MarkSortColumn();

    // The sort command of a column of sortColumns() (menu item, label panel, grid title).
    void sortCommand(const QString &column);
    // "A&ufsteigend sortieren" (true) and "A&bsteigend sortieren" (false).
    void setDirection(bool ascending);
    // "In Eingabereihenfolge".
    void showInputOrder();
    // A click on the title of the grid column at this position: the sort command of its
    // field, when it has one.
    void gridTitleClicked(int column);

signals:
    // The status bar must be refreshed (the commands do it after ApplySortOrder).
    void statusUpdateNeeded();
    void mailButtonUpdateNeeded();

private:
    [[nodiscard]] qint64 currentNumber() const;
    void reopenTable(bool withIndex);

    AppState &m_state;
    AddressData &m_data;
    platform::Prompts &m_prompts;
    dataset::DBGrid &m_grid;
};

} // namespace addresses
