/*
 * Creates the folder under /dev/shm when that is a writable directory, and in the system's default
 * place for temporary files otherwise.
 */
#include "support/ScratchDir.h"

#include <QFileInfo>

namespace testsupport {

std::unique_ptr<QTemporaryDir> scratchDir(const QString &testName)
{
    const QString ramDisk = QStringLiteral("/dev/shm");
    if (QFileInfo(ramDisk).isDir() && QFileInfo(ramDisk).isWritable())
        return std::make_unique<QTemporaryDir>(ramDisk + u'/' + testName + QStringLiteral("-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

} // namespace testsupport
