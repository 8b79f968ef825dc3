#pragma once

#include <QHash>

#include <optional>
#include <vector>

namespace engine {

using RecordId = qint64;

// Where each record id is: its data block and its slot in the block. The ids of a table are
// dense as a rule (Autoinc keys, ids counted up on load): those are kept in a table indexed by
// the id, four bytes each; ids far beyond the count of records, and places beyond 65535, in a
// hash. Block numbers are 1-based; 0 is never a block.
class BlockOfId {
public:
    struct Place {
        int block = 0;
        int slot = 0;
    };

    void reserve(qsizetype count);
    void clear();
    // Sets the place of an id; true when the id was not there before.
    bool set(RecordId id, Place place);
    void remove(RecordId id);
    [[nodiscard]] std::optional<Place> find(RecordId id) const
    {
        if (id >= 0 && quint64(id) < m_dense.size() && m_dense[size_t(id)] != 0)
            return unpack(m_dense[size_t(id)]);
        if (m_sparse.isEmpty())
            return std::nullopt;
        const auto it = m_sparse.constFind(id);
        return it == m_sparse.constEnd() ? std::nullopt : std::optional<Place>(*it);
    }
    [[nodiscard]] qsizetype size() const { return m_count; }

private:
    [[nodiscard]] static bool packs(Place place)
    {
        return place.block >= 1 && place.block <= 0xFFFF && place.slot >= 0 && place.slot <= 0xFFFF;
    }
    [[nodiscard]] static quint32 pack(Place place)
    {
        return quint32(place.block) << 16 | quint32(place.slot);
    }
    [[nodiscard]] static Place unpack(quint32 packed) { return {int(packed >> 16), int(packed & 0xFFFF)}; }
    // Whether id fits the dense table, grown as far as the ids stay dense.
    [[nodiscard]] bool fitsDense(RecordId id);

    std::vector<quint32> m_dense; // packed place by id, 0 = none
    QHash<RecordId, Place> m_sparse;
    qsizetype m_count = 0;
};

} // namespace engine
