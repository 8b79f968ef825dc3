#pragma once

#include "engine/PosixFileSystem.h"

#include <memory>

// The real files, as a program sees them that takes no record locks: every record lock it asks
// for is granted at once and nobody else sees it. Table and memo files are untouched.
class LockIgnoringFileSystem final : public engine::FileSystem {
public:
    std::unique_ptr<engine::File> open(const QString &path, engine::OpenFlag flag) override
    {
        auto file = m_real.open(path, flag);
        if (!path.endsWith(QStringLiteral(".db-lock"))) // the record lock file beside a table
            return file;
        return std::make_unique<IgnoredLocks>(std::move(file));
    }
    bool exists(const QString &path) override { return m_real.exists(path); }
    qint64 sizeOf(const QString &path) override { return m_real.sizeOf(path); }
    void remove(const QString &path) override { m_real.remove(path); }
    void rename(const QString &from, const QString &to) override { m_real.rename(from, to); }
    void syncFolderOf(const QString &path) override { m_real.syncFolderOf(path); }

private:
    class IgnoredLocks final : public engine::File {
    public:
        explicit IgnoredLocks(std::unique_ptr<engine::File> inner) : m_inner(std::move(inner)) {}
        const QString &path() const override { return m_inner->path(); }
        qint64 size() override { return m_inner->size(); }
        qint64 read(qint64 offset, char *buffer, qint64 len) override
        {
            return m_inner->read(offset, buffer, len);
        }
        void write(qint64 offset, const char *data, qint64 len) override
        {
            m_inner->write(offset, data, len);
        }
        void truncate(qint64 size) override { m_inner->truncate(size); }
        void sync() override { m_inner->sync(); }
        bool tryLock(int, engine::LockKind) override { return true; }
        void unlock(int) override {}
        QByteArray identity() override { return m_inner->identity(); }

    private:
        std::unique_ptr<engine::File> m_inner;
    };

    engine::PosixFileSystem m_real;
};
