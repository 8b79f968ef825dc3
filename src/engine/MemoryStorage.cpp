/*
 * Maps each path to shared table data: create() validates the definition and stores an empty
 * table, and open() wraps that same data in a new MemoryTable.
 */
#include "engine/MemoryStorage.h"

using namespace Qt::StringLiterals;

namespace engine {

bool MemoryStorage::exists(const QString &dbPath) const
{
    return m_tables.contains(dbPath);
}

void MemoryStorage::create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount)
{
    if (exists(dbPath))
        throw Error(Error::Category::Io, dbPath + u": the table exists already"_s);
    MemoryTable::checkFieldList(fields);
    // Zero key fields are allowed; the upper limit keeps the key within the field list.
    if (keyFieldCount < 0 || keyFieldCount > int(fields.size()))
        throw Error(Error::Category::Constraint, dbPath + u": bad key"_s);
    auto data = std::make_shared<MemoryTable::Data>();
    data->fields = fields;
    data->keyFieldCount = keyFieldCount;
    m_tables.insert(dbPath, std::move(data));
}

std::unique_ptr<RowSource> MemoryStorage::open(const QString &dbPath, OpenMode mode)
{
    const auto it = m_tables.constFind(dbPath);
    if (it == m_tables.constEnd())
        throw Error(Error::Category::NotFound, dbPath + u": no such table"_s);
    // The MemoryTable constructor may still throw Locked when the mode conflicts with another
    // opening.
    return std::make_unique<MemoryTable>(dbPath, *it, mode);
}

} // namespace engine
