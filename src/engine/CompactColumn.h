#pragma once

#include "engine/Value.h"

#include <limits>
#include <optional>
#include <vector>

namespace engine {

using Row = quint32;

// The values of one field of small numbers or dates (Short, Long, Autoinc, Date) in four bytes
// a row instead of a Value each, for tests and sort keys over many rows without reading their
// records. A blank is kept as the one number such a field cannot hold.
class CompactColumn {
public:
    // Whether fields of this type can be kept so.
    [[nodiscard]] static bool fits(FieldType type);

    // An empty column of a type that fits().
    explicit CompactColumn(FieldType type) : m_type(type) {}

    // Appends the value of the next row; false (and nothing appended) when it cannot be kept
    // (a value out of range or of another kind).
    bool append(const Value &value);
    [[nodiscard]] Value value(Row row) const;
    [[nodiscard]] size_t size() const { return m_values.size(); }

private:
    static constexpr qint32 kBlank = std::numeric_limits<qint32>::min();

    FieldType m_type;
    std::vector<qint32> m_values; // numbers, or Julian days of dates
};

} // namespace engine
