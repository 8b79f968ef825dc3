#pragma once

#include "engine/Table.h"
#include "exchange/ImportAddress.h"

#include <QString>

#include <vector>

namespace exchange {

// The kinds of finding the checks before an import report.
enum class WarningKind {
    NoYear,          // birthday without year: kept with kUnknownBirthYear
    InvalidDate,     // birthday that is no date (31.02.1990, "circa 1980"): left empty
    PlaceholderYear, // birth year 1900, which address books use for "unknown": kept, to be checked
    TooLong,         // value longer than its column: cut
    Characters,      // characters Windows-1252 cannot hold: replaced (or the address left out)
    Duplicate,       // same surname, first name and birthday as an existing or earlier address
    NoName,          // neither surname nor first name: left out
};

enum class DuplicateChoice { Skip, Merge };

struct ImportOptions {
    DuplicateChoice duplicates = DuplicateChoice::Skip;
    // true: characters Windows-1252 lacks get the closest replacement; false: such an address is
    // left out.
    bool replaceCharacters = true;
};

struct ImportWarning {
    int position = 0; // card or line in the file
    QString who;      // "Surname, First name" of the address
    WarningKind kind = WarningKind::NoYear;
    QString text; // German, for the preview
};

// An existing record that takes over the values an imported duplicate has and it lacks.
struct PlannedMerge {
    engine::RecordId id = 0;
    engine::Record before;
    engine::Record after;
};

// What an import will write, worked out before anything is written.
struct ImportPlan {
    std::vector<ImportAddress> addresses; // the addresses to insert, as they will be stored
    std::vector<engine::Record> inserts;  // the same as table records
    std::vector<PlannedMerge> merges;
    std::vector<ImportWarning> warnings;
    int skipped = 0; // addresses left out (duplicates skipped or nothing to merge, no name, characters)

    [[nodiscard]] int count(WarningKind kind) const;
};

// Checks addresses against the rules of the address table and the records of table (read, not
// written): each finding becomes a warning, and the plan holds the records to insert and the
// merges. Throws engine::Error when table cannot be read.
[[nodiscard]] ImportPlan planImport(std::vector<ImportAddress> addresses, engine::Table &table,
                                    const ImportOptions &options = {});

} // namespace exchange
