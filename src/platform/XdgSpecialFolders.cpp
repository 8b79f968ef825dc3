/*
 * Answers folder queries from QStandardPaths and brings each path into one clean, native form. The
 * shared folder is searched for among the generic data locations, with the user's own folder as
 * fallback.
 */
#include "platform/XdgSpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

QString nativeFolder(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

QString XdgSpecialFolders::userAppData() const
{
    return nativeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString XdgSpecialFolders::personal() const
{
    return nativeFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString XdgSpecialFolders::commonAppData() const
{
    const QString user = userAppData();
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &candidate : all) {
        const QString folder = nativeFolder(candidate);
        const QFileInfo info(folder);
        // The generic locations include the user's own folder, so it is passed over here. Both
        // paths went through nativeFolder(), so their spellings agree.
        if (folder != user && info.isDir() && info.isWritable())
            return folder;
    }
    return user;
}

} // namespace platform
