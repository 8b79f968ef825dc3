#include "admin/FolderNotWritable.h"

#include "calendar/ExtrWork.h"
#include "engine/FileSystem.h"
#include "engine/Table.h"

#include <QDir>

#include <exception>

namespace admin {

namespace {

// Runs an engine step; true when it finished without an exception.
template <typename Step> bool succeeds(Step step) noexcept
{
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QString probeTableName()
{
    return QStringLiteral("AL.db");
}

bool FolderNotWritable(const QString &folder)
{
    return FolderNotWritable(folder, engine::FileSystem::real());
}

bool FolderNotWritable(const QString &folder, engine::FileSystem &fs)
{
    const QString table = ExtrWork::CleanPath(folder + QDir::separator() + probeTableName());
    const std::vector<engine::FieldDef> fields{{QStringLiteral("Nr"), engine::FieldType::AutoInc, 4}};
    // Creating the probe replaces an older table of that name; if that one cannot be removed,
    // the creation below fails and the folder counts as not writable.
    succeeds([&] { engine::Table::removeFiles(fs, table); });
    if (!succeeds([&] { engine::Table::create(fs, table, fields, 0); }))
        return true;
    succeeds([&] { engine::Table::removeFiles(fs, table); });
    return false;
}

} // namespace admin
