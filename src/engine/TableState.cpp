/*
 * Shares one opened source, one current snapshot and one built index order among the users of a
 * table. A Lease counts a user in and out: the first opens the source, the last closes it, while
 * the index definitions stay. Snapshots are replaced when the source's change count differs, and
 * an index order is reused only for the same snapshot, index name and index version.
 */
#include "engine/TableState.h"

#include "engine/FieldLookup.h"
#include "engine/SortOrder.h"

#include <numeric>

using namespace Qt::StringLiterals;

namespace engine {

TableState::Lease::Lease(std::shared_ptr<TableState> state, OpenMode mode) : m_state(std::move(state))
{
    // When acquire() throws, the Lease was never constructed and its destructor does not run, so
    // release() is not called for a user that was not counted.
    m_state->acquire(mode);
}

TableState::Lease::~Lease()
{
    m_state->release();
}

TableState::TableState(std::shared_ptr<Storage> storage, QString path)
    : m_storage(std::move(storage)), m_path(std::move(path))
{
}

void TableState::acquire(OpenMode mode)
{
    // A source open in shared mode cannot serve an exclusive user. The reverse is allowed: a
    // shared request joins a source that is already exclusive.
    if (m_users > 0 && mode == OpenMode::Exclusive && m_source->mode() != OpenMode::Exclusive)
        throw Error(Error::Category::Locked,
                    m_path + u": the table is open in shared mode in this program"_s);
    if (m_users == 0)
        m_source = m_storage->open(m_path, mode);
    // Counted only after the open succeeded, so a failed first open leaves the count at 0 and the
    // next acquire() tries again.
    ++m_users;
}

void TableState::release()
{
    if (--m_users > 0)
        return;
    // The snapshot holds a plain pointer to the source, so it is dropped before the source is
    // closed.
    invalidate();
    m_source.reset();
}

std::shared_ptr<TableSnapshot> TableState::snapshot()
{
    m_source->refresh();
    return currentSnapshot();
}

std::shared_ptr<TableSnapshot> TableState::currentSnapshot()
{
    if (!m_snapshot || m_snapshot->changeCount() != m_source->changeCount())
        m_snapshot = std::make_shared<TableSnapshot>(*m_source, m_source->changeCount());
    return m_snapshot;
}

void TableState::invalidate()
{
    m_snapshot.reset();
    m_builtOrder.reset();
    m_builtFor.reset();
}

const TableState::Index *TableState::findIndex(const QString &name) const
{
    for (const Index &index : m_indexes) {
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

void TableState::setIndex(const Index &index)
{
    // The same definition again keeps the order already built for the current records.
    if (const Index *same = findIndex(index.name);
        same && same->column.compare(index.column, Qt::CaseInsensitive) == 0 &&
        same->descending == index.descending)
        return;
    dropIndex(index.name);
    m_indexes.push_back(index);
    ++m_indexVersion;
}

bool TableState::dropIndex(const QString &name)
{
    const Index *found = findIndex(name);
    if (!found)
        return false;
    // findIndex() returns a pointer into m_indexes, so its distance from data() is the position to
    // erase.
    m_indexes.erase(m_indexes.begin() + (found - m_indexes.data()));
    ++m_indexVersion;
    return true;
}

bool TableState::hasIndex(const QString &name) const
{
    return findIndex(name) != nullptr;
}

std::shared_ptr<const std::vector<Row>> TableState::indexOrder(const std::shared_ptr<TableSnapshot> &snapshot,
                                                               const QString &name)
{
    if (m_builtOrder && m_builtFor == snapshot && m_builtVersion == m_indexVersion &&
        m_builtIndex.compare(name, Qt::CaseInsensitive) == 0)
        return m_builtOrder;
    // Starts as 0, 1, 2 and so on, the table order, which is also the result when the index or its
    // column is not found.
    auto rows = std::make_shared<std::vector<Row>>(snapshot->size());
    std::iota(rows->begin(), rows->end(), Row(0));
    const Index *index = findIndex(name);
    const int field = index ? findField(snapshot->fields(), index->column) : -1;
    if (field >= 0) {
        // Each value is needed only while sorting: the order is what stays.
        SortOrder order;
        order.addKeyReader([&snapshot, field](Row row) { return snapshot->value(row, field); },
                           index->descending);
        order.sort(*rows);
    }
    m_builtOrder = rows;
    // Holding the snapshot keeps its address from being reused, so comparing the pointers really
    // means the same snapshot.
    m_builtFor = snapshot;
    m_builtIndex = name;
    m_builtVersion = m_indexVersion;
    return m_builtOrder;
}

} // namespace engine
