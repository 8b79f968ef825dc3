/*
 * Connects the Storage interface to the static functions of Table and wraps an opened Table in a
 * TableRowSource. No state is kept between calls.
 */
#include "engine/TableStorage.h"

#include "engine/TableRowSource.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace engine {

bool TableStorage::exists(const QString &dbPath) const
{
    return Table::exists(dbPath);
}

void TableStorage::create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount)
{
    Table::create(dbPath, fields, keyFieldCount);
}

std::unique_ptr<RowSource> TableStorage::open(const QString &dbPath, OpenMode mode)
{
    // Checked first, so that a missing table is reported with its path in the platform's notation.
    if (!Table::exists(dbPath))
        throw Error(Error::Category::NotFound,
                    u"The table %1 does not exist"_s.arg(QDir::toNativeSeparators(dbPath)));
    return std::make_unique<TableRowSource>(Table::open(dbPath, mode));
}

} // namespace engine
