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
    Value value(int field) override { return m_values[size_t(m_slotOf[size_t(field)])]; }

private:
    const Record &m_values;
    const std::vector<int> &m_slotOf;
};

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
            field.name = item.name.isEmpty() ? u"EXPR%1"_s.arg(i + 1) : item.name;
            m_fields.push_back(field);
        }
    }
    for (const auto &item : m_items)
        item->collectFields(m_readFields);
    std::sort(m_readFields.begin(), m_readFields.end());
    m_readFields.erase(std::unique(m_readFields.begin(), m_readFields.end()), m_readFields.end());
    m_readSlot.assign(tableFields.size(), -1);
    for (size_t i = 0; i < m_readFields.size(); ++i)
        m_readSlot[size_t(m_readFields[i])] = int(i);
    if (select.where) {
        m_where = BoundExpression::bindCondition(*select.where, tableFields, source);
        m_wherePlan = m_where->candidatePlan();
    }
    for (const sql::OrderItem &item : select.order) {
        OrderKey key;
        key.descending = item.descending;
        key.tableField = findField(tableFields, item.column);
        if (key.tableField < 0 && !m_star)
            key.resultField = findField(m_fields, item.column);
        if (key.tableField < 0 && key.resultField < 0)
            throw Error(Error::Category::NotFound, u"Unknown column \"%1\" in ORDER BY at %2"_s.arg(
                                                       item.column, SqlLexer::location(source, item.pos)));
        m_order.push_back(key);
    }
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
    const auto test = [&](Row row) {
        access.setRow(row);
        if (m_where->test(access) == Truth::True)
            rows.push_back(row);
    };
    if (m_wherePlan) {
        for (Row row : m_wherePlan->rows(snapshot))
            test(row);
    } else {
        for (Row row = 0; row < snapshot.size(); ++row)
            test(row);
    }
    return rows;
}

std::vector<Row> SelectPlan::run(TableSnapshot &snapshot) const
{
    std::vector<Row> rows = filteredRows(snapshot);
    if (m_order.empty())
        return rows;
    SortOrder order;
    std::vector<std::vector<Value>> computed; // keys on computed result fields, by row
    computed.reserve(m_order.size());
    for (const OrderKey &key : m_order) {
        if (key.tableField >= 0) {
            order.addKey(snapshot.column(key.tableField), key.descending);
            continue;
        }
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

Value SelectPlan::value(TableSnapshot &snapshot, Row row, int field, bool bulk) const
{
    if (m_star)
        return bulk ? snapshot.column(field)[row] : snapshot.value(row, field);
    SnapshotRow access(snapshot, bulk);
    access.setRow(row);
    return m_items[size_t(field)]->value(access);
}

} // namespace engine
