/*
 * Binds a parsed SELECT to the fields of a table once, then finds, orders and evaluates its rows
 * on a snapshot of that table. The constructor turns names into field indexes and notes which
 * table fields the result needs and which the scan needs. run() then takes one of two paths: with
 * a candidate plan it tests just the rows the plan offers, otherwise it tests every row on whole
 * cached columns. With ORDER BY, both paths end in a SortOrder. Expressions get their values
 * through a RowAccess, and the three kinds here differ in where a value comes from and how long it
 * is held.
 */
#include "engine/SelectPlan.h"

#include "engine/FieldLookup.h"
#include "engine/SortOrder.h"
#include "engine/SqlLexer.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace engine {

namespace {

// Values of a snapshot row; whole columns are read into the cache (for scans over all rows)
// or single values straight from the source (for one row).
class SnapshotRow : public RowAccess {
public:
    SnapshotRow(TableSnapshot &snapshot, bool bulk) : m_snapshot(snapshot), m_bulk(bulk) {}
    void setRow(Row row) { m_row = row; }
    Value value(int field) override
    {
        return m_bulk ? m_snapshot.column(field)[m_row] : m_snapshot.value(m_row, field);
    }
    // Points into the cached column in bulk mode; a single value is a temporary with nothing to
    // point at, hence null.
    const Value *held(int field) override { return m_bulk ? &m_snapshot.column(field)[m_row] : nullptr; }

private:
    TableSnapshot &m_snapshot;
    bool m_bulk;
    Row m_row = 0;
};

// Values of a row read beforehand: field f is values[slotOf[f]].
class ReadRow : public RowAccess {
public:
    ReadRow(const Record &values, const std::vector<int> &slotOf) : m_values(values), m_slotOf(slotOf) {}
    // Valid just for fields that were given a slot: any other has slot -1, which is no index into
    // the values.
    Value value(int field) override { return m_values[size_t(m_slotOf[size_t(field)])]; }

private:
    const Record &m_values;
    const std::vector<int> &m_slotOf;
};

// The values WHERE and ORDER BY see of a candidate row: numbers and dates from compact columns
// (when given), the day and month of the planned text field from its view, anything else read
// from the record once per row.
class CandidateRow : public RowAccess {
public:
    // fields: the table fields asked for; compact: whether to use compact columns for them.
    CandidateRow(TableSnapshot &snapshot, const std::vector<int> &fields, bool compact,
                 const DayMonthView *view, int viewField)
        : m_snapshot(snapshot), m_view(view), m_viewField(viewField)
    {
        // One slot for each field number up to the highest asked for, so fields {2, 5} make six
        // slots and a lookup needs no search; an empty list makes none.
        const size_t size = fields.empty() ? 0 : size_t(*std::max_element(fields.begin(), fields.end())) + 1;
        m_compact.resize(size);
        m_read.resize(size);
        for (const int field : fields)
            m_compact[size_t(field)] = compact ? snapshot.compactColumn(field) : nullptr;
    }
    // Clears just the slots the last row filled, not the whole vector. Must be called before a new
    // row is read, or the values of the row before would be served again.
    void setRow(Row row)
    {
        for (const int field : m_readNow)
            m_read[size_t(field)].reset();
        m_readNow.clear();
        m_row = row;
    }
    Value value(int field) override
    {
        if (const CompactColumn *column = m_compact[size_t(field)])
            return column->value(m_row);
        return *read(field);
    }
    // A field served by a compact column gives null and has to be asked through value(); otherwise
    // the pointer is good until the next setRow().
    const Value *held(int field) override { return m_compact[size_t(field)] ? nullptr : read(field); }
    std::optional<DayMonthView::Key> dayMonth(int field) override
    {
        return m_view && field == m_viewField ? m_view->keyOfRow(m_row) : std::nullopt;
    }

private:
    // Fills a field's slot on first use and lists it in m_readNow for setRow() to clear. m_read
    // keeps its size after construction, so the pointer stays good while other fields are read.
    const Value *read(int field)
    {
        std::optional<Value> &slot = m_read[size_t(field)];
        if (!slot) {
            slot = m_snapshot.value(m_row, field);
            m_readNow.push_back(field);
        }
        return &*slot;
    }

