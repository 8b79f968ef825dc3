/*
 * Passes file operations on to a wrapped file system, but sends those that change the disk through
 * step() first, which counts them and throws at the armed one. Files opened here hold a reference
 * to the FaultyFileSystem that made them, so their writes, truncates and syncs share one count
 * with creates, deletes and renames. A file must therefore not outlive its file system.
 */
#include "engine/FaultyFileSystem.h"

#include "engine/Error.h"

#include <QThread>

namespace engine {

namespace {

class FaultyFile final : public File {
public:
    FaultyFile(std::unique_ptr<File> inner, FaultyFileSystem &fs) : m_inner(std::move(inner)), m_fs(fs) {}

    const QString &path() const override { return m_inner->path(); }
    qint64 size() override { return m_inner->size(); }
    qint64 read(qint64 offset, char *buffer, qint64 len) override
    {
        return m_inner->read(offset, buffer, len);
    }

    void write(qint64 offset, const char *data, qint64 len) override
    {
        bool partial = false;
        try {
            m_fs.step(QStringLiteral("write"), path(), &partial);
        } catch (const Error &) {
            // Half the data lands, rounded down: 5 bytes leave 2 on disk, while a single byte
            // leaves nothing. This write goes straight to the inner file and is not counted as
            // another step.
            if (partial && len > 1)
                m_inner->write(offset, data, len / 2);
            throw;
        }
        m_inner->write(offset, data, len);
    }

    void truncate(qint64 size) override
    {
        m_fs.step(QStringLiteral("truncate"), path());
        m_inner->truncate(size);
    }

    void sync() override
    {
        m_fs.step(QStringLiteral("sync"), path());
        m_inner->sync();
    }

    bool tryLock(int slot, LockKind kind) override { return m_inner->tryLock(slot, kind); }
    void unlock(int slot) override { m_inner->unlock(slot); }
    QByteArray identity() override { return m_inner->identity(); }

private:
    std::unique_ptr<File> m_inner;
    FaultyFileSystem &m_fs;
};

} // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem &inner) : m_inner(inner) {}

// Restarts the count at zero, also for files that are already open; the step delay stays as set.
void FaultyFileSystem::arm(Mode mode, int step)
{
    m_mode = mode;
    m_failAt = step;
    m_steps = 0;
    m_crashed = false;
}

bool FaultyFileSystem::step(const QString &what, const QString &path, bool *partial)
{
    if (m_delayMs > 0)
        QThread::msleep(ulong(m_delayMs));
    // Numbering starts at 0, so arm(Mode::Fail, 2) lets two steps run and throws on the third. The
    // count has then moved past m_failAt, which is why later steps work again in Fail mode.
    const int current = m_steps++;
    // Leaves `partial` untouched, so writes after the crash put no bytes on disk.
    if (m_crashed)
        throw Error(Error::Category::Io,
                    QStringLiteral("%1: %2 failed: process is gone (simulated)").arg(path, what));
    if (m_mode == Mode::Off || current != m_failAt)
        return true;
    if (m_mode == Mode::Crash) {
        m_crashed = true;
        if (partial)
            *partial = true;
        throw Error(Error::Category::Io, QStringLiteral("%1: %2 cut off (simulated crash)").arg(path, what));
    }
    throw Error(Error::Category::Io, QStringLiteral("%1: %2 failed (simulated fault)").arg(path, what));
}

std::unique_ptr<File> FaultyFileSystem::open(const QString &path, OpenFlag flag)
{
    // Opening counts as a step only when it creates. After a crash step() is called just for its
    // throw, so no file can be opened until the next arm().
    if (flag == OpenFlag::Create)
        step(QStringLiteral("create"), path);
    else if (m_crashed)
        step(QStringLiteral("open"), path);
    return std::make_unique<FaultyFile>(m_inner.open(path, flag), *this);
}

bool FaultyFileSystem::exists(const QString &path)
{
    return m_inner.exists(path);
}

qint64 FaultyFileSystem::sizeOf(const QString &path)
{
    return m_inner.sizeOf(path);
}

void FaultyFileSystem::remove(const QString &path)
{
    step(QStringLiteral("delete"), path);
    m_inner.remove(path);
}

void FaultyFileSystem::rename(const QString &from, const QString &to)
{
    step(QStringLiteral("rename"), from);
    m_inner.rename(from, to);
}

void FaultyFileSystem::syncFolderOf(const QString &path)
{
    step(QStringLiteral("sync folder"), path);
    m_inner.syncFolderOf(path);
}

} // namespace engine
