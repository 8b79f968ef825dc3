#pragma once

#include <QString>

namespace tools {

// Creates the address table KXAdressen.db (with .px and .mb) in folder and inserts count
// addresses of AddressBookGenerator(seed) through engine::Table. The folder must exist.
// Returns the path of the .db file. Throws engine::Error: Io when the table exists already or
// cannot be written, anything engine::Table::create/insert throws otherwise.
QString writeAddressBook(const QString &folder, int count, quint32 seed = 1);

} // namespace tools
