/*
 * Opens the table shared and returns the store's own findings; an engine Error from either step
 * becomes a list holding just its message.
 */
#include "engine/TableCheck.h"

#include "engine/Error.h"
#include "engine/FileSystem.h"
#include "engine/TableStore.h"

namespace engine {

QStringList checkTable(const QString &dbPath)
{
    return checkTable(FileSystem::real(), dbPath);
}

QStringList checkTable(FileSystem &fs, const QString &dbPath)
{
    try {
        return TableStore::open(fs, dbPath, OpenMode::Shared)->check();
    } catch (const Error &e) {
        return {e.message()};
    }
}

} // namespace engine
