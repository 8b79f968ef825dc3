/*
 * Builds one navigation side and keeps its controls in step. Changes of folder go through
 * dirList->setDirectory, whose directoryChanged signal updates the file list, the path label and
 * the drive box. The directory is held by the list alone; directory() only passes it on.
 * Connecting the drive box to changeDrive and calling UpdateDirBack are left to the owner. The
 * controls and this object are children of the container and are deleted with it.
 */
#include "admin/FolderSide.h"

#include "admin/DirectoryList.h"
#include "admin/DriveBox.h"
#include "admin/FileList.h"
#include "calendar/ExtrWork.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace admin {

FolderSide::FolderSide(QWidget *container, const QString &suffix, const QString &upButtonName)
    : QObject(container)
{
    drives = new DriveBox(container);
    drives->setObjectName(u"DCB"_s + suffix);
    pathLabel = new QLabel(container);
    pathLabel->setObjectName(u"LabelDir"_s + suffix);
    QPalette labelColours = pathLabel->palette();
    labelColours.setColor(QPalette::WindowText, QColor(0xDB, 0x01, 0x00)); // 0x000001DB
    pathLabel->setPalette(labelColours);
    upButton = new QToolButton(container);
    upButton->setObjectName(upButtonName);
    upButton->setIcon(container->style()->standardIcon(QStyle::SP_FileDialogToParent));
    upButton->setToolTip(u"Eine Ebene nach oben"_s);
    dirList = new DirectoryList(container);
    dirList->setObjectName(u"DirLB"_s + suffix);
    fileList = new FileList(container);
    fileList->setObjectName(u"FLB"_s + suffix);

    auto *driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(u"Laufwerk:"_s, container));
    driveRow->addWidget(drives, 1);
    buttonRow = new QHBoxLayout;
    buttonRow->addWidget(pathLabel, 1);
    buttonRow->addWidget(upButton);
    auto *layout = new QVBoxLayout(container);
    layout->addLayout(driveRow);
    layout->addLayout(buttonRow);
    layout->addWidget(dirList, 1);
    layout->addWidget(fileList, 1);

    connect(dirList, &DirectoryList::directoryChanged, this, [this](const QString &directory) {
        fileList->setDirectory(directory);
        // setDriveOf emits no driveChanged, so this update cannot lead back into a change of
        // directory.
        pathLabel->setText(directory);
        (void)drives->setDriveOf(directory);
    });
    connect(upButton, &QToolButton::clicked, this, &FolderSide::oneLevelUp);
}

bool FolderSide::showFolder(const QString &folder)
{
    return dirList->setDirectory(folder);
}

QString FolderSide::directory() const
{
    return dirList->directory();
}

// The up button is not touched here; it follows at the next UpdateDirBack, which asks whether the
// list is enabled. Nothing in this class enables the two controls again.
void FolderSide::fixFolder()
{
    for (QWidget *control : {static_cast<QWidget *>(drives), static_cast<QWidget *>(dirList)}) {
        control->setEnabled(false);
        QPalette face = control->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        control->setPalette(face);
        control->setAutoFillBackground(true);
    }
}

void FolderSide::UpdateDirBack()
{
    QString dir = directory();
    if (dir.endsWith(QDir::separator()) && dir.size() > ExtrWork::folderRootLength())
        dir.chop(1);
    ExtrWork::RemoveDoubleBackslashes(dir);
    // Before the first folder is shown the directory is empty, thus no longer than a root, and the
    // button is disabled.
    upButton->setEnabled(dir.size() > ExtrWork::folderRootLength() && dirList->isEnabled());
}

void FolderSide::oneLevelUp()
{
    const QString previous = directory();
    QString parent;
    bool up = upButton->isEnabled();
    ExtrWork::SplitFolderPath(previous, parent, up);
    // A refused parent leaves the list unchanged; the second call reads the old folder again and
    // signals it once more. If that folder has gone as well, the old entries stay.
    if (!dirList->setDirectory(parent)) {
        (void)dirList->setDirectory(previous);
        return;
    }
    // Set after the move, so that it has the last word over handlers of directoryChanged. On
    // failure this line is not reached.
    upButton->setEnabled(up);
}

bool FolderSide::changeDrive(const QString &root)
{
    // The readiness test comes first, so setDirectory is not tried on a drive that is not ready.
    // By then the box already shows the user's pick, which is why a failure has to select the old
    // drive again.
    if (!DriveBox::isReady(root) || !dirList->setDirectory(root)) {
        (void)drives->setDriveOf(directory());
        return false;
    }
    return true;
}

} // namespace admin
