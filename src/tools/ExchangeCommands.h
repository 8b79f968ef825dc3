#pragma once

#include "tools/TermelloDb.h"

namespace dataset {
class DataSet;
}

// termello-db commands that bring addresses in from contact files and take them out as vCard and
// as a birthday calendar, through the same code as the program's menu.
namespace tools {

// termello-db import FOLDER FILE [--dry-run] [--merge] [--no-replace]: imports a vCard or CSV file
// into KXAdressen in one atomic write and records it for undo-import. Prints every finding of the
// checks first; --dry-run stops there. Duplicates (same surname, first name and birthday) are
// skipped, with --merge their empty fields are filled in; with --no-replace an address with
// characters Windows-1252 lacks is left out instead of getting the closest ones.
int runImport(const QStringList &args, CommandIo &io);

// termello-db undo-import FOLDER [ID]: removes the records import ID (default: the last one not
// undone) inserted and gives merged records their former values back, in one atomic write.
int runUndoImport(const QStringList &args, CommandIo &io);

// termello-db imports FOLDER: the recorded imports, one per line.
int runImports(const QStringList &args, CommandIo &io);

// termello-db export FOLDER FILE --vcard [--filter F]: the addresses shown (as runExport opens
// them, the filter applied) as vCard 4.0 into path.
int runVCardExport(dataset::DataSet &shown, const QString &path, CommandIo &io);

// termello-db ics FOLDER OUT.ics [--alarm N]: the birthday calendar of all addresses, with a
// reminder N days ahead when given.
int runIcs(const QStringList &args, CommandIo &io);

} // namespace tools
