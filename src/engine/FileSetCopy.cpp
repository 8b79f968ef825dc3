/*
 * Copies a set of files through temporary names and swaps them in behind a synced rename list.
 * run() drives the order: finish an earlier copy, copyAll(), then putInPlace(); a Failure thrown
 * on the way is turned into a Result there. The list of temporary paths is shared by these steps,
 * and m_committed decides whether a failure deletes those files or leaves them for
 * finishInterrupted(). The index i means the same file in the sources, targets and temporaries, so
 * their order must stay equal.
 */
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

// Carries an outcome and its message out of the nested copy steps to run(), the one place that
// catches it. It is not an Error, so the handlers for Error in copyAll() and putInPlace() let it
// pass unchanged.
struct FileSetCopy::Failure {
    Outcome outcome;
    QString message;
};

namespace {

// Upper limit for one kernel copy, 8 * 1048576 = 8388608 bytes. It also bounds how much is copied
// between two progress calls, and so how long a cancel can go unnoticed.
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
    // A copy would close the same descriptor twice, the second time perhaps one that has since
    // been reused.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    // Closes now; the errno of a failed close, else 0.
    int close()
    {
        const int rc = ::close(m_fd);
        // Cleared even when the close failed, so that the destructor does not close the number
        // again.
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The result must be kept, or used within the same expression as below, because constData() points
// into it.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Copies up to len bytes; returns the count, 0 at the end of the source, -1 with errno set.
qint64 copyChunk(int from, int to, qint64 len, bool &plain)
{
    if (!plain) {
        // Null offsets make the call use and advance the file positions of both descriptors. The
        // read and write fallback can therefore take over in the middle of a file.
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(len), 0);
        if (n >= 0)
            return n;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return -1;
        plain = true; // the kernel cannot copy between these files: read and write ourselves
    }
    // One buffer of 1 MiB per thread, reused for all files. In this mode a chunk is thus at most 1
    // MiB, even when len is 8 MiB.
    static thread_local std::vector<char> buffer(std::size_t(1) << 20);
    const ssize_t got = ::read(from, buffer.data(), std::min<std::size_t>(buffer.size(), std::size_t(len)));
    if (got <= 0)
        return got;
    // write() may take fewer bytes than offered, so the rest is offered again; an interrupted call
    // (EINTR) counts as 0 bytes and is repeated.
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
    // The end of the name decides: "A.DB" is a table, its temporary ".~A.DB.copy" is not. Callers
    // therefore have to test the target name, never the temporary one.
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

QString FileSetCopy::temporaryPath(const QString &target)
{
    const QFileInfo info(target);
    // Staying in the target's folder keeps the later rename within one directory. For "a.db" the
    // name is ".~a.db.copy", which a mask such as "*.db" does not pick up.
    return info.dir().filePath(QStringLiteral(".~") + info.fileName() + QStringLiteral(".copy"));
}

QStringList FileSetCopy::matchingFiles(const QString &folder, const QString &mask)
{
    QDir dir(folder);
    // An empty mask gives no name filters, and QDir then lists every file that the filter below
    // admits.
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
    m_committed = false;
    try {
        // Must come first: temporary names depend only on the target name, so a new copy would
        // delete or overwrite files that the pending list still needs.
        if (!finishInterrupted(m_targetFolder))
            throw Failure{Outcome::InUse,
                          m_targetFolder + QStringLiteral(": an earlier copy cannot be finished")};
        copyAll(temporaries);
        putInPlace(temporaries);
        return {Outcome::Done, {}, targets()};
    } catch (const Failure &failure) {
        // Once the list is on disk, the temporaries may be the only copies of files still to be
        // renamed, so they must stay.
        if (!m_committed) {
            for (const QString &temporary : std::as_const(temporaries))
                ::unlink(native(temporary).constData());
        }
        return {failure.outcome, failure.message, {}};
    }
}

void FileSetCopy::copyAll(QStringList &temporaries)
{
    const QStringList to = targets();
    std::vector<std::unique_ptr<TableHold>> holds;
    try {
        for (int i = 0; i < m_sources.size(); ++i) {
            // Canonical paths resolve symbolic links, so a source reached through a link is
            // recognised too. A target that does not exist yet has an empty canonical path and
            // differs from an existing source.
            if (QFileInfo(m_sources[i]).canonicalFilePath() == QFileInfo(to[i]).canonicalFilePath())
                throw Failure{Outcome::Failed,
                              m_sources[i] + QStringLiteral(": source and target are the same file")};
            // All holds are taken before the first byte is copied and last until this method
            // returns, so the tables and the files beside them are copied in one state.
            if (isTableFile(m_sources[i]))
                holds.push_back(TableHold::forReading(FileSystem::real(), m_sources[i]));
        }
    } catch (const Error &error) {
        throw Failure{error.category() == Error::Category::Locked ? Outcome::InUse : Outcome::Failed,
                      error.message()};
    }
    // Measured under the holds, because rolling back a pending journal may change a file.
    const qint64 total = totalBytes();
    qint64 done = 0;
    for (int i = 0; i < m_sources.size(); ++i) {
        // Recorded before copying, so that run() also removes a file that was only partly written.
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
    // Asked once before the first chunk, so that an empty file is reported and can be cancelled as
    // well.
    if (!reportProgress(done, total, source))
        throw Failure{Outcome::Cancelled, QStringLiteral("cancelled")};
    const Fd from(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (from.get() < 0 || ::fstat(from.get(), &st) != 0)
        throw fail(errno, QStringLiteral("open"), source);
    ::unlink(native(temporary).constData()); // left by an earlier copy that was killed
    // O_EXCL insists on a new file, which is why the old one is unlinked first. The source's
    // permission bits are passed on, less the process's umask.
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
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // incomplete contents.
    if (::fsync(to.get()) != 0)
        throw fail(errno, QStringLiteral("sync"), temporary);
    // A file system may report a delayed write error only at close, so the result is checked here
    // and not left to the destructor.
    if (const int err = to.close())
        throw fail(err, QStringLiteral("close"), temporary);
}

namespace {

using Moves = std::vector<std::pair<QString, QString>>; // temporary -> target

// Keeps every other process away from the tables among the moves, old (target) and new
// (temporary, which becomes the target by the rename).
std::vector<std::unique_ptr<TableHold>> holdTables(FileSystem &fs, const Moves &moves)
{
    // If one hold fails, the exception destroys those already collected. Either file of a pair may
    // be absent: the target on a first copy, the temporary after an interrupted run that had
    // already renamed it.
    std::vector<std::unique_ptr<TableHold>> holds;
    for (const auto &[temporary, target] : moves) {
        if (!FileSetCopy::isTableFile(target))
            continue;
        if (fs.exists(target))
            holds.push_back(TableHold::forReplacing(fs, target));
        if (fs.exists(temporary))
            holds.push_back(TableHold::forReplacing(fs, temporary));
    }
    return holds;
}

// Renames the temporaries that still exist, removes the journals of replaced tables and syncs
// the folder.
void renameAll(FileSystem &fs, const Moves &moves, const QString &folder)
{
    // Skipping missing temporaries makes the whole function repeatable after a stop at any point.
    // The journal loop still visits tables renamed by an earlier attempt, whose old journals may
    // have survived.
    for (const auto &[temporary, target] : moves) {
        if (fs.exists(temporary))
            fs.rename(temporary, target);
    }
    for (const auto &move : moves) {
        if (FileSetCopy::isTableFile(move.second))
            fs.remove(Journal::pathFor(move.second)); // belonged to the replaced table
    }
    // The "." entry stands for a path inside the folder, so the folder itself is synced. This
    // happens before the callers delete the list, which must outlive renames that are not yet
    // durable.
    fs.syncFolderOf(QDir(folder).filePath(QStringLiteral(".")));
}

} // namespace

QString FileSetCopy::manifestPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral(".~termello-copy.list"));
}

bool FileSetCopy::finishInterrupted(const QString &folder)
{
    FileSystem &fs = FileSystem::real();
    const QString manifest = manifestPath(folder);
    QFile list(manifest);
    // No list means nothing is pending; a list that exists but cannot be opened means unfinished
    // work.
    if (!list.open(QIODevice::ReadOnly))
        return !list.exists();
    Moves moves;
    const QDir dir(folder);
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> names = line.split('\t');
        // The piece after the final newline is empty and yields one name, so it is skipped here.
        if (names.size() == 2)
            moves.emplace_back(dir.filePath(QString::fromUtf8(names[0])),
                               dir.filePath(QString::fromUtf8(names[1])));
    }
    try {
        // Held until the try block ends, across the renames and the removal of the list.
        const auto holds = holdTables(fs, moves);
        renameAll(fs, moves, folder);
        fs.remove(manifest);
        return true;
    } catch (const Error &) {
        return false;
    }
}

void FileSetCopy::putInPlace(const QStringList &temporaries)
{
    FileSystem &fs = FileSystem::real();
    const QStringList to = targets();
    Moves moves;
    QByteArray manifest;
    for (int i = 0; i < to.size(); ++i) {
        moves.emplace_back(temporaries[i], to[i]);
        manifest += QFileInfo(temporaries[i]).fileName().toUtf8() + '\t' +
                    QFileInfo(to[i]).fileName().toUtf8() + '\n';
    }
    try {
        // Taken before the list is written: a table in use fails here while m_committed is still
        // false, and run() discards the temporaries.
        const auto holds = holdTables(fs, moves);
        // From the synced list on, the copy counts as made: an interrupted rename is finished
        // by finishInterrupted(), never undone.
        const QString listPath = manifestPath(m_targetFolder);
        {
            const std::unique_ptr<File> list = fs.open(listPath, OpenFlag::Create);
            list->write(0, manifest);
            list->sync();
        }
        // Syncing the file alone does not secure its directory entry; without this a crash could
        // lose the list after some renames were done.
        fs.syncFolderOf(listPath);
        m_committed = true;
        renameAll(fs, moves, m_targetFolder);
        fs.remove(listPath);
    } catch (const Error &error) {
        throw Failure{error.category() == Error::Category::Locked ? Outcome::InUse : Outcome::Failed,
                      error.message()};
    }
}

} // namespace engine
