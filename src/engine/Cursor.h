#pragma once

#include "engine/FilterExpression.h"
#include "engine/TableState.h"

#include <optional>

namespace engine {

// A position in an ordered list of records: the records of a table (TableCursor) or of a
// query result (QueryCursor). What the data-aware layer builds on.
//
// Rows are record ids plus on-demand values: opening reads only the ids (and the columns a
// WHERE, ORDER BY, filter or index needs); value() reads one field of one record, O(1).
// Positions are 0-based; recordCount() counts the rows that pass the filter.
//
// Navigation follows the data-set rules: first() sets bof, last() sets eof, next() on the
// last row sets eof and stays, prior() on the first row sets bof and stays; an empty cursor is
// bof and eof at once. Any move that lands on a row clears the flag it did not set.
//
// Changes: writes through a live cursor go to the table and the cursor follows the written
// record to its place in the order. Another process's change is noticed by first(), last(),
// recordCount(), locate(), refresh() and after a write; the cursor then rebuilds its rows and
// stays on the same record (or, when that is gone, on the row that took its place).
// A record deleted by another process before that reads as blank values.
// Every failure is thrown as engine::Error. Not thread-safe.
class Cursor {
public:
    virtual ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    [[nodiscard]] const std::vector<FieldDef> &fields() const { return m_fields; }
    // Case-insensitive; -1 when absent.
    [[nodiscard]] int fieldIndex(QStringView name) const;

    [[nodiscard]] qint64 recordCount();
    bool first(); // false when empty
    bool last();  // false when empty
    bool next();  // false when it did not move (eof set)
    bool prior(); // false when it did not move (bof set)
    // Moves to a 0-based position; false (and no move) when out of range.
    bool moveTo(qint64 position);
    // 0-based position of the current row; -1 when empty.
    [[nodiscard]] qint64 position();
    [[nodiscard]] bool bof() const { return m_bof; }
    [[nodiscard]] bool eof() const { return m_eof; }

    // Values of the current record; blank values when the cursor is empty.
    [[nodiscard]] Value value(int field);
    [[nodiscard]] Record record();
    // A value of any row without moving (for grids); blank when position is out of range.
    [[nodiscard]] Value valueAt(qint64 position, int field);
    // Whether a field shows an Alpha or memo field of the table unchanged, so that its text can be
    // read as stored (visitStoredText).
    [[nodiscard]] bool holdsStoredText(int field) const;
    // The stored text of such fields (holdsStoredText, else Error(Unsupported)) of every row in
    // order, without moving: visit(position, texts, codePage) as Table::visitStoredText gives
    // them, after one look for other processes' changes. false (nothing visited) when the table's
    // source does not keep text as bytes.
    bool visitStoredText(const std::vector<int> &fields, const StoredTextVisit &visit);
    // Id of the current record; nullopt when empty.
    [[nodiscard]] std::optional<RecordId> currentId();

    // Moves to the first row (in order) whose field equals value: texts exactly, numbers by
    // value (a number matches a text holding it), dates by day. false and no move when none.
    // Error(NotFound) for an unknown field.
    bool locate(const QString &field, const Value &value);

    // The filter text stays when filtering is switched off. setFilter checks the text at once
    // (Error(Syntax)/Error(NotFound), the old filter then stays); an empty text filters nothing.
    // Changing either moves to the first row.
    void setFilter(const QString &text);
    [[nodiscard]] const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    // Both at once, with one pass over the rows; the text is checked first as by setFilter.
    void setFilter(const QString &text, bool on);
    [[nodiscard]] bool isFiltered() const { return m_filtered; }

    // Live cursors write through to the table; the others throw Error(Unsupported).
    [[nodiscard]] virtual bool isLive() const = 0;
    // Inserts a record (all fields of the table, Autoinc ignored) and moves to it when it
    // passes the filter. Returns the new id.
    RecordId insert(const Record &record);
    // Replaces the current record's fields; Error(NotFound) when the cursor is empty.
    void update(const Record &record);
    // Deletes the current record; the cursor moves to the row that takes its place.
    void remove();

    // The same by record id, wherever the cursor stands (it stays on its record, or on the row
    // that took its place). updateRecord with `expected` writes only while the stored record
    // still holds those values (Error(Changed) otherwise). A record that is gone is
    // Error(NotFound), one another process has locked Error(Locked).
    [[nodiscard]] Record readRecord(RecordId id);
    void updateRecord(RecordId id, const Record &record, const Record *expected = nullptr);
    void removeRecord(RecordId id);
    // Record locks of the table (Table::lockRecord); the cursor does not move.
    void lockRecord(RecordId id);
    void unlockRecord(RecordId id);
    // 0-based position of a record among the rows; -1 when it is not there (gone, filtered).
    [[nodiscard]] qint64 positionOf(RecordId id);
    // Makes sure every write is in the files.
    void flush();

    // Looks for another process's change; true when the rows were rebuilt.
    bool refresh();
    // Grows with every change of the table; compare to notice changes cheaply.
    [[nodiscard]] quint64 changeCount() const;

protected:
    // Opens the table (Error(NotFound), Error(Locked) as TableState reports them). The derived
    // class then sets its fields.
    Cursor(std::shared_ptr<TableState> table, OpenMode mode);
    void setFields(std::vector<FieldDef> fields) { m_fields = std::move(fields); }

    // The rows in order, before the filter.
    [[nodiscard]] virtual std::vector<Row> orderedRows(const std::shared_ptr<TableSnapshot> &snapshot) = 0;
    // How a value is read: as one of all the fields of its row (a grid shows them all), alone
    // (a scan over a few rows), or from its whole column read into the snapshot's cache (a
    // scan over most rows of the table).
    enum class Reading { Row, Single, Column };
    // Value of one of fields() for a row.
    [[nodiscard]] virtual Value rowValue(TableSnapshot &snapshot, Row row, int field, Reading reading) = 0;
    // The table field that one of fields() shows unchanged, or -1 for a computed one.
    [[nodiscard]] virtual int tableField(int field) const = 0;
    // The order changed (e.g. another index): rebuild the rows at the next access.
    void invalidateRows() { m_stale = true; }
    [[nodiscard]] TableState &table() const { return *m_lease; }

private:
    // Rebuilds the rows when the table, the index or the filter changed; with lookForChanges
    // it first asks the table about other processes. true when it rebuilt.
    bool sync(bool lookForChanges);
    void rebuild(std::shared_ptr<TableSnapshot> snapshot);
    [[nodiscard]] std::vector<Row> applyFilter(std::vector<Row> rows);
    void requireLive() const;
    // valueAt() once the rows are in sync.
    [[nodiscard]] Value syncedValueAt(qint64 position, int field);
    [[nodiscard]] std::optional<RecordId> idAtPosition() const;
    void land(qint64 position);
    void goToId(std::optional<RecordId> id, qint64 fallback);
    [[nodiscard]] bool matchesAt(Row row, int field, const Value &value, Reading reading);

    TableState::Lease m_lease;
    std::vector<FieldDef> m_fields;
    std::shared_ptr<TableSnapshot> m_snapshot;
    quint64 m_seenIndexVersion = 0;
    bool m_stale = true;
    std::vector<Row> m_rows;
    qint64 m_pos = 0;
    bool m_bof = true;
    bool m_eof = true;
    QString m_filterText;
    std::optional<FilterExpression> m_filter;
    bool m_filtered = false;
};

} // namespace engine
