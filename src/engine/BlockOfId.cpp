#include "engine/BlockOfId.h"

#include <algorithm>
#include <limits>

namespace engine {

void BlockOfId::reserve(qsizetype count)
{
    m_dense.reserve(size_t(std::max<qsizetype>(count, 0)) + 1);
}

void BlockOfId::clear()
{
    m_dense.clear();
    m_sparse.clear();
    m_count = 0;
}

bool BlockOfId::fitsDense(RecordId id)
{
    if (id < 0)
        return false;
    if (quint64(id) < m_dense.size())
        return true;
    // Dense enough: the table stays within a few times the records (plus some room).
    const quint64 limit = 4 * quint64(m_count) + 65536;
    if (quint64(id) >= limit)
        return false;
    m_dense.resize(std::min<size_t>(std::max(size_t(id) + 1, m_dense.size() * 2), size_t(limit)));
    return true;
}

bool BlockOfId::set(RecordId id, Place place)
{
    const bool known = find(id).has_value();
    if (packs(place) && fitsDense(id)) {
        m_dense[size_t(id)] = pack(place);
        if (known && !m_sparse.isEmpty())
            m_sparse.remove(id); // it may have been kept there before the table grew
    } else {
        if (id >= 0 && quint64(id) < m_dense.size())
            m_dense[size_t(id)] = 0; // a place beyond the dense table's reach
        m_sparse.insert(id, place);
    }
    if (!known)
        ++m_count;
    return !known;
}

void BlockOfId::remove(RecordId id)
{
    if (!find(id))
        return;
    if (id >= 0 && quint64(id) < m_dense.size())
        m_dense[size_t(id)] = 0;
    m_sparse.remove(id);
    --m_count;
}

} // namespace engine
