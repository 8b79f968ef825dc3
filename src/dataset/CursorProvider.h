#pragma once

#include "dataset/RecordProvider.h"

#include <memory>

namespace engine {
class Cursor;
}

namespace dataset {

// The rows of an engine cursor (a table or a query result) as a RecordProvider. Positions are
// the cursor's positions; reading moves the cursor. Writes need a live cursor and `writable`.
// Records deleted by another process since the rows were built read as NotFound errors.
class CursorProvider final : public RecordProvider {
public:
    CursorProvider(std::unique_ptr<engine::Cursor> cursor, bool writable);
    ~CursorProvider() override;

    [[nodiscard]] engine::Cursor &cursor() const { return *m_cursor; }

    [[nodiscard]] const std::vector<engine::FieldDef> &fields() const override;
    [[nodiscard]] qint64 count() override;
    [[nodiscard]] engine::Record read(qint64 row) override;
    [[nodiscard]] engine::Value value(qint64 row, int field) override;
    [[nodiscard]] qint64 recordId(qint64 row) override;
    [[nodiscard]] bool holdsStoredText(int column) const override;
    bool visitStoredText(const std::vector<int> &columns, const engine::StoredTextVisit &visit) override;
    [[nodiscard]] qint64 locate(int field, const engine::Value &value) override;
    [[nodiscard]] bool canModify() const override;
    qint64 insert(const engine::Record &record) override;
    qint64 update(qint64 row, const engine::Record &record) override;
    void remove(qint64 row) override;
    [[nodiscard]] qint64 rowOf(qint64 recordId) override;
    [[nodiscard]] engine::Record readRecord(qint64 recordId) override;
    qint64 updateRecord(qint64 recordId, const engine::Record &record,
                        const engine::Record &expected) override;
    void removeRecord(qint64 recordId) override;
    void lockRecord(qint64 recordId) override;
    void unlockRecord(qint64 recordId) override;
    void setFilter(const QString &text, bool enabled) override;
    bool refresh() override;
    [[nodiscard]] bool changedElsewhere() override;
    void flush() override;

private:
    void moveTo(qint64 row);
    // The cursor's position when it stands on the record `id`, else -1.
    [[nodiscard]] qint64 positionOf(qint64 id);

    // Remembers the table's change count as the state the data set knows.
    void seen();

    std::unique_ptr<engine::Cursor> m_cursor;
    bool m_writable;
    quint64 m_seenChanges = 0;
};

} // namespace dataset
