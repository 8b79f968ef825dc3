#include "engine/FileSetCopy.h"

#include "engine/Error.h"
#include "engine/FileSystem.h"
#include "engine/Journal.h"
#include "engine/TableHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

struct FileSetCopy::Failure {
    Outcome outcome;
    QString message;
};

namespace {

constexpr qint64 kChunk = qint64(8) << 20;

FileSetCopy::Outcome outcomeOfErrno(int err)
{
    if (err == ENOSPC || err == EDQUOT || err == EROFS)
        return FileSetCopy::Outcome::MediumFull;
    return FileSetCopy::Outcome::Failed;
}

// An open file descriptor, closed on scope exit.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    // Closes now; the errno of a failed close, else 0.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Copies up to len bytes; returns the count, 0 at the end of the source, -1 with errno set.
qint64 copyChunk(int from, int to, qint64 len, bool &plain)
{
    if (!plain) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(len), 0);
        if (n >= 0)
            return n;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return -1;
        plain = true; // the kernel cannot copy between these files: read and write ourselves
    }
    static thread_local std::vector<char> buffer(std::size_t(1) << 20);
    const ssize_t got = ::read(from, buffer.data(), std::min<std::size_t>(buffer.size(), std::size_t(len)));
    if (got <= 0)
        return got;
    for (ssize_t written = 0; written < got;) {
        const ssize_t n = ::write(to, buffer.data() + written, std::size_t(got - written));
        if (n < 0 && errno != EINTR)
            return -1;
        written += n > 0 ? n : 0;
    }
    return got;
}

} // namespace

FileSetCopy::FileSetCopy(QStringList sources, QString targetFolder)
    : m_sources(std::move(sources)), m_targetFolder(std::move(targetFolder))
{
}

bool FileSetCopy::isTableFile(const QString &path)
{
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

QString FileSetCopy::temporaryPath(const QString &target)
{
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".~") + info.fileName() + QStringLiteral(".copy"));
}

QStringList FileSetCopy::matchingFiles(const QString &folder, const QString &mask)
{
    QDir dir(folder);
    dir.setNameFilters(mask.split(u';', Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString &name : dir.entryList())
        paths << QDir::toNativeSeparators(dir.filePath(name));
    return paths;
}

QStringList FileSetCopy::targets() const
{
    QStringList out;
    const QDir folder(m_targetFolder);
    for (const QString &source : m_sources)
        out << QDir::toNativeSeparators(folder.filePath(QFileInfo(source).fileName()));
    return out;
}

qint64 FileSetCopy::totalBytes() const
{
    qint64 total = 0;
    for (const QString &source : m_sources)
        total += qMax<qint64>(0, FileSystem::real().sizeOf(source));
    return total;
}

bool FileSetCopy::reportProgress(qint64 done, qint64 total, const QString &file)
{
    return !m_progress || m_progress(done, total, file);
}

FileSetCopy::Result FileSetCopy::run()
{
    QStringList temporaries;
    try {
        copyAll(temporaries);
        putInPlace(temporaries);
        return {Outcome::Done, {}, targets()};
    } catch (const Failure &failure) {
        for (const QString &temporary : std::as_const(temporaries))
            ::unlink(native(temporary).constData());
        return {failure.outcome, failure.message, {}};
    }
}

void FileSetCopy::copyAll(QStringList &temporaries)
{
    const QStringList to = targets();
    std::vector<std::unique_ptr<TableHold>> holds;
    try {
        for (int i = 0; i < m_sources.size(); ++i) {
            if (QFileInfo(m_sources[i]).canonicalFilePath() == QFileInfo(to[i]).canonicalFilePath())
                throw Failure{Outcome::Failed,
                              m_sources[i] + QStringLiteral(": source and target are the same file")};
            if (isTableFile(m_sources[i]))
                holds.push_back(TableHold::forReading(FileSystem::real(), m_sources[i]));
        }
    } catch (const Error &error) {
        throw Failure{error.category() == Error::Category::Locked ? Outcome::InUse : Outcome::Failed,
                      error.message()};
    }
    const qint64 total = totalBytes();
    qint64 done = 0;
    for (int i = 0; i < m_sources.size(); ++i) {
        temporaries << temporaryPath(to[i]);
        copyOne(m_sources[i], temporaries.last(), done, total);
    }
}

void FileSetCopy::copyOne(const QString &source, const QString &temporary, qint64 &done, qint64 total)
{
    const auto fail = [](int err, const QString &what, const QString &path) {
        return Failure{outcomeOfErrno(err), path + QStringLiteral(": ") + what + QStringLiteral(": ") +
                                                QString::fromLocal8Bit(std::strerror(err))};
    };
    if (!reportProgress(done, total, source))
        throw Failure{Outcome::Cancelled, QStringLiteral("cancelled")};
    const Fd from(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (from.get() < 0 || ::fstat(from.get(), &st) != 0)
        throw fail(errno, QStringLiteral("open"), source);
    ::unlink(native(temporary).constData()); // left by an earlier copy that was killed
    Fd to(::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
    if (to.get() < 0)
        throw fail(errno, QStringLiteral("create"), temporary);
    bool plain = false;
    for (;;) {
        const qint64 n = copyChunk(from.get(), to.get(), kChunk, plain);
        if (n < 0)
            throw fail(errno, QStringLiteral("copy"), temporary);
        if (n == 0)
            break;
        done += n;
        if (!reportProgress(done, total, source))
            throw Failure{Outcome::Cancelled, QStringLiteral("cancelled")};
    }
    if (::fsync(to.get()) != 0)
        throw fail(errno, QStringLiteral("sync"), temporary);
    if (const int err = to.close())
        throw fail(err, QStringLiteral("close"), temporary);
}

void FileSetCopy::putInPlace(const QStringList &temporaries)
{
    FileSystem &fs = FileSystem::real();
    const QStringList to = targets();
    try {
        std::vector<std::unique_ptr<TableHold>> holds;
        for (int i = 0; i < to.size(); ++i) {
            if (!isTableFile(to[i]))
                continue;
            if (fs.exists(to[i]))
                holds.push_back(TableHold::forReplacing(fs, to[i]));
            holds.push_back(TableHold::forReplacing(fs, temporaries[i]));
        }
        for (int i = 0; i < to.size(); ++i)
            fs.rename(temporaries[i], to[i]);
        for (const QString &target : to) {
            if (isTableFile(target))
                fs.remove(Journal::pathFor(target)); // belonged to the replaced table
        }
        fs.syncFolderOf(to.value(0, m_targetFolder + QStringLiteral("/.")));
    } catch (const Error &error) {
        throw Failure{error.category() == Error::Category::Locked ? Outcome::InUse : Outcome::Failed,
                      error.message()};
    }
}

} // namespace engine
