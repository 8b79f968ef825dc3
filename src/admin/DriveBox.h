#pragma once

#include <QComboBox>
#include <QList>
#include <QString>

namespace admin {

// One entry of a drive box: the root folder of a mounted volume, or the home folder.
struct DriveEntry {
    QString root; // native separators; "/" for the root volume
    QString label;
};

// The drive box of a folder side: the mounted volumes and the user's home folder. The drive
// of a folder is the entry with the longest root the folder lies in.
class DriveBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveBox(QWidget *parent = nullptr);

    // The mounted volumes (QStorageInfo) and the home folder, without duplicates.
    [[nodiscard]] static QList<DriveEntry> systemDrives();
    // Replaces the entries (tests put volumes of their own here).
    void setDrives(const QList<DriveEntry> &drives);

    // The root of the selected entry; empty when none.
    [[nodiscard]] QString drive() const;
    // Selects the entry the folder lies in, without emitting driveChanged. False when no entry
    // holds it (the selection stays).
    bool setDriveOf(const QString &folder);
    // Whether a drive can be used now: mounted, ready and readable.
    [[nodiscard]] static bool isReady(const QString &root);

signals:
    // The user picked another entry.
    void driveChanged(const QString &root);

private:
    [[nodiscard]] int indexOf(const QString &folder) const;
};

} // namespace admin
