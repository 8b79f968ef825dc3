#pragma once

#include "engine/Value.h"

#include <QStringView>

#include <optional>

namespace engine {

// How the query half treats a field type: as text, a number, a date, or something it only
// carries along (logical, time, timestamp, blobs).
enum class ValueKind { Text, Number, Date, Other };

namespace ValueConversion {

[[nodiscard]] ValueKind kindOf(FieldType type);

// The text of a value as || and LIKE see it: blank → empty, dates "dd.mm.yyyy", numbers in
// decimal, logical "True"/"False", times "hh:mm:ss", blobs empty.
[[nodiscard]] QString text(const Value &value);

// A date written exactly as "dd.mm.yyyy" (two-digit day and month, four-digit year).
[[nodiscard]] std::optional<QDate> readDate(QStringView text);
// An integer or a decimal number with "." (optional sign, no blanks).
[[nodiscard]] std::optional<Value> readNumber(QStringView text);

// Order of two non-blank values of the same kind (numbers of either variant mix): negative,
// zero or positive. Texts compare by code units. nullopt when the values cannot be compared.
[[nodiscard]] std::optional<int> compare(const Value &a, const Value &b);

} // namespace ValueConversion

} // namespace engine
