#include "engine/TableSnapshot.h"

#include "engine/Error.h"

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
    if (!slot) {
        std::vector<Value> values;
        values.reserve(m_ids.size());
        for (RecordId id : m_ids) {
            try {
                values.push_back(m_source->value(id, field));
            } catch (const Error &e) {
                if (e.category() != Error::Category::NotFound)
                    throw;
                values.emplace_back();
            }
        }
        slot = std::move(values);
    }
    return *slot;
}

Value TableSnapshot::value(Row row, int field)
{
    if (size_t(field) < m_columns.size() && m_columns[size_t(field)])
        return (*m_columns[size_t(field)])[row];
    try {
        return m_source->value(m_ids[row], field);
    } catch (const Error &e) {
        if (e.category() != Error::Category::NotFound)
            throw;
        return {};
    }
}

std::optional<Row> TableSnapshot::rowOf(RecordId id)
{
    if (m_rowOfId.empty()) {
        m_rowOfId.reserve(m_ids.size());
        for (Row row = 0; row < size(); ++row)
            m_rowOfId.emplace(m_ids[row], row);
    }
    const auto it = m_rowOfId.find(id);
    if (it == m_rowOfId.end())
        return std::nullopt;
    return it->second;
}

} // namespace engine
