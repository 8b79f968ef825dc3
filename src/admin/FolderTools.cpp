#include "admin/FolderTools.h"

#include "calendar/ExtrWork.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

FolderTools::FolderTools(const platform::SpecialFolders &folders) : m_folders(folders) {}

QString FolderTools::GetSpecialFolder(int csidl) const
{
    switch (csidl) {
    case Csidl::Personal:
        return m_folders.personal();
    case Csidl::AppData:
        return m_folders.userAppData();
    case Csidl::CommonAppData:
        return m_folders.commonAppData();
    default:
        return {};
    }
}

QString FolderTools::withSeparator(int csidl) const
{
    return GetSpecialFolder(csidl) + QDir::separator();
}

QString FolderTools::UserAppDataDir() const
{
    return withSeparator(Csidl::AppData);
}

QString FolderTools::PersonalDir() const
{
    return withSeparator(Csidl::Personal);
}

QString FolderTools::CommonAppDataDir() const
{
    const QString common = withSeparator(Csidl::CommonAppData);
    return isKnownBase(common) ? common : UserAppDataDir();
}

bool FolderTools::isKnownBase(const QString &baseDir)
{
    // An unknown folder leaves only the separator.
    return baseDir.size() >= 2;
}

bool FolderTools::forceFolder(const QString &baseDir, const QString &subPath)
{
    // Without a known base the joined path would be the bare sub-path or a folder below the
    // root; neither is a special folder, so nothing is created.
    if (!isKnownBase(baseDir))
        return false;
    const QString path = ExtrWork::CleanPath(baseDir + subPath);
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

bool FolderTools::ForceUserAppDataDir(const QString &subPath) const
{
    return forceFolder(UserAppDataDir(), subPath);
}

bool FolderTools::ForcePersonalDir(const QString &subPath) const
{
    return forceFolder(PersonalDir(), subPath);
}

bool FolderTools::ForceCommonAppDataDir(const QString &subPath) const
{
    return forceFolder(CommonAppDataDir(), subPath);
}

} // namespace admin
