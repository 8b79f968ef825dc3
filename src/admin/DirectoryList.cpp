/*
 * Lists the sub-folders of one directory and lets the user walk down through them. Activating an
 * entry takes the same way as a caller: setDirectory tidies the path, tests the folder, stores it,
 * lists it and then emits directoryChanged. refresh reads m_directory, so the path has to be
 * stored before it runs.
 */
#include "admin/DirectoryList.h"

#include "calendar/ExtrWork.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

DirectoryList::DirectoryList(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { (void)setDirectory(QDir(m_directory).filePath(item->text())); });
}

bool DirectoryList::setDirectory(const QString &folder)
{
    QString path = QDir::toNativeSeparators(folder);
    ExtrWork::RemoveDoubleBackslashes(path);
    if (path.endsWith(QDir::separator()) && path.size() > ExtrWork::folderRootLength())
        path.chop(1);
    // A missing path already fails isDir(). On Unix a folder also needs the execute permission
    // before it can be entered.
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    m_directory = path;
    refresh();
    emit directoryChanged(m_directory);
    return true;
}

void DirectoryList::refresh()
{
    clear();
    const QDir dir(m_directory);
    addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void DirectoryList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    emit mouseUp();
}

} // namespace admin
