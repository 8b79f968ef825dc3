#pragma once

#include "admin/AddressTableHost.h"

#include <QDialog>
#include <QStringList>

struct AppState;
struct TBackupRestore;
class QLabel;
class QPushButton;
class QToolButton;

namespace admin {
class FolderSide;
}

// The backup and restore dialog. The caller fills state.gBackupRestore (Mode 1 backup,
// 2 restore; captions; SourceDir; TargetDir) and fixes the data-folder side; the dialog lets
// the user pick the files of the left folder and the right folder. On a confirmed OK it fills
// files (entry 0: the right folder with a trailing separator; then the full paths of the
// selected files), sets Confirmed and closes; for a restore it also sets SourceDir and
// RestorePath to the left folder with a trailing separator. host must outlive the dialog.
class TBackupF : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 139;
    static constexpr int KeyHelpContext = 160;

    TBackupF(AppState &state, QStringList &files, const admin::AddressTableHost &host,
             QWidget *parent = nullptr);
    ~TBackupF() override;

    [[nodiscard]] admin::FolderSide &source() { return *m_source; }
    [[nodiscard]] admin::FolderSide &target() { return *m_target; }

    // The size of the selected files of the left list in bytes; the summing stops at the first
    // file that cannot be opened.
    [[nodiscard]] qint64 SelectedSize() const;
    // The caption with the required space: DialogCaption + "   (Erforderlicher Speicherplatz:  "
    // + (size + 1024) / 1024 + " KB)".
    [[nodiscard]] static QString requiredSpaceCaption(const QString &dialogCaption, qint64 bytes);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] bool backup() const;
    void createControls();
    void connectNavigation();
    void FormCreate();
    void FormShow();
    void applyModeTexts();
    void ApplyShowHints();
    void ShowRequiredSpace();
    void BitBtnAllClick();
    void BitBtnOKClick();
    void SPNewFolderClick();
    void driveChange(admin::FolderSide &side, const QString &root, int code);

    AppState &m_state;
    TBackupRestore &m_exchange;
    QStringList &m_files;
    admin::AddressTableHost m_host;
    admin::FolderSide *m_source = nullptr;
    admin::FolderSide *m_target = nullptr;
    QLabel *LabelLi = nullptr;
    QLabel *LabelRe = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *SPNewFolder = nullptr;
    QPushButton *BitBtnAll = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnHelp = nullptr;
};
