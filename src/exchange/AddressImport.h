#pragma once

#include "engine/Table.h"
#include "exchange/CsvReader.h"
#include "exchange/ImportAddress.h"
#include "exchange/ImportPlan.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace exchange {

// A contact file read for an import: vCard, or CSV with the meaning of each column (which the
// user may change for the columns the reader does not know).
struct ImportFile {
    bool isVCard = false;
    std::vector<ImportAddress> cards; // vCard: the addresses
    CsvTable csv;                     // CSV: the table and the meaning of its columns
    std::vector<CsvColumn> columns;

    // CSV headers the reader does not know (empty for vCard).
    [[nodiscard]] QStringList unknownHeaders() const;
    // The addresses under the current column meanings.
    [[nodiscard]] std::vector<ImportAddress> addresses() const;
};

// Reads path: vCard when it begins with BEGIN:VCARD, otherwise CSV. Throws engine::Error(Io) when
// it cannot be read, engine::Error(Unsupported) when it holds neither cards nor a header line.
[[nodiscard]] ImportFile readImportFile(const QString &path);

struct ImportOutcome {
    int importId = 0;
    int inserted = 0;
    int merged = 0;
};

// Writes plan to table in one atomic write (all or nothing, also when the process dies on the
// way), then records it in the ImportJournal of folder under source and now. Throws engine::Error.
ImportOutcome commitImport(engine::Table &table, const ImportPlan &plan, const QString &folder,
                           const QString &source, const QDateTime &now);

struct UndoOutcome {
    int importId = 0;
    int removed = 0;  // inserted records removed
    int restored = 0; // merged records given their former values back
    int missing = 0;  // records of the import deleted meanwhile (nothing to do)
};

// Undoes import id of folder (0: the last import not yet undone) in one atomic write: removes the
// records it inserted, restores the records it merged into; marks it undone. Throws
// engine::Error(NotFound) when there is no such import, (Constraint) when it was undone already.
UndoOutcome undoImport(engine::Table &table, const QString &folder, int id = 0);

} // namespace exchange
