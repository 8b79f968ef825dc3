#pragma once

#include <QString>

#include <vector>

namespace exchange {

// One character that Windows-1252 (the table's code page) cannot hold, with what stands in its place.
struct CharReplacement {
    QChar from;
    QString to;
};

// Whether every character of text has a byte in Windows-1252.
[[nodiscard]] bool fitsCp1252(const QString &text);

// text with every character that Windows-1252 lacks replaced by the closest it has: the letter
// without its accent (ł -> l, č -> c), a few typographic signs by their plain form, anything else
// by "?". Each replaced character is listed once in `replaced` (when given), in order.
[[nodiscard]] QString closestCp1252(const QString &text, std::vector<CharReplacement> *replaced = nullptr);

} // namespace exchange
