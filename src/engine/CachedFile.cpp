/*
 * Serves reads from an in-memory image of the whole file, loaded by the first read. Changes go to
 * the underlying file first and then to the image, if there is one. When a change fails, the image
 * is dropped, so that the next read takes the file's real content.
 */
#include "engine/CachedFile.h"

#include "engine/Error.h"
#include "engine/LargeBuffer.h"

#include <cstring>
#include <limits>

namespace engine {

CachedFile::CachedFile(std::unique_ptr<File> file) : m_file(std::move(file)) {}

void CachedFile::load()
{
    const qint64 size = m_file->size();
    if (size < 0 || size > qint64(std::numeric_limits<qsizetype>::max() / 2))
        throw Error(Error::Category::Corrupt, QStringLiteral("%1: file too large").arg(path()));
    QByteArray image(qsizetype(size), Qt::Uninitialized);
    adviseLargeBuffer(image.data(), image.size());
    const qint64 n = m_file->read(0, image.data(), size);
    image.truncate(qsizetype(n)); // the file may have shrunk meanwhile; what was read is kept
    // The members change after the read has succeeded; an exception before this leaves the object
    // not loaded.
    m_image = std::move(image);
    m_loaded = true;
}

void CachedFile::drop()
{
    m_image = QByteArray();
    m_loaded = false;
}

qint64 CachedFile::size()
{
    // Asking for the size does not load the file.
    return m_loaded ? qint64(m_image.size()) : m_file->size();
}

qint64 CachedFile::read(qint64 offset, char *buffer, qint64 len)
{
    if (!m_loaded)
        load();
    if (offset < 0 || len < 0)
        throw Error(Error::Category::Io, QStringLiteral("%1: bad read position").arg(path()));
    if (offset >= m_image.size())
        return 0;
    // A read across the end is shortened: 20 bytes at offset 90 of a 100-byte image give 10.
    const qint64 n = qMin(len, qint64(m_image.size()) - offset);
    std::memcpy(buffer, m_image.constData() + offset, size_t(n));
    return n;
}

QByteArrayView CachedFile::readView(qint64 offset, qint64 len, QByteArray &scratch)
{
    if (!m_loaded)
        load();
    // Subtracting from the size avoids an overflow in offset + len.
    if (offset >= 0 && len >= 0 && offset <= m_image.size() && len <= m_image.size() - offset)
        return QByteArrayView(m_image.constData() + offset, qsizetype(len));
    return File::readView(offset, len, scratch); // throws the usual error
}

void CachedFile::write(qint64 offset, const char *data, qint64 len)
{
    try {
        m_file->write(offset, data, len);
    } catch (...) {
        drop(); // part of it may have reached the file
        throw;
    }
    if (!m_loaded)
        return;
    // A write beyond the end fills the gap with zero bytes.
    if (offset + len > m_image.size())
        m_image.resize(qsizetype(offset + len), '\0');
    std::memcpy(m_image.data() + offset, data, size_t(len));
}

void CachedFile::truncate(qint64 size)
{
    try {
        m_file->truncate(size);
    } catch (...) {
        drop();
        throw;
    }
    if (m_loaded)
        m_image.resize(qsizetype(size), '\0');
}

} // namespace engine