    TableSnapshot &m_snapshot;
    const DayMonthView *m_view;
    int m_viewField;
    std::vector<const CompactColumn *> m_compact; // by table field
    std::vector<std::optional<Value>> m_read;     // by table field, of the current row
    std::vector<int> m_readNow;
    Row m_row = 0;
};

void sortUnique(std::vector<int> &fields)
{
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
}

// By table field: its place among fields, or -1.
std::vector<int> slotsOf(const std::vector<int> &fields, size_t tableFieldCount)
{
    // Fields {1, 4} of a five-field table give {-1, 0, -1, -1, 1}.
    std::vector<int> places(tableFieldCount, -1);
    for (size_t i = 0; i < fields.size(); ++i)
        places[size_t(fields[i])] = int(i);
    return places;
}

} // namespace

SelectPlan::SelectPlan(const sql::Select &select, const std::vector<FieldDef> &tableFields,
                       const QString &source)
    : m_star(select.star)
{
    if (m_star) {
        m_fields = tableFields;
    } else {
        for (size_t i = 0; i < select.items.size(); ++i) {
            const sql::SelectItem &item = select.items[i];
            m_items.push_back(BoundExpression::bindValue(*item.expr, tableFields, source));
            FieldDef field = m_items.back()->resultField();
            // An unnamed expression is numbered by its place in the list, from 1: the third item
            // becomes EXPR3.
            field.name = item.name.isEmpty() ? u"EXPR%1"_s.arg(i + 1) : item.name;
            m_fields.push_back(field);
        }
    }
    for (const auto &item : m_items)
        item->collectFields(m_readFields);
    sortUnique(m_readFields);
    m_readSlot = slotsOf(m_readFields, tableFields.size());
    if (select.where) {
        m_where = BoundExpression::bindCondition(*select.where, tableFields, source);
        m_wherePlan = m_where->candidatePlan();
        m_where->collectFields(m_scanFields);
    }
    for (const sql::OrderItem &item : select.order) {
        OrderKey key;
        key.descending = item.descending;
        // The table's column wins over an alias: if the table has a column B, "SELECT A AS B ...
        // ORDER BY B" sorts by the table's B. For "*" the result names are the table's own, so a
        // second lookup could find nothing new.
        key.tableField = findField(tableFields, item.column);
        if (key.tableField < 0 && !m_star)
            key.resultField = findField(m_fields, item.column);
        if (key.tableField < 0 && key.resultField < 0)
            throw Error(Error::Category::NotFound, u"Unknown column \"%1\" in ORDER BY at %2"_s.arg(
                                                       item.column, SqlLexer::location(source, item.pos)));
        m_order.push_back(key);
        // Keys on result fields are left out, as their values come from value() and not from the
        // scanned fields.
        if (key.tableField >= 0)
            m_scanFields.push_back(key.tableField);
    }
    sortUnique(m_scanFields);
}

std::vector<Row> SelectPlan::filteredRows(TableSnapshot &snapshot) const
{
    std::vector<Row> rows;
    if (!m_where) {
        rows.resize(snapshot.size());
        for (Row row = 0; row < snapshot.size(); ++row)
            rows[row] = row;
        return rows;
    }
    SnapshotRow access(snapshot, true);
    for (Row row = 0; row < snapshot.size(); ++row) {
        access.setRow(row);
        if (m_where->test(access) == Truth::True)
            rows.push_back(row);
    }
    return rows;
}

