/*
 * Files are nodes shared between a map of names and the handles that open() returns, so a file
 * that is removed or renamed while open stays usable through its handle. State exists twice:
 * writes change a node's data and the current names, while sync() and syncFolderOf() copy them to
 * the durable side, from which crash() restores. All handles share one lock table, in which a
 * handle is known by its address.
 */
#include "engine/MemoryFileSystem.h"

#include "engine/Error.h"

#include <algorithm>
#include <vector>

namespace engine {

struct MemoryFileSystem::Node {
    QByteArray data;
    QByteArray durable;
    // Assigned once when the node is created and kept across renames, so identity() tells a file
    // from a later one created under the same path.
    quint64 serial = 0;
};

struct MemoryFileSystem::LockTable {
    struct Holder {
        const void *owner;
        const Node *node;
        int slot;
        LockKind kind;
    };
    std::vector<Holder> holders;

    bool tryLock(const void *owner, const Node *node, int slot, LockKind kind)
    {
        for (const Holder &h : holders) {
            // A handle's own entry is no obstacle, so it can go from Shared to Exclusive once no
            // other handle holds the slot. Between handles, two Shared locks are the one pair that
            // can coexist.
            if (h.owner != owner && h.node == node && h.slot == slot &&
                (h.kind == LockKind::Exclusive || kind == LockKind::Exclusive))
                return false;
        }
        // Replaces the handle's earlier lock on this slot, so one unlock() is enough to free it.
        // This comes after the conflict test, so a refused change of kind leaves the old lock in
        // place.
        unlock(owner, node, slot);
        holders.push_back({owner, node, slot, kind});
        return true;
    }

    void unlock(const void *owner, const Node *node, int slot)
    {
        std::erase_if(holders,
                      [&](const Holder &h) { return h.owner == owner && h.node == node && h.slot == slot; });
    }

    void unlockAll(const void *owner)
    {
        std::erase_if(holders, [&](const Holder &h) { return h.owner == owner; });
    }
};

namespace {

class MemoryFile final : public File {
public:
    MemoryFile(QString path, std::shared_ptr<MemoryFileSystem::Node> node,
               std::shared_ptr<MemoryFileSystem::LockTable> locks, bool writable)
        : m_path(std::move(path)), m_node(std::move(node)), m_locks(std::move(locks)), m_writable(writable)
    {
    }
    // The locks must go with the handle, because a later handle could get the same address and
    // would then own them.
    ~MemoryFile() override { m_locks->unlockAll(this); }

    const QString &path() const override { return m_path; }
    qint64 size() override { return m_node->data.size(); }

    qint64 read(qint64 offset, char *buffer, qint64 len) override
    {
        // Clamps the request to what is there: with 10 bytes of data, offset 8 and len 4 give 2,
        // and offset 12 gives 0 instead of -2.
        const qint64 available = qBound<qint64>(0, m_node->data.size() - offset, len);
        if (available > 0)
            std::copy_n(m_node->data.constData() + offset, available, buffer);
        return available;
    }

    void write(qint64 offset, const char *data, qint64 len) override
    {
        requireWritable();
        // A write past the end fills the gap with zeros: 2 bytes at offset 6 of a 4-byte file make
        // it 8 bytes long, with bytes 4 and 5 zero.
        if (m_node->data.size() < offset + len)
            m_node->data.resize(offset + len, '\0');
        std::copy_n(data, len, m_node->data.data() + offset);
    }

    void truncate(qint64 size) override
    {
        requireWritable();
        m_node->data.resize(size, '\0');
    }

    void sync() override { m_node->durable = m_node->data; }

    bool tryLock(int slot, LockKind kind) override
    {
        return m_locks->tryLock(this, m_node.get(), slot, kind);
    }
    void unlock(int slot) override { m_locks->unlock(this, m_node.get(), slot); }
    QByteArray identity() override { return QByteArray::number(m_node->serial); }

private:
    void requireWritable() const
    {
        if (!m_writable)
            throw Error(Error::Category::Io,
                        QStringLiteral("%1: write failed: file opened read-only").arg(m_path));
    }

    QString m_path;
    std::shared_ptr<MemoryFileSystem::Node> m_node;
    std::shared_ptr<MemoryFileSystem::LockTable> m_locks;
    bool m_writable;
};

} // namespace

MemoryFileSystem::MemoryFileSystem() : m_locks(std::make_shared<LockTable>()) {}

MemoryFileSystem::~MemoryFileSystem() = default;

std::unique_ptr<File> MemoryFileSystem::open(const QString &path, OpenFlag flag)
{
    auto it = m_names.find(path);
    if (it == m_names.end()) {
        if (flag != OpenFlag::Create)
            throw Error(Error::Category::NotFound, QStringLiteral("%1: open failed: no such file").arg(path));
        auto node = std::make_shared<Node>();
        node->serial = m_nextSerial++;
        it = m_names.emplace(path, std::move(node)).first;
    } else if (flag == OpenFlag::Create) {
        // Empties the existing node, so other open handles see the file shrink too. Its durable
        // bytes stay, and a crash before the next sync() brings them back.
        it->second->data.clear();
    }
    return std::make_unique<MemoryFile>(path, it->second, m_locks, flag != OpenFlag::ReadOnly);
}

bool MemoryFileSystem::exists(const QString &path)
{
    return m_names.contains(path);
}

qint64 MemoryFileSystem::sizeOf(const QString &path)
{
    const auto it = m_names.find(path);
    return it == m_names.end() ? -1 : it->second->data.size();
}

void MemoryFileSystem::remove(const QString &path)
{
    m_names.erase(path);
}

void MemoryFileSystem::rename(const QString &from, const QString &to)
{
    auto it = m_names.find(from);
    if (it == m_names.end())
        throw Error(Error::Category::NotFound, QStringLiteral("%1: rename failed: no such file").arg(from));
    // The pointer is copied out first because erase() invalidates the iterator. A file already
    // named `to` loses that name, but lives on while a handle or a durable name refers to it.
    auto node = it->second;
    m_names.erase(it);
    m_names[to] = std::move(node);
}

void MemoryFileSystem::syncFolderOf(const QString &)
{
    // The path is ignored: one call makes the names in every folder durable. Only pointers are
    // copied, so a new file that was never synced comes back empty after a crash.
    m_durableNames = m_names;
}

void MemoryFileSystem::crash()
{
    m_names = m_durableNames;
    for (auto &[name, node] : m_names)
        node->data = node->durable;
}

QByteArray MemoryFileSystem::contents(const QString &path) const
{
    const auto it = m_names.find(path);
    return it == m_names.end() ? QByteArray() : it->second->data;
}

void MemoryFileSystem::setContents(const QString &path, const QByteArray &data)
{
    // For a new path operator[] inserts a null pointer, which is how the next line recognises it.
    auto &node = m_names[path];
    if (!node) {
        node = std::make_shared<Node>();
        node->serial = m_nextSerial++;
    }
    node->data = data;
    node->durable = data;
    // Makes this one name durable without syncFolderOf(), so other pending name changes stay
    // pending.
    m_durableNames[path] = node;
}

} // namespace engine
