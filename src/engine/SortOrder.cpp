#include "engine/SortOrder.h"

#include "engine/Collation.h"
#include "engine/ValueConversion.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

// One key's values for the rows being sorted, with text sort keys computed once.
struct PreparedKey {
    std::vector<const Value *> values;
    std::vector<std::string> textKeys; // dictionary key for text values, empty otherwise
    bool descending = false;

    // Dictionary order: blanks first, texts by their sort key, others by value.
    int primary(size_t a, size_t b) const
    {
        const Value &x = *values[a];
        const Value &y = *values[b];
        const bool blankX = isBlank(x);
        const bool blankY = isBlank(y);
        if (blankX || blankY)
            return int(blankY) - int(blankX);
        if (std::holds_alternative<QString>(x) && std::holds_alternative<QString>(y))
            return textKeys[a].compare(textKeys[b]);
        return ValueConversion::compare(x, y).value_or(int(x.index()) - int(y.index()));
    }

    // Between texts equal in dictionary order: the exact text.
    int exact(size_t a, size_t b) const
    {
        const auto *x = std::get_if<QString>(values[a]);
        const auto *y = std::get_if<QString>(values[b]);
        return x && y ? x->compare(*y, Qt::CaseSensitive) : 0;
    }

    bool decides(int c, bool &less) const
    {
        if (c == 0)
            return false;
        less = descending ? c > 0 : c < 0;
        return true;
    }
};

PreparedKey prepare(const std::vector<Value> &valuesByRow, bool descending, const std::vector<Row> &rows)
{
    PreparedKey key;
    key.descending = descending;
    key.values.reserve(rows.size());
    key.textKeys.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Value &value = valuesByRow[rows[i]];
        key.values.push_back(&value);
        if (const auto *text = std::get_if<QString>(&value))
            key.textKeys[i] = Collation::sortKey(*text);
    }
    return key;
}

} // namespace

void SortOrder::addKey(const std::vector<Value> &valuesByRow, bool descending)
{
    m_keys.push_back({&valuesByRow, descending});
}

void SortOrder::sort(std::vector<Row> &rows) const
{
    std::vector<PreparedKey> keys;
    keys.reserve(m_keys.size());
    for (const Key &key : m_keys)
        keys.push_back(prepare(*key.values, key.descending, rows));

    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // All keys in dictionary order first, then the exact texts key by key, then the id: so
    // "müller, Anna" comes before "Müller, Hans" whatever the letter case.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        bool less = false;
        for (const PreparedKey &key : keys) {
            if (key.decides(key.primary(a, b), less))
                return less;
        }
        for (const PreparedKey &key : keys) {
            if (key.decides(key.exact(a, b), less))
                return less;
        }
        return m_ids[rows[a]] < m_ids[rows[b]];
    });

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(rows[i]);
    rows = std::move(sorted);
}

} // namespace engine
