#pragma once

#include "engine/FileSystem.h"

#include <memory>

namespace engine {

// A file whose whole content is kept in memory once it has been read: reads are served from
// that copy, writes go to the file and into the copy. Locks, sync and identity are the file's.
// The owner decides when the copy is valid: load() reads it (call it while no other process can
// write the file, for example under the table's access lock), drop() forgets it after another
// process may have changed the file. Reading while nothing is loaded loads first.
class CachedFile final : public File {
public:
    explicit CachedFile(std::unique_ptr<File> file);

    [[nodiscard]] bool loaded() const { return m_loaded; }
    void load();
    void drop();
    // The file itself, bypassing the copy (reads that must not load it).
    [[nodiscard]] File &file() { return *m_file; }

    [[nodiscard]] const QString &path() const override { return m_file->path(); }
    [[nodiscard]] qint64 size() override;
    qint64 read(qint64 offset, char *buffer, qint64 len) override;
    [[nodiscard]] QByteArrayView readView(qint64 offset, qint64 len, QByteArray &scratch) override;
    void write(qint64 offset, const char *data, qint64 len) override;
    void truncate(qint64 size) override;
    void sync() override { m_file->sync(); }
    bool tryLock(int slot, LockKind kind) override { return m_file->tryLock(slot, kind); }
    void unlock(int slot) override { m_file->unlock(slot); }
    [[nodiscard]] QByteArray identity() override { return m_file->identity(); }

private:
    std::unique_ptr<File> m_file;
    QByteArray m_image;
    bool m_loaded = false;
};

} // namespace engine
