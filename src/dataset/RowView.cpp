/*
 * Translates view rows into provider rows by taking out the virtual row first and the hidden row
 * second, over a provider count read again in invalidate().
 */
#include "dataset/RowView.h"

namespace dataset {

void RowView::reset(RecordProvider *provider)
{
    m_provider = provider;
    m_virtualRow = -1;
    m_hiddenRow = -1;
    invalidate();
}

void RowView::invalidate()
{
    m_cache.clear();
    m_providerCount = m_provider ? m_provider->count() : 0;
}

qint64 RowView::count() const
{
    return m_providerCount + (m_virtualRow >= 0 ? 1 : 0) - (m_hiddenRow >= 0 ? 1 : 0);
}

qint64 RowView::toProvider(qint64 row) const
{
    if (row == m_virtualRow)
        return -1;
    // With virtual row 2 and hidden row 4, view row 5 becomes 4 and then provider row 5.
    if (m_virtualRow >= 0 && row > m_virtualRow)
        --row;
    if (m_hiddenRow >= 0 && row >= m_hiddenRow)
        ++row;
    return row;
}

const RowView::Buffer &RowView::store(qint64 providerRow, Buffer buffer)
{
    auto *copy = new Buffer(std::move(buffer));
    m_cache.insert(providerRow, copy);
    return *copy;
}

} // namespace dataset
