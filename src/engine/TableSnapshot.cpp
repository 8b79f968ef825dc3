/*
 * Serves the values of a table for a list of record ids fixed at construction, and builds sorted
 * or compact views of single fields when they are first asked for. A Row is an index into m_ids,
 * and the columns and views use the same numbering. Reads take a column already held first and go
 * to the RowSource only for the rest. The views are cached per field and not updated, so changed
 * records need a new snapshot.
 */
#include "engine/TableSnapshot.h"

#include "engine/Collation.h"
#include "engine/Error.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

// The counter starts at 0 and is incremented before it is returned, so the first serial is 1.
// Being atomic, it gives different numbers to snapshots made in different threads.
quint64 nextSerial()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

// The ids are read here, the values later. m_columns starts with one empty slot for each field,
// and an empty slot means not read yet.
TableSnapshot::TableSnapshot(RowSource &source, quint64 changeCount)
    : m_source(&source), m_changeCount(changeCount), m_serial(nextSerial()), m_ids(source.recordIds()),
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
        // One call reads the whole column in the order of m_ids, so that position and Row agree.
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
        // Only NotFound becomes a blank. Other errors, such as a damaged block or a failed read,
        // must reach the caller and not look like empty data.
        if (e.category() != Error::Category::NotFound)
            throw;
        return {}; // removed by another process, or a field the layout does not have (any more)
    }
}

void TableSnapshot::values(Row row, const std::vector<int> &fields, Record &out)
{
    out.resize(fields.size());
    m_missing.clear();
    m_missingAt.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
        const int field = fields[i];
        if (size_t(field) < m_columns.size() && m_columns[size_t(field)]) {
            out[i] = (*m_columns[size_t(field)])[row];
        } else if (isIdField(field)) {
            out[i] = m_ids[row];
        } else {
            m_missing.push_back(field);
            // m_missingAt remembers the place in out for each field still to read. Asked for
            // fields 4, 1, 6 with only column 1 held, m_missing becomes 4, 6 and m_missingAt
            // becomes 0, 2.
            m_missingAt.push_back(i);
        }
    }
    if (m_missing.empty())
        return;
    try {
        m_source->values(m_ids[row], m_missing, m_read);
    } catch (const Error &e) {
        if (e.category() != Error::Category::NotFound)
            throw;
        // The joint read fails as a whole even if one field alone is gone. Reading the fields one
        // by one blanks only those that cannot be found.
        m_read.clear(); // the record or a field is gone: each field as value() reads it
        for (const int field : m_missing)
            m_read.push_back(value(row, field));
    }
    for (size_t k = 0; k < m_missingAt.size(); ++k)
        out[m_missingAt[k]] = std::move(m_read[k]);
}

const TableSnapshot::TextView &TableSnapshot::exactView(int field)
{
    // Entries of an unordered_map stay where they are when others are added, so the returned
    // reference survives the building of views for other fields.
    auto it = m_exactViews.find(field);
    if (it != m_exactViews.end())
        return it->second;
    const std::vector<Value> &values = column(field);
    TextView view;
    for (Row row = 0; row < size(); ++row) {
        if (std::holds_alternative<QString>(values[row]))
            view.rows.push_back(row);
    }
    // Only row numbers are sorted; the texts stay in the column, which is therefore kept in memory
    // as well. Rows with equal texts come in no particular order.
    std::sort(view.rows.begin(), view.rows.end(), [&values](Row a, Row b) {
        return std::get<QString>(values[a]) < std::get<QString>(values[b]);
    });
    return m_exactViews.emplace(field, std::move(view)).first->second;
}

const TableSnapshot::TextView &TableSnapshot::foldedView(int field)
{
    auto it = m_foldedViews.find(field);
    if (it != m_foldedViews.end())
        return it->second;
    const std::vector<Value> &values = column(field);
    std::vector<std::pair<QString, Row>> entries;
    for (Row row = 0; row < size(); ++row) {
        // Blank and empty texts are left out, so even an empty folded prefix does not find them.
        if (const auto *text = std::get_if<QString>(&values[row]); text && !text->isEmpty())
            entries.emplace_back(Collation::upper(*text), row);
    }
    // Pairs compare by key and then by row, so rows with the same folded text stay in table order.
    // Keys and rows are then split into two lists with matching positions.
    std::sort(entries.begin(), entries.end());
    TextView view;
    view.rows.reserve(entries.size());
    view.keys.reserve(entries.size());
    for (auto &[key, row] : entries) {
        view.keys.push_back(std::move(key));
        view.rows.push_back(row);
    }
    return m_foldedViews.emplace(field, std::move(view)).first->second;
}

