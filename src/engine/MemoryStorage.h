#pragma once

#include "engine/MemoryTable.h"
#include "engine/Storage.h"

#include <QHash>

namespace engine {

// Tables in memory, one MemoryTable::Data per path; what one opening writes the others see, as
// with files shared between processes. For tests and fuzz targets.
class MemoryStorage : public Storage {
public:
    [[nodiscard]] bool exists(const QString &dbPath) const override;
    void create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount) override;
    [[nodiscard]] std::unique_ptr<RowSource> open(const QString &dbPath, OpenMode mode) override;

private:
    QHash<QString, std::shared_ptr<MemoryTable::Data>> m_tables;
};

} // namespace engine
