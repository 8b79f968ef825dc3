#pragma once

#include "engine/Table.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace exchange {

// One import as recorded for its undo: the numbers (Nr) of the records it inserted and the former
// values of the records it merged into.
struct ImportEntry {
    int id = 0;
    QDateTime time;
    QString source; // the imported file
    std::vector<engine::RecordId> inserted;
    std::vector<std::pair<engine::RecordId, engine::Record>> mergedBefore;
    bool undone = false;
};

// The record of the imports into the address table of a data folder: the file
// "KXAdressenImporte.json" beside KXAdressen.db (JSON, rewritten atomically). The table itself is
// not changed in its layout; record numbers are never reused, so a Nr names exactly the record an
// import inserted.
class ImportJournal {
public:
    explicit ImportJournal(QString folder);

    [[nodiscard]] QString path() const;
    // Every recorded import, oldest first. Throws engine::Error(Corrupt) for an unreadable file;
    // none when the file does not exist.
    [[nodiscard]] std::vector<ImportEntry> entries() const;
    // Records entry under the next free id (returned). Throws engine::Error(Io) when the file cannot
    // be written.
    int append(ImportEntry entry);
    // Marks import id as undone. Throws engine::Error(Io) when the file cannot be written.
    void markUndone(int id);

private:
    void write(const std::vector<ImportEntry> &entries) const;

    QString m_folder;
};

} // namespace exchange
