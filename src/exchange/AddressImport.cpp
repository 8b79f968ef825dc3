/*
 * Reads a contact file into addresses, writes a planned import to the table, and takes an import
 * back. commitImport() and undoImport() are tied together by the ImportJournal of a folder: the
 * first stores the ids of inserted records and the former contents of merged ones, and the second
 * works from that entry. In both, the table is written before the journal, so a failed table write
 * leaves the journal as it was.
 */
#include "exchange/AddressImport.h"

#include "engine/Error.h"
#include "exchange/ImportJournal.h"
#include "exchange/VCardReader.h"

#include <QFile>

#include <set>

using namespace Qt::StringLiterals;

namespace exchange {

QStringList ImportFile::unknownHeaders() const
{
    QStringList list;
    // A column without a header is left out, since there would be no name to show for it.
    for (const CsvColumn &c : columns)
        if (c.target == CsvTarget::Unknown && !c.header.isEmpty())
            list << c.header;
    return list;
}

std::vector<ImportAddress> ImportFile::addresses() const
{
    return isVCard ? cards : csvAddresses(csv, columns);
}

ImportFile readImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw engine::Error(engine::Error::Category::Io,
                            u"cannot read "_s + path + u": "_s + file.errorString());
    const QByteArray bytes = file.readAll();
    ImportFile result;
    // The content decides, not the file name. The test for cards comes first because the CSV
    // branch refuses a file just for lacking headers.
    if (VCardReader::looksLikeVCard(bytes)) {
        result.isVCard = true;
        result.cards = VCardReader::read(bytes);
        return result;
    }
    result.csv = readCsv(bytes);
    if (result.csv.headers.isEmpty())
        throw engine::Error(engine::Error::Category::Unsupported,
                            path + u": neither vCard nor CSV with a header line"_s);
    result.columns = mapCsvHeaders(result.csv.headers);
    return result;
}

ImportOutcome commitImport(engine::Table &table, const ImportPlan &plan, const QString &folder,
                           const QString &source, const QDateTime &now)
{
    std::vector<std::pair<engine::RecordId, engine::Record>> updates;
    ImportEntry entry;
    // Each merge goes into both lists: the new values for the write, the former ones for a later
    // undo.
    for (const PlannedMerge &m : plan.merges) {
        updates.emplace_back(m.id, m.after);
        entry.mergedBefore.emplace_back(m.id, m.before);
    }
    // The ids of the new records are known once the write returns, so the journal entry cannot be
    // completed earlier.
    entry.inserted = table.writeMany(plan.inserts, updates, {});
    entry.time = now;
    entry.source = source;
    ImportOutcome outcome;
    // The count is taken before entry is moved into the journal below.
    outcome.inserted = int(entry.inserted.size());
    outcome.merged = int(updates.size());
    outcome.importId = ImportJournal(folder).append(std::move(entry));
    return outcome;
}

UndoOutcome undoImport(engine::Table &table, const QString &folder, int id)
{
    ImportJournal journal(folder);
    const std::vector<ImportEntry> entries = journal.entries();
    const ImportEntry *entry = nullptr;
    // The loop runs on after a match, so the last one wins: with imports 1, 2 and 3, of which 3 is
    // undone, id 0 picks 2. The pointer stays valid because entries is not changed afterwards.
    for (const ImportEntry &e : entries)
        if (id == 0 ? !e.undone : e.id == id)
            entry = &e;
    if (!entry)
        throw engine::Error(engine::Error::Category::NotFound,
                            id == 0 ? u"no import to undo in "_s + folder
                                    : u"no import %1 in %2"_s.arg(id).arg(folder));
    // Reached with an explicit id; id 0 skips undone entries above.
    if (entry->undone)
        throw engine::Error(engine::Error::Category::Constraint,
                            u"import %1 was undone already"_s.arg(entry->id));
    const std::vector<engine::RecordId> ids = table.recordIds();
    const std::set<engine::RecordId> present(ids.begin(), ids.end());
    UndoOutcome outcome;
    outcome.importId = entry->id;
    std::vector<engine::RecordId> removes;
    // Records deleted since the import are counted and left out of the write. If 7, 8 and 9 were
    // inserted and 8 is gone, 7 and 9 are removed and missing becomes 1.
    for (const engine::RecordId nr : entry->inserted) {
        if (present.count(nr))
            removes.push_back(nr);
        else
            ++outcome.missing;
    }
    std::vector<std::pair<engine::RecordId, engine::Record>> restores;
    for (const auto &[nr, before] : entry->mergedBefore) {
        if (present.count(nr))
            restores.emplace_back(nr, before);
        else
            ++outcome.missing;
    }
    (void)table.writeMany({}, restores, removes);
    outcome.removed = int(removes.size());
    outcome.restored = int(restores.size());
    // Marked after the table write, so that if the write throws, the import can still be undone
    // later.
    journal.markUndone(entry->id);
    return outcome;
}

} // namespace exchange
