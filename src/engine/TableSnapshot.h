#pragma once

#include "engine/CompactColumn.h"
#include "engine/DayMonthView.h"
#include "engine/RowSource.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

// Row (DayMonthView.h): position of a record in a TableSnapshot's table order.

// The records of a table at one change count: their ids in table order, and on demand the
// values of whole columns, read once and kept (so that WHERE, ORDER BY, filters and sort
// indexes decode each value at most once). The RowSource must outlive the snapshot.
// A record removed by another process after the snapshot was taken reads as blank.
class TableSnapshot {
public:
    TableSnapshot(RowSource &source, quint64 changeCount);

    [[nodiscard]] quint64 changeCount() const { return m_changeCount; }
    // Tells snapshots apart: unique in the process, never 0.
    [[nodiscard]] quint64 serial() const { return m_serial; }
    [[nodiscard]] Row size() const { return Row(m_ids.size()); }
    [[nodiscard]] const std::vector<RecordId> &ids() const { return m_ids; }
    [[nodiscard]] RecordId id(Row row) const { return m_ids[row]; }
    [[nodiscard]] const std::vector<FieldDef> &fields() const { return m_source->fields(); }

    // Every row's value of one field (read on first use and kept). Precondition: 0 <= field <
    // fields().
    [[nodiscard]] const std::vector<Value> &column(int field);
    // One value: from the column when it is read already, else from the source.
    [[nodiscard]] Value value(Row row, int field);
    // Values of some fields of one row into out (resized to fit), in the order asked: from the
    // columns read already, the rest from the source in one call.
    void values(Row row, const std::vector<int> &fields, Record &out);
    // Row of a record id; nullopt when the record is not in the snapshot.
    [[nodiscard]] std::optional<Row> rowOf(RecordId id);

    // Appends the rows whose field holds a text beginning with prefix (letter case included),
    // found in a view sorted by exact text that is built on first use.
    void appendRowsWithPrefix(int field, const QString &prefix, std::vector<Row> &rows);
    // Appends the rows whose field holds a text that, folded by Collation::upper, begins with
    // foldedPrefix (folded already), found in a view sorted by the folded texts, built on first use.
    void appendRowsWithFoldedPrefix(int field, const QString &foldedPrefix, std::vector<Row> &rows);

    // The field's rows by the day and month their text begins with, built on first use from the
    // stored text where the source keeps it, else from slices of the values (the column itself
    // is not kept).
    [[nodiscard]] const DayMonthView &dayMonthView(int field);
    // The field's values in four bytes a row, read on first use (in slices, without keeping the
    // column); nullptr for a field whose type or values do not fit a CompactColumn.
    [[nodiscard]] const CompactColumn *compactColumn(int field);

private:
    struct TextView {
        std::vector<Row> rows;     // rows holding text, sorted
        std::vector<QString> keys; // the folded texts in that order (folded view only)
    };
    [[nodiscard]] const TextView &exactView(int field);
    [[nodiscard]] const TextView &foldedView(int field);
    [[nodiscard]] bool holds(int field) const
    {
        return size_t(field) < m_columns.size() && m_columns[size_t(field)].has_value();
    }
    // Calls add(row, value) for every row in order, a slice of the column read at a time.
    template <typename Add> void visitColumnInSlices(int field, Add &&add);
    // An Autoinc key field reads as the record id without asking the source.
    [[nodiscard]] bool isIdField(int field) const { return field == m_idField; }

    RowSource *m_source;
    int m_idField = -1;
    quint64 m_changeCount;
    quint64 m_serial;
    std::vector<RecordId> m_ids;
    std::vector<std::optional<std::vector<Value>>> m_columns;
    std::unordered_map<RecordId, Row> m_rowOfId;
    std::unordered_map<int, TextView> m_exactViews;
    std::unordered_map<int, TextView> m_foldedViews;
    std::unordered_map<int, DayMonthView> m_dayMonthViews;
    std::unordered_map<int, std::optional<CompactColumn>> m_compactColumns;
    // Kept between calls of values() so that reading a row allocates only its values.
    std::vector<int> m_missing;
    std::vector<size_t> m_missingAt;
    Record m_read;
};

} // namespace engine
