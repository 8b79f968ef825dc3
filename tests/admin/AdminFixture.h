#pragma once

#include "engine/Table.h"
#include "engine/Value.h"
#include "tools/AddressBookWriter.h"
#include "tools/KXAdressenLayout.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <unistd.h>

// Shared pieces of the database administration tests: address tables in real folders, the
// contents of a folder, small tmpfs mounts and a driver for modal dialogs.
namespace admintest {

// Every file of folder (hidden ones too) with its bytes.
inline QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            contents.insert(name, file.readAll());
    }
    return contents;
}

// The surnames of the address table in folder, in table order.
inline QStringList surnames(const QString &folder)
{
    QStringList names;
    auto table = engine::Table::open(tools::kxAdressenPath(folder));
    for (const engine::RecordId id : table->recordIds()) {
        const engine::Value value = table->value(id, tools::ColNachname);
        names << (std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString());
    }
    return names;
}

// Creates KXAdressen with count generated addresses (seed tells the tables apart).
inline void addressBook(const QString &folder, int count, quint32 seed)
{
    QDir().mkpath(folder);
    tools::writeAddressBook(folder, count, seed);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A tmpfs mounted on a temporary folder for the life of the object, when the tests run as root
// (mounted() is false otherwise; the caller skips). options e.g. "size=64k" or "ro,size=1m".
class Tmpfs {
public:
    explicit Tmpfs(const QString &options)
    {
        if (::geteuid() != 0 || !m_dir.isValid())
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       options, QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    // Makes the mount read-only (after files were put there).
    [[nodiscard]] bool remountReadOnly() const
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()}) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Runs drive on the next modal dialog of type Dialog once it is shown, then rejects it if the
// driver left it open, so a failing driver never blocks the test.
template <typename Dialog> void whenShown(std::function<void(Dialog &)> drive)
{
    QTimer::singleShot(0, [drive] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("whenShown: the expected dialog is not shown");
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        drive(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace admintest
