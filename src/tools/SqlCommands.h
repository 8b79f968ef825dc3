#pragma once

#include "tools/TermelloDb.h"

namespace engine {
class Cursor;
}

// The termello-db commands that go through the engine's statements and record filters.
namespace tools {

// Writes the cursor's field names and then every row (from the first on) as CSV, in the form
// of dumpTable.
void dumpCursor(engine::Cursor &cursor, QIODevice &out);

// The records of table name in folder that pass the record filter, as CSV in table order.
// Throws engine::Error (Syntax for a bad filter, NotFound for a missing table or column).
void dumpFiltered(const QString &folder, const QString &name, const QString &filter, QIODevice &out);

// termello-db sql FOLDER STATEMENT: runs one statement on the tables of FOLDER; a SELECT's
// result goes to io.out as CSV, other statements print nothing.
int runSql(const QStringList &args, CommandIo &io);

} // namespace tools
