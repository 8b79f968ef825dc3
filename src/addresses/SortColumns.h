#pragma once

#include <QString>

#include <vector>

// The thirteen sort orders of the address table and the statement that builds the sort
// index pIndex. Column names are compared without letter case everywhere. Pure functions.
namespace addresses {

struct SortColumn {
    QString column;     // the sort state's column and, except "Alter", the index column
    QString statusWord; // shown in the status bar
    QString gridField;  // the grid column marked and whose title click sorts
};

// In the order of the sort commands of the data page.
[[nodiscard]] const std::vector<SortColumn> &sortColumns();

// The entry of a column, nullptr for any other text.
[[nodiscard]] const SortColumn *findSortColumn(const QString &column);

// The status word of a column; empty for a column outside the list.
[[nodiscard]] QString sortStatusWord(const QString &column);

// The sort column whose grid field this is; empty when none.
[[nodiscard]] QString sortColumnOfGridField(const QString &field);

// "CREATE ASC|DESC INDEX pIndex ON "KXAdressen.db" (column)"; the age order is the birth date
// order with the direction reversed.
[[nodiscard]] QString sortIndexStatement(const QString &column, bool ascending);

// "DROP INDEX "KXAdressen.db".pIndex".
[[nodiscard]] QString dropSortIndexStatement();

// The name of the sort index.
[[nodiscard]] QString sortIndexName();

} // namespace addresses
