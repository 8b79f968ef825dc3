#pragma once

#include "engine/RowSource.h"

#include <memory>

namespace engine {

// Where the tables of a Database live: the table files of a folder (TableStorage) or memory
// (MemoryStorage, for tests). Paths are full paths of .db files that the Database has already
// checked to lie inside its folder. Failures are thrown as engine::Error.
class Storage {
public:
    virtual ~Storage() = default;

    [[nodiscard]] virtual bool exists(const QString &dbPath) const = 0;
    // Error(Io) when the table exists already, Error(Constraint) for a bad field list.
    virtual void create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount) = 0;
    // Error(NotFound) when there is no such table; Error(Locked) when the mode conflicts.
    [[nodiscard]] virtual std::unique_ptr<RowSource> open(const QString &dbPath, OpenMode mode) = 0;
};

} // namespace engine
