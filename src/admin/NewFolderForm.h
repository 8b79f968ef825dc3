#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompts;
}

// The new-folder dialog: makes one folder in ParentDir. OK with a usable name creates the
// folder (one level) and closes with newFolderPath() set; an empty name, an existing folder or
// a failed creation gives an information message and the dialog stays open. Cancel, Esc or the
// close box create nothing. prompts must outlive the dialog.
class TNewFolderF : public QDialog {
    Q_OBJECT

public:
    explicit TNewFolderF(platform::Prompts &prompts, QWidget *parent = nullptr);

    // The folder the new folder is made in; set before the dialog is shown.
    QString ParentDir;
    // The full path of the folder made; empty when none was made (cleared when shown).
    [[nodiscard]] const QString &newFolderPath() const { return m_newFolderPath; }

    // The messages of the checks; name is the typed name.
    [[nodiscard]] static QString noNameMessage();
    [[nodiscard]] static QString existsMessage(const QString &name);
    [[nodiscard]] static QString failedMessage(const QString &name, const QString &parentDir);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BBOKClick();
    void inform(const QString &text);

    platform::Prompts &m_prompts;
    QString m_newFolderPath;
    QLabel *LabelFolder = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BBOK = nullptr;
    QPushButton *Button2 = nullptr;
};
