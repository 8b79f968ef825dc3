#pragma once

#include <QString>
#include <QStringList>

namespace engine {

class FileSystem;

// Checks a table's files (header counts, block chain and back links, free list, the .px tree
// against the block chain, key order, every field value, every blob pointer into the .mb).
// Returns one line per problem, empty when the table is sound. A table that cannot be opened at
// all gives one line with the reason. Rolls back an interrupted write first, like any open.
[[nodiscard]] QStringList checkTable(const QString &dbPath);
[[nodiscard]] QStringList checkTable(FileSystem &fs, const QString &dbPath);

} // namespace engine
