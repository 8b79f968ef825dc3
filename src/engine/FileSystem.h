#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace engine {

// Advisory lock kinds on one lock byte of a file.
enum class LockKind { Shared, Exclusive };

// One open file. Every failure throws Error(Io) naming the file; a File never leaves a
// partial result unreported. Not thread-safe. Locks belong to this open handle (two handles of
// one process conflict like two processes) and are released when the handle is destroyed.
class File {
public:
    virtual ~File() = default;

    [[nodiscard]] virtual const QString &path() const = 0;
    [[nodiscard]] virtual qint64 size() = 0;
    // Reads up to len bytes at offset; returns the count read (less only at the end of file).
    virtual qint64 read(qint64 offset, char *buffer, qint64 len) = 0;
    // Writes len bytes at offset, growing the file (with zero bytes) when needed.
    virtual void write(qint64 offset, const char *data, qint64 len) = 0;
    virtual void truncate(qint64 size) = 0;
    // Returns when the written data is on stable storage.
    virtual void sync() = 0;
    // Non-blocking: true when the lock on byte `slot` was taken (or converted), false when another
    // handle holds a conflicting lock.
    virtual bool tryLock(int slot, LockKind kind) = 0;
    virtual void unlock(int slot) = 0;
    // Identity of the underlying file (device and inode for real files).
    [[nodiscard]] virtual QByteArray identity() = 0;
    // The first len bytes of the file as a live view that follows every later write, by this or
    // another process, without a system call per look; valid while the File lives. nullptr when
    // the file system offers no such view or the file is shorter than len (read() then).
    // The view must not be used once the file may have been cut below len bytes.
    [[nodiscard]] virtual const char *liveHead(qint64 len)
    {
        (void)len;
        return nullptr;
    }

    // Convenience: reads exactly len bytes or throws Error(Corrupt) naming the file ("cut short").
    [[nodiscard]] QByteArray readExactly(qint64 offset, qint64 len);
    // Like readExactly, as a view: into a copy of the file this object holds in memory (valid
    // until the next write to or reload of it), or else into `scratch`, which it overwrites.
    [[nodiscard]] virtual QByteArrayView readView(qint64 offset, qint64 len, QByteArray &scratch)
    {
        scratch = readExactly(offset, len);
        return scratch;
    }
    void write(qint64 offset, const QByteArray &data) { write(offset, data.constData(), data.size()); }
};

enum class OpenFlag {
    ReadOnly,  // existing file, read only
    ReadWrite, // existing file, read and write
    Create,    // new or existing file, truncated to zero length
};

// Access to files and folders. The engine only reaches the disk through this interface, so a test
// can run it on memory or inject faults. Implementations must be usable from one thread at a time.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens a file. Throws Error(NotFound) when it does not exist (ReadOnly/ReadWrite),
    // Error(Io) for other failures (for example no permission).
    virtual std::unique_ptr<File> open(const QString &path, OpenFlag flag) = 0;
    [[nodiscard]] virtual bool exists(const QString &path) = 0;
    // Size of a file in bytes, -1 when it does not exist. Never throws.
    [[nodiscard]] virtual qint64 sizeOf(const QString &path) = 0;
    // Removes a file; a missing file is not an error. Throws Error(Io) on failure.
    virtual void remove(const QString &path) = 0;
    // Replaces `to` with `from` atomically. Throws Error(Io).
    virtual void rename(const QString &from, const QString &to) = 0;
    // Makes creations, removals and renames in the folder of `path` durable. Throws Error(Io).
    virtual void syncFolderOf(const QString &path) = 0;

    // The operating system's file system. Lives for the whole program.
    static FileSystem &real();
};

} // namespace engine
