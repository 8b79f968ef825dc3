#pragma once

#include <QObject>
#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace admin {

class DirectoryList;
class DriveBox;
class FileList;

// One navigation side of the folder dialogs: drive box DCB<s>, path label LabelDir<s>, up
// button, directory list DirLB<s> and file list FLB<s> (s = "Q" left, "Z" right). The
// directory list drives the file list, the path label and the drive box.
class FolderSide : public QObject {
    Q_OBJECT

public:
    // Builds the controls inside container (which gets a layout of its own); upButtonName is
    // "SPDirBackQuelle" or "SPDirBackZiel".
    FolderSide(QWidget *container, const QString &suffix, const QString &upButtonName);

    // Shows folder on this side. False, and no change, when it is not a readable folder.
    bool showFolder(const QString &folder);
    [[nodiscard]] QString directory() const;
    // Disables drive box and directory list and draws them in the button-face colour.
    void fixFolder();

    // Up button state: enabled exactly when the directory is no root and the directory list
    // is enabled (UpdateDirBackQuelle, UpdateDirBackZiel).
    void UpdateDirBack();
    // One level up (SPDirBackQuelleClick, SPDirBackZielClick); a failure returns to the
    // directory shown before, without a message.
    void oneLevelUp();
    // Shows the root of the drive. False when the drive is not ready: the drive box returns
    // to the drive of the directory shown, and the directory stays.
    bool changeDrive(const QString &root);

    DriveBox *drives = nullptr;
    QLabel *pathLabel = nullptr;
    QToolButton *upButton = nullptr;
    DirectoryList *dirList = nullptr;
    FileList *fileList = nullptr;
    // Row of the path label and the up button; a dialog may add buttons to it.
    QHBoxLayout *buttonRow = nullptr;
};

} // namespace admin
