/*
 * Finds a folder private to the user: the runtime folder from the environment if it passes
 * isPrivateFolder(), else one in the temp folder held to the same test.
 */
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

bool isPrivateFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // 077 masks the group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050 and
    // fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

std::optional<QString> userRuntimeFolder()
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    const QString own = QDir::temp().filePath(QStringLiteral("termello-rix-") + QString::number(::getuid()));
    // An existing folder is taken only as it is; mkdir leaves it alone.
    (void)::mkdir(QFile::encodeName(own).constData(), 0700);
    // Checking after mkdir covers both a new folder and an old one, so mkdir's result is not
    // needed.
    if (isPrivateFolder(own))
        return own;
    return std::nullopt;
#else
    return std::nullopt;
#endif
}

} // namespace platform