template <typename Add> void TableSnapshot::visitColumnInSlices(int field, Add &&add)
{
    // Small enough to stay in the cache, large enough to look for changes rarely.
    constexpr size_t kSlice = 4096;
    std::vector<RecordId> ids;
    for (size_t from = 0; from < m_ids.size(); from += kSlice) {
        ids.assign(m_ids.begin() + qsizetype(from),
                   m_ids.begin() + qsizetype(std::min(from + kSlice, m_ids.size())));
        const std::vector<Value> values = m_source->column(ids, field);
        // from + i turns the position in the slice back into a Row. With 10000 ids the slices
        // begin at 0, 4096 and 8192, and the last one holds 1808 values.
        for (size_t i = 0; i < values.size(); ++i)
            add(Row(from + i), values[i]);
    }
}

const DayMonthView &TableSnapshot::dayMonthView(int field)
{
    auto it = m_dayMonthViews.find(field);
    if (it != m_dayMonthViews.end())
        return it->second;
    DayMonthView view;
    const FieldType type = size_t(field) < fields().size() ? fields()[size_t(field)].type : FieldType::Alpha;
    const auto addStored = [&view](size_t index, const std::vector<QByteArrayView> &texts, const CodePage &) {
        view.add(Row(index), texts.front());
    };
    // The cheapest source comes first: a column already held, then the stored bytes without
    // decoding them, then decoded slices. The slices are also used when the source answers false
    // to visitStoredText().
    if (holds(field)) {
        view = DayMonthView(column(field));
    } else if (!isStoredText(type) || !m_source->visitStoredText(m_ids, {field}, addStored)) {
        visitColumnInSlices(field, [&view](Row row, const Value &value) { view.add(row, value); });
    }
    return m_dayMonthViews.emplace(field, std::move(view)).first->second;
}

const CompactColumn *TableSnapshot::compactColumn(int field)
{
    auto it = m_compactColumns.find(field);
    if (it != m_compactColumns.end())
        return it->second ? &*it->second : nullptr;
    std::optional<CompactColumn> compact;
    if (size_t(field) < fields().size() && CompactColumn::fits(fields()[size_t(field)].type)) {
        compact.emplace(fields()[size_t(field)].type);
        bool fit = true;
        // Once a value does not fit, fit stays false and nothing more is appended, though the
        // remaining values are still visited.
        const auto add = [&](Row, const Value &value) { fit = fit && compact->append(value); };
        if (holds(field)) {
            for (const Value &value : column(field))
                add(0, value);
        } else {
            visitColumnInSlices(field, add);
        }
        if (!fit || compact->size() != size())
            compact.reset();
    }
    // A failed attempt is stored as an empty optional, so the next call returns nullptr without
    // reading the column again.
    it = m_compactColumns.emplace(field, std::move(compact)).first;
    return it->second ? &*it->second : nullptr;
}

namespace {

// The range of sorted texts that begin with prefix, found by two binary searches (the first
// prefix.size() characters of sorted texts are sorted as well).
template <typename It, typename TextOf>
std::pair<It, It> prefixRange(It begin, It end, QStringView prefix, TextOf textOf)
{
    // Comparing only the first prefix.size() characters makes all matches equal. For Ab, Abc, Ac,
    // B and the prefix Ab, the first search stops at position 0 and the second at 2, which gives
    // Ab and Abc.
    const auto head = [&](const auto &item) { return QStringView(textOf(item)).left(prefix.size()); };
    const It from = std::partition_point(begin, end, [&](const auto &item) { return head(item) < prefix; });
    const It to = std::partition_point(from, end, [&](const auto &item) { return head(item) == prefix; });
    return {from, to};
}

} // namespace

void TableSnapshot::appendRowsWithPrefix(int field, const QString &prefix, std::vector<Row> &rows)
{
    const TextView &view = exactView(field);
    const std::vector<Value> &values = column(field);
    const auto [from, to] =
        prefixRange(view.rows.begin(), view.rows.end(), prefix,
                    [&values](Row row) -> const QString & { return std::get<QString>(values[row]); });
    rows.insert(rows.end(), from, to);
}

void TableSnapshot::appendRowsWithFoldedPrefix(int field, const QString &foldedPrefix, std::vector<Row> &rows)
{
    const TextView &view = foldedView(field);
    const auto [from, to] = prefixRange(view.keys.begin(), view.keys.end(), foldedPrefix,
                                        [](const QString &key) -> const QString & { return key; });
    // The search ran over the keys; its two offsets select the same stretch of view.rows.
    rows.insert(rows.end(), view.rows.begin() + (from - view.keys.begin()),
                view.rows.begin() + (to - view.keys.begin()));
}

} // namespace engine
