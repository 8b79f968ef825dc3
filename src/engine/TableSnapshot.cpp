#include "engine/TableSnapshot.h"

#include "engine/Collation.h"
#include "engine/Error.h"

#include <algorithm>

namespace engine {

TableSnapshot::TableSnapshot(RowSource &source, quint64 changeCount)
    : m_source(&source), m_changeCount(changeCount), m_ids(source.recordIds()),
      m_columns(source.fields().size())
{
}

const std::vector<Value> &TableSnapshot::column(int field)
{
    if (size_t(field) >= m_columns.size()) // the layout grew since the snapshot was taken
        m_columns.resize(size_t(field) + 1);
    auto &slot = m_columns[size_t(field)];
    if (!slot && isIdField(field)) {
        slot.emplace(m_ids.begin(), m_ids.end());
    } else if (!slot) {
        slot = m_source->column(m_ids, field);
    }
    return *slot;
}

Value TableSnapshot::value(Row row, int field)
{
    if (size_t(field) < m_columns.size() && m_columns[size_t(field)])
        return (*m_columns[size_t(field)])[row];
    if (isIdField(field))
        return m_ids[row];
    // Straight from the source: decoding one field costs less than keeping whole records.
    try {
        return m_source->value(m_ids[row], field);
    } catch (const Error &e) {
        if (e.category() != Error::Category::NotFound)
            throw;
        return {}; // removed by another process, or a field the layout does not have (any more)
    }
}

const TableSnapshot::TextView &TableSnapshot::exactView(int field)
{
    auto it = m_exactViews.find(field);
    if (it != m_exactViews.end())
        return it->second;
    const std::vector<Value> &values = column(field);
    TextView view;
    for (Row row = 0; row < size(); ++row) {
        if (std::holds_alternative<QString>(values[row]))
            view.rows.push_back(row);
    }
    std::sort(view.rows.begin(), view.rows.end(), [&values](Row a, Row b) {
        return std::get<QString>(values[a]) < std::get<QString>(values[b]);
    });
    return m_exactViews.emplace(field, std::move(view)).first->second;
}

const TableSnapshot::TextView &TableSnapshot::keyView(int field)
{
    auto it = m_keyViews.find(field);
    if (it != m_keyViews.end())
        return it->second;
    const std::vector<Value> &values = column(field);
    std::vector<std::pair<std::string, Row>> entries;
    for (Row row = 0; row < size(); ++row) {
        if (const auto *text = std::get_if<QString>(&values[row]))
            entries.emplace_back(Collation::sortKey(*text), row);
    }
    std::sort(entries.begin(), entries.end());
    TextView view;
    view.rows.reserve(entries.size());
    view.keys.reserve(entries.size());
    for (auto &[key, row] : entries) {
        view.keys.push_back(std::move(key));
        view.rows.push_back(row);
    }
    return m_keyViews.emplace(field, std::move(view)).first->second;
}

void TableSnapshot::appendRowsWithPrefix(int field, const QString &prefix, std::vector<Row> &rows)
{
    const TextView &view = exactView(field);
    const std::vector<Value> &values = column(field);
    const auto textOf = [&values](Row row) -> const QString & { return std::get<QString>(values[row]); };
    auto it = std::lower_bound(view.rows.begin(), view.rows.end(), prefix,
                               [&](Row row, const QString &p) { return textOf(row) < p; });
    for (; it != view.rows.end() && textOf(*it).startsWith(prefix); ++it)
        rows.push_back(*it);
}

void TableSnapshot::appendRowsWithKeyPrefix(int field, const std::string &keyPrefix, std::vector<Row> &rows)
{
    const TextView &view = keyView(field);
    auto it = std::lower_bound(view.keys.begin(), view.keys.end(), keyPrefix);
    for (; it != view.keys.end() && it->compare(0, keyPrefix.size(), keyPrefix) == 0; ++it)
        rows.push_back(view.rows[size_t(it - view.keys.begin())]);
}

} // namespace engine
