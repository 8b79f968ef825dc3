#pragma once

#include "admin/AddressTableHost.h"

#include <QDialog>
#include <QStringList>

struct AppState;
class QGroupBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace admin {
class FolderSide;
}

// The database manager: copies, moves, re-creates or connects the address table in a target
// folder. Each successful action closes the table and sets state.gDBPath to the target; the
// caller reopens the table afterwards (DatabaseManager.h). Closing without OK puts gDBPath
// back to the folder of the start, except after a move. host must outlive the dialog.
class TDBChangeF : public QDialog {
    Q_OBJECT

public:
    enum Action { NoAction = -1, Copied = 0, Moved = 1, CreatedAnew = 2, Connected = 3 };
    static constexpr int HelpContext = 180;

    TDBChangeF(AppState &state, const admin::AddressTableHost &host, QWidget *parent = nullptr);
    ~TDBChangeF() override;

    [[nodiscard]] bool actionDone() const { return Done; }
    [[nodiscard]] int lastAction() const { return LastAction; }
    [[nodiscard]] admin::FolderSide &source() { return *m_source; }
    [[nodiscard]] admin::FolderSide &target() { return *m_target; }

    // Every way of closing ends here (FormCloseQuery).
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    QGroupBox *createSourceGroup();
    QGroupBox *createTargetGroup();
    QGroupBox *createActionGroup();
    QMenu *createPathMenu(const QString &name, const QString &itemName, admin::FolderSide &side);
    void connectNavigation();
    void FormShow();
    void UpdateButtons();
    void predefinedFolder(int which);
    void BBPersAWClick() { predefinedFolder(0); }
    void BBPersEDClick() { predefinedFolder(1); }
    void BBAllAWClick() { predefinedFolder(2); }
    void CopyDatabase();
    void BBDBShiftClick();
    void BBNewDBClick();
    void ConnectDatabase();
    void BBOkClick();
    void DCBZChange(const QString &root);
    void SPNewFolderZielClick();

    // Helpers of the actions.
    [[nodiscard]] QString sourceDir() const;
    [[nodiscard]] QString targetDir() const;
    [[nodiscard]] bool targetHoldsTable() const;
    [[nodiscard]] bool askTwice(const QString &first, const QString &second);
    [[nodiscard]] bool writeTestFails();
    [[nodiscard]] int copyToTarget();
    // The replacement steps of a re-creation; false after a failed write test or removal.
    bool replaceTable(int failureCode);
    void createdAnew();
    void succeeded(Action action);
    void inform(const QString &text);
    void fail(const QString &text);

    AppState &m_state;
    admin::AddressTableHost m_host;
    QStringList CopyList;
    QString OldDBPath;
    bool Done = false;
    int LastAction = NoAction;
    admin::FolderSide *m_source = nullptr;
    admin::FolderSide *m_target = nullptr;
    QToolButton *SPNewFolderZiel = nullptr;
    QPushButton *BBPersAW = nullptr;
    QPushButton *BBPersED = nullptr;
    QPushButton *BBAllAW = nullptr;
    QPushButton *BBDBCopy = nullptr;
    QPushButton *BBDBShift = nullptr;
    QPushButton *BBNewDB = nullptr;
    QPushButton *BBDBConnect = nullptr;
    QPushButton *BBOk = nullptr;
    QPushButton *BBCancel = nullptr;
    QPushButton *BBHelp = nullptr;
};
