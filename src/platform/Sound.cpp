/*
 * Recognizes a wave file by its first 12 bytes: "RIFF", four bytes that are not checked, then
 * "WAVE".
 */
#include "platform/Sound.h"

#include <QFile>

namespace platform {

bool looksLikeWaveFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

} // namespace platform
