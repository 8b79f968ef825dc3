#pragma once

#include "engine/Storage.h"

namespace engine {

// The Paradox table files on disk, through engine::Table.
class TableStorage : public Storage {
public:
    [[nodiscard]] bool exists(const QString &dbPath) const override;
    void create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount) override;
    [[nodiscard]] std::unique_ptr<RowSource> open(const QString &dbPath, OpenMode mode) override;
};

} // namespace engine
