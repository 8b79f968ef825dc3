/*
 * Relays what one data set announces to the links registered here. State, data and record changes
 * then also go out as Qt signals, while row insertions, removals and requests for typed text reach
 * the links alone. Switching the data set moves the registration and tells the links to start
 * afresh. Broadcasts run over a copy of the link list, because a notified link may change it. The
 * free functions at the end turn exceptions into a result and a message.
 */
#include "dataset/DataSource.h"

#include "dataset/Abort.h"
#include "dataset/DataLink.h"
#include "dataset/DataSet.h"
#include "engine/Error.h"

#include <algorithm>

namespace dataset {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->detach(this);
    const auto links = m_links;
    for (DataLink *link : links) {
        // Cleared before the call, so the link no longer leads to this dying object while it
        // reacts.
        link->m_source = nullptr;
        link->activeChanged();
    }
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detach(this);
    // Set before links are notified, so they already find the new data set, or none for nullptr.
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attach(this);
    notifyActive();
}

void DataSource::reportError(const std::exception &error) const
{
    const QString message = errorMessage(error);
    if (m_reporter)
        m_reporter(message);
    else
        qWarning("%s", qPrintable(message));
}

void DataSource::addLink(DataLink *link)
{
    m_links.push_back(link);
}

void DataSource::removeLink(DataLink *link)
{
    std::erase(m_links, link);
}

// Links may be added or removed by the notified controls; only links still registered
// when their turn comes are called.
template <typename Fn> void DataSource::forEachLink(Fn &&fn)
{
    // A link added during the round waits for the next one. The search compares pointers only, so
    // a removed link is not dereferenced.
    const auto links = m_links;
    for (DataLink *link : links) {
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            fn(*link);
    }
}

void DataSource::notifyActive()
{
    // Links go first, so bound controls have reacted before application slots run.
    forEachLink([](DataLink &link) { link.activeChanged(); });
    emit stateChange();
    emit dataChange(nullptr);
}

void DataSource::notifyState()
{
    forEachLink([](DataLink &link) { link.stateChanged(); });
    emit stateChange();
}

void DataSource::notifyDataSet()
{
    forEachLink([](DataLink &link) { link.dataSetChanged(); });
    emit dataChange(nullptr);
}

void DataSource::notifyRecord(const Field *field)
{
    forEachLink([field](DataLink &link) { link.recordChanged(field); });
    emit dataChange(field);
}

void DataSource::notifyAboutToInsert(qint64 first, qint64 last)
{
    forEachLink([=](DataLink &link) { link.rowsAboutToBeInserted(first, last); });
}

void DataSource::notifyInserted()
{
    forEachLink([](DataLink &link) { link.rowsInserted(); });
}

void DataSource::notifyAboutToRemove(qint64 first, qint64 last)
{
    forEachLink([=](DataLink &link) { link.rowsAboutToBeRemoved(first, last); });
}

void DataSource::notifyRemoved()
{
    forEachLink([](DataLink &link) { link.rowsRemoved(); });
}

void DataSource::notifyUpdateData()
{
    // An exception from a link ends the round and passes to the caller; later links are not asked.
    forEachLink([](DataLink &link) { link.updateData(); });
}

// Only the links hear of it (they must drop their fields); application code connected to the
// signals is often being torn down at the same moment.
void DataSource::dataSetDestroyed()
{
    m_dataSet = nullptr;
    forEachLink([](DataLink &link) { link.activeChanged(); });
}

bool runGuarded(const DataSource *source, const std::function<void()> &operation)
{
    try {
        operation();
        // True only when the operation ran to its end; Abort gives false without a message.
        return true;
    } catch (const Abort &) {
        return false;
    } catch (const std::exception &error) {
        if (source)
            source->reportError(error);
        else
            qWarning("%s", qPrintable(errorMessage(error)));
        return false;
    }
}

QString errorMessage(const std::exception &error)
{
    if (const auto *engineError = dynamic_cast<const engine::Error *>(&error))
        return engineError->message();
    return QString::fromUtf8(error.what());
}

} // namespace dataset
