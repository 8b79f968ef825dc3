/*
 * Adapts an owned engine::Table to the RowSource interface, so that snapshots and cursors can work
 * without knowing the table file. Calls are passed straight to the Table, which does the checking,
 * locking and refreshing; no state is kept here besides the pointer. References returned by path()
 * and fields() come from the Table and must not be used after this object is gone.
 */
#pragma once

#include "engine/RowSource.h"

#include <memory>

namespace engine {

// A RowSource over an opened table file (engine::Table); owns the Table.
class TableRowSource : public RowSource {
public:
    // The pointer must not be null: the other methods dereference it without a test.
    explicit TableRowSource(std::unique_ptr<Table> table) : m_table(std::move(table)) {}

    [[nodiscard]] const QString &path() const override { return m_table->path(); }
    [[nodiscard]] OpenMode mode() const override { return m_table->mode(); }
    [[nodiscard]] const std::vector<FieldDef> &fields() const override { return m_table->fields(); }
    [[nodiscard]] int keyFieldCount() const override { return m_table->keyFieldCount(); }
    bool refresh() override { return m_table->refresh(); }
    [[nodiscard]] quint64 changeCount() const override { return m_table->changeCount(); }
    [[nodiscard]] std::vector<RecordId> recordIds() override { return m_table->recordIds(); }
    [[nodiscard]] Value value(RecordId id, int fieldIndex) override { return m_table->value(id, fieldIndex); }
    [[nodiscard]] std::vector<Value> column(const std::vector<RecordId> &ids, int fieldIndex) override
    {
        return m_table->column(ids, fieldIndex);
    }
    void values(RecordId id, const std::vector<int> &fieldIndexes, Record &out) override
    {
        m_table->values(id, fieldIndexes, out);
    }
    [[nodiscard]] Record read(RecordId id) override { return m_table->read(id); }
    bool visitStoredText(const std::vector<RecordId> &ids, const std::vector<int> &fieldIndexes,
                         const StoredTextVisit &visit) override
    {
        m_table->visitStoredText(ids, fieldIndexes, visit);
        // True tells the caller that the visit took place. TableSnapshot::dayMonthView() reads the
        // values in slices when it gets false.
        return true;
    }
    RecordId insert(const Record &record) override { return m_table->insert(record); }
    void update(RecordId id, const Record &record) override { m_table->update(id, record); }
    // Uses the update of Table that takes the expected record as a third argument, so the
    // comparison and the write are left to one call.
    void updateIfUnchanged(RecordId id, const Record &record, const Record &expected) override
    {
        m_table->update(id, record, expected);
    }
    void lockRecord(RecordId id) override { m_table->lockRecord(id); }
    void unlockRecord(RecordId id) override { m_table->unlockRecord(id); }
    void remove(RecordId id) override { m_table->remove(id); }
    void addFields(const std::vector<FieldDef> &fields) override { m_table->addFields(fields); }
    void flush() override { m_table->flush(); }

private:
    std::unique_ptr<Table> m_table;
};

} // namespace engine
