#pragma once

#include "tools/TermelloDb.h"

// termello-db commands that write what the program's export and list printing write, through the
// same code.
namespace tools {

// termello-db export FOLDER FILE [--excel] [--separator ';'|','] [--delimiter none|"'"|'"']
// [--filter F]: the address export of all records (with --filter only those the record filter lets
// through) in record-number order, as the export dialog writes it with these choices (default ";"
// and '"'). The file is replaced atomically.
int runExport(const QStringList &args, CommandIo &io);

// termello-db print FOLDER OUT.pdf --list addresses|birthdays [--year Y] [--all] [--a5]
// [--font-size N]: the address list or the birthday list of year Y (default: this year; --all
// with the records without birthday) as PDF, on A4 or with --a5 on A5 landscape paper, in Arial
// of N points (8 to 11, default 10).
int runPrint(const QStringList &args, CommandIo &io);

} // namespace tools
