/*
 * Supplies the data folder's fixed relative path in native form.
 */
#include "platform/SpecialFolders.h"

#include <QDir>

namespace platform {

QString databaseSubPath()
{
    return QDir::toNativeSeparators(QStringLiteral("Velcora/Termello/DB"));
}

} // namespace platform
