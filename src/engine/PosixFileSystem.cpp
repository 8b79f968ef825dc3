/*
 * Each PosixFile owns one descriptor from open() until its destructor, and failed calls become an
 * Error through throwErrno(). Reads and writes are repeated until the whole range is done, because
 * the kernel may transfer less than asked or be interrupted by a signal. Making a new or renamed
 * file durable takes two steps: sync() for its bytes and syncFolderOf() for its name.
 */
#include "engine/PosixFileSystem.h"

#include "engine/Error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Lock bytes lie far beyond any Paradox file (at most 256 MiB x 32); advisory locks do not
// affect reads and writes, so their position only has to be the same in every process.
constexpr off_t kLockBase = off_t(1) << 40;

// Takes the error number as an argument because cleanup between the failing call and this one may
// change errno. ENOENT alone becomes NotFound.
[[noreturn]] void throwErrno(const QString &what, const QString &path, int err)
{
    const auto category = (err == ENOENT) ? Error::Category::NotFound : Error::Category::Io;
    throw Error(
        category,
        QStringLiteral("%1: %2 failed: %3").arg(path, what, QString::fromLocal8Bit(std::strerror(err))));
}

QByteArray nativePath(const QString &path)
{
    // The callers take constData() of this temporary inside the system call's own expression,
    // which keeps the bytes alive until the call returns.
    return QFile::encodeName(path);
}

class PosixFile final : public File {
public:
    PosixFile(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~PosixFile() override
    {
        if (m_head)
            ::munmap(m_head, size_t(m_headLength));
        ::close(m_fd);
    }

    const char *liveHead(qint64 len) override
    {
        // A shorter request reuses the mapping: after 88 bytes were mapped, a request for 50 gets
        // the same pointer. Pointers handed out stay valid until the handle is destroyed.
        if (m_head && len <= m_headLength)
            return static_cast<const char *>(m_head);
        // A longer request is refused, since remapping would invalidate pointers already handed
        // out. So is one beyond the end of the file, where touching an unbacked page raises
        // SIGBUS. The caller must be ready for nullptr.
        if (m_head || len <= 0 || size() < len)
            return nullptr;
        // MAP_SHARED lets changes that other processes make to the file appear through the
        // pointer.
        void *view = ::mmap(nullptr, size_t(len), PROT_READ, MAP_SHARED, m_fd, 0);
        if (view == MAP_FAILED)
            return nullptr;
        m_head = view;
        m_headLength = len;
        return static_cast<const char *>(m_head);
    }

    const QString &path() const override { return m_path; }

    qint64 size() override
    {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            throwErrno(QStringLiteral("stat"), m_path, errno);
        return st.st_size;
    }

    qint64 read(qint64 offset, char *buffer, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::pread(m_fd, buffer + done, size_t(len - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwErrno(QStringLiteral("read"), m_path, errno);
            // Zero means end of file, the one case in which fewer than len bytes are returned
            // without an error.
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }

    void write(qint64 offset, const char *data, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::pwrite(m_fd, data + done, size_t(len - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 would repeat forever and sets no errno, so it is reported as a full
            // disk.
            if (n <= 0)
                throwErrno(QStringLiteral("write"), m_path, n < 0 ? errno : ENOSPC);
            done += n;
        }
    }

    void truncate(qint64 size) override
    {
        if (::ftruncate(m_fd, off_t(size)) != 0)
            throwErrno(QStringLiteral("truncate"), m_path, errno);
    }

    void sync() override
    {
        // fdatasync() also flushes a changed file size, since the data could not be read back
        // without it.
        if (::fdatasync(m_fd) != 0)
            throwErrno(QStringLiteral("sync"), m_path, errno);
    }

    bool tryLock(int slot, LockKind kind) override
    {
        return setLock(slot, kind == LockKind::Shared ? F_RDLCK : F_WRLCK);
    }

    void unlock(int slot) override { setLock(slot, F_UNLCK); }

    QByteArray identity() override
    {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            throwErrno(QStringLiteral("stat"), m_path, errno);
        QByteArray id;
        // Device and inode together name the file itself, so two paths to one file give equal
        // bytes.
        id.append(reinterpret_cast<const char *>(&st.st_dev), sizeof st.st_dev);
        id.append(reinterpret_cast<const char *>(&st.st_ino), sizeof st.st_ino);
        return id;
    }

private:
    bool setLock(int slot, short type)
    {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        // Each slot is one byte, so slots are locked independently of each other.
        fl.l_start = kLockBase + slot;
        fl.l_len = 1;
        // Open file description locks require a zero l_pid; the kernel rejects others with EINVAL.
        fl.l_pid = 0;
        for (;;) {
            if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
                return true;
            if (errno == EINTR)
                continue;
            // Both codes mean that someone else holds a conflicting lock, which is a normal answer
            // and not an error.
            if (errno == EAGAIN || errno == EACCES)
                return false;
            throwErrno(QStringLiteral("lock"), m_path, errno);
        }
    }

    QString m_path;
    int m_fd;
    void *m_head = nullptr; // mapped start of the file (liveHead)
    qint64 m_headLength = 0;
};

} // namespace

std::unique_ptr<File> PosixFileSystem::open(const QString &path, OpenFlag flag)
{
    // Without close-on-exec a started program would inherit the descriptor and keep its locks
    // alive after this handle is gone.
    int flags = O_CLOEXEC;
    switch (flag) {
    case OpenFlag::ReadOnly:
        flags |= O_RDONLY;
        break;
    case OpenFlag::ReadWrite:
        flags |= O_RDWR;
        break;
    case OpenFlag::Create:
        // An existing file is emptied by the open call itself, before a lock can be taken through
        // the new handle.
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    int fd = -1;
    do {
        fd = ::open(nativePath(path).constData(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwErrno(QStringLiteral("open"), path, errno);
    return std::make_unique<PosixFile>(path, fd);
}

bool PosixFileSystem::exists(const QString &path)
{
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0;
}

qint64 PosixFileSystem::sizeOf(const QString &path)
{
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

void PosixFileSystem::remove(const QString &path)
{
    // A file that is already gone counts as removed, as in MemoryFileSystem.
    if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
        throwErrno(QStringLiteral("delete"), path, errno);
}

void PosixFileSystem::rename(const QString &from, const QString &to)
{
    // An existing target is replaced in one step, so other processes see either the old file or
    // the new one under that name.
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwErrno(QStringLiteral("rename to %1").arg(to), from, errno);
}

void PosixFileSystem::syncFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(QStringLiteral("open folder"), folder, errno);
    const int rc = ::fsync(fd);
    // Saved at once because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder and answer EINVAL, which is accepted as success.
    if (rc != 0 && err != EINVAL)
        throwErrno(QStringLiteral("sync folder"), folder, err);
}

FileSystem &FileSystem::real()
{
    // Built on the first call, which the language makes thread-safe. The class has no data
    // members, so one instance serves all callers.
    static PosixFileSystem fs;
    return fs;
}

} // namespace engine
