#pragma once

#include "engine/Value.h"
#include "tools/TermelloDb.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace engine {
class Table;
}

// The handlers of termello-db and the small pieces they share. Each handler parses its own
// arguments and throws UsageError, engine::Error or std::exception on failure.
namespace tools {

// Positional words and "--name value" options of one command line.
struct CommandArgs {
    QStringList positional;
    QMap<QString, QString> options; // name without "--" -> value
};

// Splits args. Every option must be in allowedOptions (names without "--") and takes one value;
// exactly positionalCount positional words must remain. Throws UsageError otherwise.
[[nodiscard]] CommandArgs parseArgs(const QStringList &args, const QStringList &allowedOptions,
                                    int positionalCount);

// folder itself when it is an existing directory; throws engine::Error(NotFound) otherwise.
[[nodiscard]] QString existingFolder(const QString &folder);

// Path of table name inside folder; when name has no extension ".db" is appended (".DB" when
// only that file exists).
[[nodiscard]] QString tablePathIn(const QString &folder, const QString &name);

// Opens the table at path shared; engine::Error(NotFound) naming the path when it is missing.
[[nodiscard]] std::unique_ptr<engine::Table> openExisting(const QString &path);

// Writes the CSV header line (field names) and one line per record in table order to out.
void dumpTable(engine::Table &table, QIODevice &out);

// termello-db check FOLDER: integrity check of KXAdressen; 0 when sound, 1 with the faults.
int runCheck(const QStringList &args, CommandIo &io);
// termello-db dump FOLDER [--table NAME] [--filter FILTER]: the table (with --filter only the records
// the record filter lets through) as CSV on io.out.
int runDump(const QStringList &args, CommandIo &io);
// termello-db generate FOLDER N [--seed S]: creates KXAdressen with N generated addresses.
int runGenerate(const QStringList &args, CommandIo &io);

} // namespace tools
