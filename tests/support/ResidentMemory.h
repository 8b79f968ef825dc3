#pragma once

// The resident memory of this process (VmRSS), for tests and probes that watch it.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// VmRSS in KiB, or -1 where /proc/self/status cannot be read.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace testsupport
