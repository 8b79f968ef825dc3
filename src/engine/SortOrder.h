#pragma once

#include "engine/TableSnapshot.h"

namespace engine {

// The engine's one order of records, used by ORDER BY and by sort indexes: key by key, a blank
// value before every other in an ascending key (after them in a descending one); texts in
// German dictionary order (Collation), numbers and dates by value. Records equal in every key
// that way are ordered by their exact texts, key by key in the keys' directions, and finally
// by ascending record id (the Autoinc key of a keyed table), whatever the directions.
class SortOrder {
public:
    // ids: record id of every row, for the final tie. Must outlive the SortOrder.
    explicit SortOrder(const std::vector<RecordId> &ids) : m_ids(ids) {}

    // Adds a key ranking below those added before; valuesByRow holds a value for every row that
    // will be sorted and must outlive the SortOrder.
    void addKey(const std::vector<Value> &valuesByRow, bool descending);

    // Sorts rows (positions into ids and the key vectors) into the order above.
    void sort(std::vector<Row> &rows) const;

private:
    struct Key {
        const std::vector<Value> *values;
        bool descending;
    };

    const std::vector<RecordId> &m_ids;
    std::vector<Key> m_keys;
};

} // namespace engine
