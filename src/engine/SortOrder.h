#pragma once

#include "engine/TableSnapshot.h"

namespace engine {

// The engine's one order of records, used by ORDER BY and by sort indexes: key by key, a blank
// value before every other in an ascending key (after them in a descending one); texts in
// German dictionary order (Collation), numbers and dates by value. Records equal in every key
// that way are ordered by their exact texts (code units), key by key in the keys' directions,
// and finally by table order (ascending Nr for the address table), whatever the directions.
//
// Each row gets one byte string that compares (memcmp) in this order, so sorting costs about
// what sorting the plain texts would.
class SortOrder {
public:
    // Adds a key ranking below those added before; valuesByRow holds a value for every row that
    // will be sorted and must outlive the SortOrder.
    void addKey(const std::vector<Value> &valuesByRow, bool descending);

    // Sorts rows (positions in table order into the key vectors) into the order above.
    void sort(std::vector<Row> &rows) const;

private:
    struct Key {
        const std::vector<Value> *values;
        bool descending;
    };
    void appendSortBytes(std::string &bytes, Row row) const;
    [[nodiscard]] size_t estimateBytes(Row row) const;

    std::vector<Key> m_keys;
};

} // namespace engine
