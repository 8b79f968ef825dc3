/*
 * Offers the mounted volumes and the home folder as starting points and finds the entry a given
 * folder belongs to. Each item carries its root as data, and lookups use that data, not the
 * visible text. User picks leave through driveChanged, while setDrives and setDriveOf change the
 * box silently, so a directory change can update it without starting another one.
 */
#include "admin/DriveBox.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

// The separator is part of the comparison so that "/home/anna" does not count as lying in
// "/home/ann". A root that ends with a separator also matches without it, as "C:" does for "C:\".
bool liesIn(const QString &folder, const QString &root)
{
    const QChar sep = QDir::separator();
    if (root.endsWith(sep))
        return folder.startsWith(root) || folder == root.chopped(1);
    return folder == root || folder.startsWith(root + sep);
}

} // namespace

DriveBox::DriveBox(QWidget *parent) : QComboBox(parent)
{
    setDrives(systemDrives());
    // activated comes only from user action, and also when the current entry is picked again.
    connect(this, &QComboBox::activated, this, [this] { emit driveChanged(drive()); });
}

QList<DriveEntry> DriveBox::systemDrives()
{
    QList<DriveEntry> drives;
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        if (!volume.isValid() || roots.contains(root))
            continue;
        roots << root;
        drives.append({root, volume.displayName()});
    }
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (!roots.contains(home))
        drives.append({home, u"Persönlicher Ordner"_s});
    return drives;
}

void DriveBox::setDrives(const QList<DriveEntry> &drives)
{
    const QSignalBlocker block(this);
    clear();
    for (const DriveEntry &entry : drives) {
        const QString text = entry.label.isEmpty() || entry.label == entry.root
                                 ? entry.root
                                 : entry.root + u"  ["_s + entry.label + u']';
        addItem(text, entry.root);
    }
}

QString DriveBox::drive() const
{
    return currentData().toString();
}

// Roots can be nested, so the longest match wins: for "/home/ann/x" the roots "/", "/home" and
// "/home/ann" all match with lengths 1, 5 and 9, and the last is taken. On equal length the
// earlier entry stays.
int DriveBox::indexOf(const QString &folder) const
{
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (liesIn(folder, root) && (best < 0 || root.size() > itemData(best).toString().size()))
            best = i;
    }
    return best;
}

bool DriveBox::setDriveOf(const QString &folder)
{
    const int index = indexOf(folder);
    if (index < 0)
        return false;
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    return true;
}

bool DriveBox::isReady(const QString &root)
{
    // QStorageInfo finds the volume that holds the path, so this works for the home folder too;
    // QFileInfo then tests the folder itself.
    const QStorageInfo volume(root);
    const QFileInfo info(root);
    return volume.isValid() && volume.isReady() && info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace admin
