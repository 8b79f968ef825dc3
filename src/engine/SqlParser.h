#pragma once

#include "engine/SqlAst.h"

namespace engine {

// Reads one statement of the engine's SQL subset:
//   CREATE TABLE table (column type, ... [, PRIMARY KEY (column, ...)])
//       with the types Autoinc, CHARACTER(n), DATE, Integer and BLOB(n,1)
//   ALTER TABLE table ADD column type
//   CREATE [ASC|DESC] INDEX name ON table (column)
//   DROP INDEX table.name
//   SELECT * | expression [AS name], ... FROM table [WHERE condition]
//       [ORDER BY column [ASC|DESC], ...]
// A table is a name in double quotes or a name with at most one ".", written plainly.
// Expressions: columns, "text" constants, integers, UPPER(x), x || y, comparisons
// = <> < <= > >=, x LIKE "pattern", NOT, AND, OR and parentheses, with the usual precedence
// (OR lowest, then AND, NOT, comparison, ||). Keywords and identifiers ignore letter case.
class SqlParser {
public:
    // Throws Error(Syntax) naming line and column for anything outside the subset.
    [[nodiscard]] static sql::Statement parse(const QString &statement);
};

} // namespace engine
