#pragma once

#include <QListWidget>
#include <QString>

namespace admin {

// The directory list of a folder side: the sub-folders of the current directory (hidden ones
// too), sorted without letter case. Double-click or Enter on one makes it the current directory.
// The directory text has native separators and no trailing separator except at the root.
class DirectoryList : public QListWidget {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget *parent = nullptr);

    [[nodiscard]] const QString &directory() const { return m_directory; }
    // Makes folder the current directory and emits directoryChanged. False, and no change,
    // when it is not a readable folder.
    bool setDirectory(const QString &folder);
    // Lists the sub-folders again (a folder was made or removed).
    void refresh();

signals:
    void directoryChanged(const QString &directory);
    // The mouse button was released over the list (after a click or a double-click).
    void mouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_directory;
};

} // namespace admin
