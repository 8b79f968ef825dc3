#pragma once

#include "engine/TableSnapshot.h"

#include <functional>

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
    // Adds a key whose values are given in the order of the rows sort() will get (value i
    // belongs to rows[i]), for sorting a few rows without a value for every row of the table.
    void addKeyByPosition(const std::vector<Value> &valuesByPosition, bool descending);
    // Adds a key whose value of a row read(row) gives; each row's value is read once, in the
    // order of the rows sort() gets, and dropped after its sort bytes are made (no whole column
    // is held). read must outlive the SortOrder.
    void addKeyReader(std::function<Value(Row)> read, bool descending);

    // Sorts rows (positions in table order into the key vectors) into the order above.
    void sort(std::vector<Row> &rows) const;

private:
    struct Key {
        const std::vector<Value> *values = nullptr; // or
        std::function<Value(Row)> read;
        bool descending = false;
        bool byPosition = false;
    };
    // Points values[k] at the value of key k for rows[position]; read values go to scratch.
    void keyValues(Row row, size_t position, std::vector<Value> &scratch,
                   std::vector<const Value *> &values) const;
    void appendSortBytes(std::string &bytes, const std::vector<const Value *> &values) const;

    std::vector<Key> m_keys;
};

} // namespace engine
