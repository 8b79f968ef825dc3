/*
 * Shows the files of one folder that match the mask. setMask and setDirectory each store their
 * value and read the folder again, so they may be called in either order. Each reading builds new
 * items, which drops the selection.
 */
#include "admin/FileList.h"

#include <QDir>

namespace admin {

FileList::FileList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileList::setMask(const QString &mask)
{
    m_mask = mask;
    refresh();
}

void FileList::setDirectory(const QString &folder)
{
    m_directory = folder;
    refresh();
}

void FileList::refresh()
{
    clear();
    // QDir takes an empty path as the working directory, whose files would otherwise be listed.
    if (m_directory.isEmpty())
        return;
    QDir dir(m_directory);
    // Empty parts are dropped: "*.db;;*.px" gives two patterns. An empty mask gives none, which
    // QDir treats as no filter.
    dir.setNameFilters(m_mask.split(u';', Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

QStringList FileList::fileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

QStringList FileList::selectedFileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected())
            names << item(i)->text();
    }
    return names;
}

} // namespace admin
