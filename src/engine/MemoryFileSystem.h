#pragma once

#include "engine/FileSystem.h"

#include <map>
#include <memory>

namespace engine {

// A file system in memory for tests. It keeps, next to the current state, the state that a
// power cut would leave: file contents as of their last sync() and the set of names as of the
// last syncFolderOf(). crash() falls back to that state. Locks behave like open file
// description locks (per handle). Open handles must not outlive the file system.
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    std::unique_ptr<File> open(const QString &path, OpenFlag flag) override;
    bool exists(const QString &path) override;
    qint64 sizeOf(const QString &path) override;
    void remove(const QString &path) override;
    void rename(const QString &from, const QString &to) override;
    void syncFolderOf(const QString &path) override;

    // Simulates a power cut: unsynced data and unsynced name changes are lost. Handles that are
    // still open keep working on the surviving files.
    void crash();
    // Test helpers: the current bytes of a file (empty when missing) and a way to replace them.
    [[nodiscard]] QByteArray contents(const QString &path) const;
    void setContents(const QString &path, const QByteArray &data);

    struct Node;
    struct LockTable;

private:
    std::map<QString, std::shared_ptr<Node>> m_names;
    std::map<QString, std::shared_ptr<Node>> m_durableNames;
    std::shared_ptr<LockTable> m_locks;
    quint64 m_nextSerial = 1;
};

} // namespace engine
