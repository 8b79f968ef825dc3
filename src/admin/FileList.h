#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace admin {

// The file list of a folder side: the files of one folder that match a mask such as
// "*.db;*.mb;*.px;*.val" (letter case ignored), sorted without letter case, several selectable.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget *parent = nullptr);

    // Patterns separated by ";"; "*" (the default) shows every file.
    void setMask(const QString &mask);
    [[nodiscard]] const QString &mask() const { return m_mask; }
    void setDirectory(const QString &folder);
    [[nodiscard]] const QString &directory() const { return m_directory; }
    // Reads the folder again.
    void refresh();

    [[nodiscard]] QStringList fileNames() const;
    // The selected names in list order.
    [[nodiscard]] QStringList selectedFileNames() const;

private:
    QString m_mask = QStringLiteral("*");
    QString m_directory;
};

} // namespace admin
