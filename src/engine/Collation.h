#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace engine {

// The text rules of the engine: the SQL function UPPER, the letter-case folding of record
// filters and the German dictionary order of ORDER BY and the sort index. All functions are
// pure and never throw.
namespace Collation {

// Maps every lower-case letter of code page 1252 to its capital (a→A, ä→Ä, é→É, š→Š, œ→Œ,
// ž→Ž, ÿ→Ÿ); ß, µ and every other character stay as they are.
[[nodiscard]] QChar upper(QChar c);
[[nodiscard]] QString upper(QStringView text);

// Appends the dictionary sort key of text to key: letter case ignored, ä ö ü sort as a o u,
// ß as ss, other accented letters as their base letter (æ as ae, þ as th). Keys compare
// byte-wise (std::string's operator<); characters beyond Latin-1 sort after all others.
void appendSortKey(std::string &key, QStringView text);
[[nodiscard]] std::string sortKey(QStringView text);

// Negative, zero or positive: dictionary order first, then the exact text by code units,
// so only equal texts compare equal.
[[nodiscard]] int compare(QStringView a, QStringView b);

} // namespace Collation

} // namespace engine
