/*
 * Opens URLs with the desktop's handler and starts programs detached; invalid URLs and empty
 * program names return false untried.
 */
#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {

bool QtShell::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtShell::startProgram(const QString &program, const QStringList &arguments)
{
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

} // namespace platform
