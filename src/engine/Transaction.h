#pragma once

#include "engine/Journal.h"

#include <QByteArray>

#include <vector>

namespace engine {

// The pending changes of one write: byte ranges for the .db, .px and .mb. Reads through the
// transaction see the pending bytes over the file contents. commit() makes the change durable
// and atomic through the journal. Preconditions: the caller holds the table's write lock and
// the files are open for writing.
class Transaction {
public:
    Transaction(Journal &journal, const Journal::Files &files, QByteArray identity);

    void write(Journal::Role role, qint64 offset, QByteArray data);
    // Cuts the file to `size` after the writes (the cut bytes are journaled too).
    void truncate(Journal::Role role, qint64 size);
    // Bytes at offset as the files will be after commit; past the end they read as zero bytes.
    [[nodiscard]] QByteArray read(Journal::Role role, qint64 offset, qint64 len);
    // The size the file will have after commit.
    [[nodiscard]] qint64 size(Journal::Role role);
    [[nodiscard]] bool empty() const;

    // Journals the original bytes, writes and syncs the files, empties the journal. On failure it
    // restores the files from the journal (if that fails too the journal stays hot and is rolled
    // back by the next access) and rethrows Error(Io).
    void commit();

private:
    struct Pending {
        qint64 offset;
        QByteArray data;
    };
    [[nodiscard]] std::vector<Journal::Entry> originals(const Journal::Sizes &sizes);
    void apply();

    Journal &m_journal;
    Journal::Files m_files;
    QByteArray m_identity;
    std::array<std::vector<Pending>, 3> m_pending;
    std::array<qint64, 3> m_truncate{-1, -1, -1};
};

} // namespace engine
