#pragma once

#include <QString>
#include <QStringList>

// The address table KXAdressen.db: its file, the statement that creates it and the statements
// that bring an older layout up to layout version 2.1. Pure functions.
namespace addresses {

// "KXAdressen.db", the table name in every statement.
[[nodiscard]] QString addressTableName();

// The table file in a data folder: folder, separator and "KXAdressen.db", with doubled
// separators reduced to one.
[[nodiscard]] QString addressTablePath(const QString &folder);

// The CREATE TABLE statement of the current layout: 20 lines joined with "\n".
[[nodiscard]] QString createTableStatement();

// The text that lists the table's columns without reading records.
[[nodiscard]] QString selectAllStatement();

// The ALTER TABLE statements for the columns of layout 2.1 that fieldNames lacks, in the order
// Mobil, PFax, Bemerk. Names are compared exactly, letter case included, so a column "mobil"
// counts as missing (and adding it then fails in the engine).
[[nodiscard]] QStringList upgradeStatements(const QStringList &fieldNames);

} // namespace addresses
