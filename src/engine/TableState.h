#pragma once

#include "engine/Storage.h"
#include "engine/TableSnapshot.h"

#include <memory>

namespace engine {

// What a Database knows about one table file: the opened RowSource shared by all cursors and
// statements of that Database, its current snapshot, and its sort indexes. Sort indexes are
// definitions (column and direction) kept for the Database's lifetime and never written to
// disk; the order itself is built when first needed on a snapshot and rebuilt after changes.
// The source is opened on the first acquire() and closed when the last user releases it.
class TableState {
public:
    struct Index {
        QString name;
        QString column;
        bool descending = false;
    };

    // Keeps the table in use while it lives; releases it on destruction.
    class Lease {
    public:
        Lease(std::shared_ptr<TableState> state, OpenMode mode);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        [[nodiscard]] TableState &operator*() const { return *m_state; }
        [[nodiscard]] TableState *operator->() const { return m_state.get(); }

    private:
        std::shared_ptr<TableState> m_state;
    };

    TableState(std::shared_ptr<Storage> storage, QString path);

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] int users() const { return m_users; }

    // Precondition: a Lease is held.
    [[nodiscard]] RowSource &source() { return *m_source; }
    // The snapshot of the table's present state; checks for another process's change first.
    [[nodiscard]] std::shared_ptr<TableSnapshot> snapshot();
    // The snapshot as last taken, without looking for changes (cheap); a new one if the
    // source's change count moved on since.
    [[nodiscard]] std::shared_ptr<TableSnapshot> currentSnapshot();
    // Drops the snapshot and built orders, e.g. after a change of the layout.
    void invalidate();

    // Defines or replaces an index (names compared without letter case).
    void setIndex(const Index &index);
    // false when there is no index of that name.
    bool dropIndex(const QString &name);
    [[nodiscard]] bool hasIndex(const QString &name) const;
    // Grows with every setIndex/dropIndex, so cursors notice a new order.
    [[nodiscard]] quint64 indexVersion() const { return m_indexVersion; }
    // Rows of snapshot in the order of the named index; built on first use per snapshot. When
    // the index does not exist or its column is gone, the table order.
    [[nodiscard]] std::shared_ptr<const std::vector<Row>>
    indexOrder(const std::shared_ptr<TableSnapshot> &snapshot, const QString &name);

private:
    void acquire(OpenMode mode);
    void release();
    [[nodiscard]] const Index *findIndex(const QString &name) const;

    std::shared_ptr<Storage> m_storage;
    QString m_path;
    std::unique_ptr<RowSource> m_source;
    int m_users = 0;
    std::shared_ptr<TableSnapshot> m_snapshot;
    std::vector<Index> m_indexes;
    quint64 m_indexVersion = 0;
    // The last built index order and what it was built for.
    std::shared_ptr<const std::vector<Row>> m_builtOrder;
    std::shared_ptr<TableSnapshot> m_builtFor;
    QString m_builtIndex;
    quint64 m_builtVersion = 0;
};

} // namespace engine
