#pragma once

#include "engine/Cursor.h"

namespace engine {

// A live cursor over all records of a table, in table order (ascending key) or, while its
// index name names a sort index of the Database (such as "pIndex"), in that index's order.
// Created by Database::openTable.
class TableCursor : public Cursor {
public:
    // Error(NotFound) when indexName is neither empty nor an index of the table.
    TableCursor(std::shared_ptr<TableState> table, OpenMode mode, const QString &indexName);

    [[nodiscard]] const QString &indexName() const { return m_indexName; }
    // Switches the order, staying on the current record. Empty: table order.
    // Error(NotFound) when there is no such index (the order then stays).
    void setIndexName(const QString &indexName);
    [[nodiscard]] OpenMode mode() const;

    [[nodiscard]] bool isLive() const override { return true; }

protected:
    [[nodiscard]] int tableField(int field) const override { return field; }
    std::vector<Row> orderedRows(const std::shared_ptr<TableSnapshot> &snapshot) override;
    Value rowValue(TableSnapshot &snapshot, Row row, int field, Reading reading) override;

private:
    QString m_indexName;
};

} // namespace engine
