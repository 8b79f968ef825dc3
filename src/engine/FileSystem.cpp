/*
 * Turns the "up to len bytes" of read() into all or nothing: a shorter read becomes a Corrupt
 * error that gives the path, the length wanted, the offset and the count found.
 */
#include "engine/FileSystem.h"

#include "engine/Error.h"

namespace engine {

QByteArray File::readExactly(qint64 offset, qint64 len)
{
    QByteArray buffer(len, Qt::Uninitialized);
    const qint64 got = read(offset, buffer.data(), len);
    if (got != len) {
        throw Error(Error::Category::Corrupt,
                    QStringLiteral("%1: file cut short (needed %2 bytes at offset %3, found %4)")
                        .arg(path())
                        .arg(len)
                        .arg(offset)
                        .arg(qMax<qint64>(got, 0)));
    }
    return buffer;
}

} // namespace engine