// Needs m_wherePlan to be set. The plan merely narrows the search: each candidate is still tested
// against the whole condition. Without ORDER BY the rows keep the order in which the plan gave
// them.
std::vector<Row> SelectPlan::runOnCandidates(TableSnapshot &snapshot) const
{
    const std::vector<Row> candidates = m_wherePlan->rows(snapshot);
    const DayMonthView *view = m_wherePlan->match() == CandidatePlan::Match::DayMonth
                                   ? &snapshot.dayMonthView(m_wherePlan->field())
                                   : nullptr;
    // Compact columns cost a pass over the table once per snapshot; a few candidates are read
    // from their records instead.
    const bool compact = candidates.size() * 32 >= snapshot.size();
    // In a table of 1000 rows, 32 candidates (32 * 32 = 1024) turn compact columns on, while 31
    // (992) are read from their records.
    CandidateRow access(snapshot, m_scanFields, compact, view, m_wherePlan->field());
    std::vector<Row> rows;
    rows.reserve(candidates.size());
    std::vector<std::vector<Value>> keys(m_order.size()); // by position in rows
    for (std::vector<Value> &values : keys)
        values.reserve(candidates.size());
    for (const Row row : candidates) {
        access.setRow(row);
        if (m_where->test(access) != Truth::True)
            continue;
        // A row and its keys are added together, after the test, so that keys[k][i] belongs to
        // rows[i] as addKeyByPosition() requires.
        rows.push_back(row);
        for (size_t k = 0; k < m_order.size(); ++k) {
            const OrderKey &key = m_order[k];
            keys[k].push_back(key.tableField >= 0 ? access.value(key.tableField)
                                                  : value(snapshot, row, key.resultField));
        }
    }
    if (m_order.empty())
        return rows;
    SortOrder order;
    for (size_t k = 0; k < m_order.size(); ++k)
        order.addKeyByPosition(keys[k], m_order[k].descending);
    order.sort(rows);
    return rows;
}

std::vector<Row> SelectPlan::run(TableSnapshot &snapshot) const
{
    if (m_wherePlan)
        return runOnCandidates(snapshot);
    std::vector<Row> rows = filteredRows(snapshot);
    if (m_order.empty())
        return rows;
    SortOrder order;
    std::vector<std::vector<Value>> computed; // keys on computed result fields, by row
    // SortOrder keeps pointers to these vectors; without the reserve, a later emplace_back could
    // move them and leave the earlier keys dangling.
    computed.reserve(m_order.size());
    for (const OrderKey &key : m_order) {
        if (key.tableField >= 0) {
            order.addKey(snapshot.column(key.tableField), key.descending);
            continue;
        }
        // addKey() looks values up by row number, so the vector spans the whole snapshot: for rows
        // {3, 7} only places 3 and 7 are filled, and the rest stay blank and unused.
        std::vector<Value> &values = computed.emplace_back(snapshot.size());
        for (Row row : rows)
            values[row] = value(snapshot, row, key.resultField, true);
        order.addKey(values, key.descending);
    }
    order.sort(rows);
    return rows;
}

int SelectPlan::tableField(int field) const
{
    if (m_star)
        return field;
    return m_items[size_t(field)]->columnField();
}

// For "*" the record goes straight into result and read is left alone. Otherwise items on fields 4
// and 1 make m_readFields {1, 4}; read then holds those two values in that order, and
// m_readSlot[4] = 1 leads the expression to the second.
void SelectPlan::rowValues(TableSnapshot &snapshot, Row row, Record &read, Record &result) const
{
    if (m_star) {
        std::vector<int> all(m_fields.size());
        std::iota(all.begin(), all.end(), 0);
        snapshot.values(row, all, result);
        return;
    }
    snapshot.values(row, m_readFields, read);
    ReadRow access(read, m_readSlot);
    result.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        result[i] = m_items[i]->value(access);
}

// Bulk pays when many rows are asked for the same field, as in run(); for a single row it would
// load whole columns for one value.
Value SelectPlan::value(TableSnapshot &snapshot, Row row, int field, bool bulk) const
{
    if (m_star)
        return bulk ? snapshot.column(field)[row] : snapshot.value(row, field);
    SnapshotRow access(snapshot, bulk);
    access.setRow(row);
    return m_items[size_t(field)]->value(access);
}

} // namespace engine
