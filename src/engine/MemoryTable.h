#pragma once

#include "engine/RowSource.h"

#include <memory>
#include <unordered_map>

namespace engine {

// A table held in memory, with the write rules of Table: Autoinc fields are assigned from a
// counter that never goes back, Alpha text must fit its size, every value must be blank or the
// variant alternative of its field type. Used by tests and fuzz targets in place of table files.
// Several MemoryTable objects may share one Data, like several openings of one file.
class MemoryTable : public RowSource {
public:
    struct Data {
        std::vector<FieldDef> fields;
        int keyFieldCount = 0;
        std::unordered_map<RecordId, Record> records;
        std::vector<RecordId> order; // table order = id order
        RecordId lastId = 0;
        quint64 changeCount = 1;
        int openCount = 0;
        bool exclusive = false;
    };

    MemoryTable(QString path, std::shared_ptr<Data> data, OpenMode mode);
    ~MemoryTable() override;
    MemoryTable(const MemoryTable &) = delete;
    MemoryTable &operator=(const MemoryTable &) = delete;

    // Error(Constraint) when a field list is empty, has a duplicate name or a bad size.
    static void checkFieldList(const std::vector<FieldDef> &fields);

    [[nodiscard]] const QString &path() const override { return m_path; }
    [[nodiscard]] OpenMode mode() const override { return m_mode; }
    [[nodiscard]] const std::vector<FieldDef> &fields() const override { return m_data->fields; }
    [[nodiscard]] int keyFieldCount() const override { return m_data->keyFieldCount; }
    bool refresh() override;
    [[nodiscard]] quint64 changeCount() const override { return m_data->changeCount; }
    [[nodiscard]] std::vector<RecordId> recordIds() override;
    [[nodiscard]] Value value(RecordId id, int fieldIndex) override;
    [[nodiscard]] Record read(RecordId id) override;
    RecordId insert(const Record &record) override;
    void update(RecordId id, const Record &record) override;
    void remove(RecordId id) override;
    void addFields(const std::vector<FieldDef> &fields) override;
    void flush() override {}

private:
    [[nodiscard]] Record checked(const Record &record, const Record *old) const;
    [[nodiscard]] Record &existing(RecordId id);

    QString m_path;
    std::shared_ptr<Data> m_data;
    OpenMode m_mode;
    quint64 m_seenChange;
};

} // namespace engine
