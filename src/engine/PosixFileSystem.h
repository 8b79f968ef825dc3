#pragma once

#include "engine/FileSystem.h"

namespace engine {

// The real file system through POSIX calls: pread/pwrite, fsync/fdatasync, open file
// description locks (F_OFD_SETLK, per handle, released on close), and fsync of the folder
// after creations, removals and renames.
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> open(const QString &path, OpenFlag flag) override;
    bool exists(const QString &path) override;
    qint64 sizeOf(const QString &path) override;
    void remove(const QString &path) override;
    void rename(const QString &from, const QString &to) override;
    void syncFolderOf(const QString &path) override;
};

} // namespace engine
