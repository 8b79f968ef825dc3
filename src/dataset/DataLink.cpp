/*
 * Ties a link to one source at a time, registering with the new one only after leaving the old,
 * and answers data set queries through it.
 */
#include "dataset/DataLink.h"

#include "dataset/DataSet.h"
#include "dataset/DataSource.h"

namespace dataset {

DataLink::~DataLink()
{
    if (m_source)
        m_source->removeLink(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (m_source)
        m_source->addLink(this);
    // Also runs when the source was set to nullptr, so the control can clear itself.
    activeChanged();
}

DataSet *DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

bool DataLink::isActive() const
{
    const DataSet *set = dataSet();
    return set && set->isActive();
}

bool DataLink::guarded(const std::function<void()> &operation) const
{
    return runGuarded(m_source, operation);
}

} // namespace dataset
