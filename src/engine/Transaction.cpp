/*
 * Gathers byte-range writes and truncations for three files in memory and puts them on disk as one
 * journaled change. write() and truncate() merely queue; read() and size() lay the queue over the
 * files so a caller can build on its own uncommitted changes. commit() has originals() collect the
 * bytes about to be lost, hands them to the journal, then lets apply() touch the files, rolling
 * back through the journal on an Error. Files, queues and truncation sizes are all indexed by
 * role.
 */
#include "engine/Transaction.h"

#include "engine/Error.h"
#include "engine/FileSystem.h"

#include <algorithm>
#include <cstring>

namespace engine {

Transaction::Transaction(Journal &journal, const Journal::Files &files, QByteArray identity)
    : m_journal(journal), m_files(files), m_identity(std::move(identity))
{
}

void Transaction::write(Journal::Role role, qint64 offset, QByteArray data)
{
    // apply() dereferences the file of each role with queued work without a check, so a role
    // without a file must not be queued.
    Q_ASSERT(m_files[size_t(role)]);
    m_pending[size_t(role)].push_back({offset, std::move(data)});
}

void Transaction::truncate(Journal::Role role, qint64 size)
{
    Q_ASSERT(m_files[size_t(role)]);
    // A second call replaces the first size; a negative value means that no truncation is queued.
    m_truncate[size_t(role)] = size;
}

QByteArray Transaction::read(Journal::Role role, qint64 offset, qint64 len)
{
    const std::vector<Pending> &pending = m_pending[size_t(role)];
    // The newest write holding the whole range is the base, with the writes after it laid
    // over it; only without one is the file read. Searching from the newest keeps the reads
    // of a spot written again and again (the memo counter, a block being filled) short,
    // however many writes the transaction holds.
    size_t overlayFrom = 0;
    QByteArray out;
    for (size_t i = pending.size(); i-- > 0;) {
        const Pending &p = pending[i];
        // A request for 100..110 lies within a 20-byte write at 96, so the copy starts at byte 4
        // of its data.
        if (p.offset <= offset && offset + len <= p.offset + p.data.size()) {
            out = QByteArray(p.data.constData() + (offset - p.offset), len);
            overlayFrom = i + 1;
            break;
        }
    }
    // A base found above sets overlayFrom to at least 1, so 0 means none was found. The buffer is
    // zeroed first so that bytes the file cannot supply stay zero.
    if (overlayFrom == 0) {
        out = QByteArray(len, '\0');
        if (File *file = m_files[size_t(role)])
            (void)file->read(offset, out.data(), len);
    }
    for (size_t i = overlayFrom; i < pending.size(); ++i) {
        const Pending &p = pending[i];
        // Copies just the overlap: for a request of 100..110 and a write covering 105..120, five
        // bytes go to out + 5.
        const qint64 from = qMax(offset, p.offset);
        const qint64 to = qMin(offset + len, p.offset + p.data.size());
        if (from < to)
            std::memcpy(out.data() + (from - offset), p.data.constData() + (from - p.offset),
                        size_t(to - from));
    }
    return out;
}

qint64 Transaction::size(Journal::Role role)
{
    File *file = m_files[size_t(role)];
    qint64 size = file ? file->size() : 0;
    for (const Pending &p : m_pending[size_t(role)])
        size = qMax(size, p.offset + p.data.size());
    // Truncation caps the size and never raises it: a 4096-byte file with a write ending at 6144
    // and a truncation to 5000 gives 5000.
    return m_truncate[size_t(role)] >= 0 ? qMin(size, m_truncate[size_t(role)]) : size;
}

bool Transaction::empty() const
{
    return std::all_of(m_pending.begin(), m_pending.end(), [](const auto &v) { return v.empty(); }) &&
           std::all_of(m_truncate.begin(), m_truncate.end(), [](qint64 t) { return t < 0; });
}

std::vector<Journal::Entry> Transaction::originals(const Journal::Sizes &sizes)
{
    std::vector<Journal::Entry> entries;
    for (int role = 0; role < 3; ++role) {
        std::vector<std::pair<qint64, qint64>> ranges;
        for (const Pending &p : m_pending[size_t(role)]) {
            // Bytes past the old end have no original to save: in a 4096-byte file a write of
            // 4000..4200 yields 4000..4096. A role without a file has size -1 and yields nothing.
            const qint64 end = qMin(p.offset + p.data.size(), sizes[size_t(role)]);
            if (p.offset < end)
                ranges.emplace_back(p.offset, end);
        }
        if (m_truncate[size_t(role)] >= 0 && m_truncate[size_t(role)] < sizes[size_t(role)])
            ranges.emplace_back(m_truncate[size_t(role)], sizes[size_t(role)]);
        std::sort(ranges.begin(), ranges.end());
        std::vector<std::pair<qint64, qint64>> merged;
        for (const auto &r : ranges) {
            // Sorting by start lets one pass join overlapping or touching ranges, so each byte is
            // saved once: 0..120 and 100..200 become 0..200. qMax keeps the longer end when one
            // range lies inside another.
            if (!merged.empty() && r.first <= merged.back().second)
                merged.back().second = qMax(merged.back().second, r.second);
            else
                merged.push_back(r);
        }
        for (const auto &[from, to] : merged)
            entries.push_back(
                {Journal::Role(role), from, m_files[size_t(role)]->readExactly(from, to - from)});
    }
    return entries;
}

void Transaction::apply()
{
    for (int role = 0; role < 3; ++role) {
        // Queue order matters: where writes overlap the later one wins, as read() has already
        // shown the caller.
        for (const Pending &p : m_pending[size_t(role)])
            m_files[size_t(role)]->write(p.offset, p.data);
    }
    for (int role = 0; role < 3; ++role) {
        if (m_truncate[size_t(role)] >= 0)
            m_files[size_t(role)]->truncate(m_truncate[size_t(role)]);
        // Each changed file is synced here, before commit() lets the journal drop the originals.
        if (!m_pending[size_t(role)].empty() || m_truncate[size_t(role)] >= 0)
            m_files[size_t(role)]->sync();
    }
}

void Transaction::commit()
{
    if (empty())
        return;
    Journal::Sizes sizes{-1, -1, -1};
    for (int role = 0; role < 3; ++role) {
        if (m_files[size_t(role)])
            sizes[size_t(role)] = m_files[size_t(role)]->size();
    }
    // This must come before apply(), while the files still hold their old bytes. It stands outside
    // the try because a failure here leaves the files untouched, with nothing to restore.
    m_journal.write(m_identity, sizes, originals(sizes));
    try {
        apply();
        m_journal.commit();
    } catch (const Error &) {
        // A second Error during the rollback is swallowed so that the caller gets the one that
        // made the write fail.
        try {
            m_journal.recover(m_files, m_identity);
        } catch (const Error &) {
            // The journal stays hot; the next access rolls it back.
        }
        throw;
    }
}

} // namespace engine
