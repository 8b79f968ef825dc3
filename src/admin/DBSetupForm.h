#pragma once

#include <QDialog>

#include <memory>

struct TDBSetup;
class QButtonGroup;

namespace Ui {
class TDBSetupF;
}

// The data-folder dialog: the user picks the special folder the data folder is created in.
// It works on an exchange record the caller fills beforehand (Text; Choice 2; Accepted false;
// Cancelled true) and reads back after the dialog has closed:
//   OK             Accepted = true, Cancelled = false, Choice = selected entry (0 or 1); accept()
//   Cancel or Esc  Cancelled = true; reject()
//   close box      the record keeps the caller's values; reject()
// Help (button or F1) emits helpTopicRequested(HelpContext); the dialog stays open.
class TDBSetupF : public QDialog {
    Q_OBJECT

public:
    // The help topic of this dialog.
    static constexpr int HelpContext = 185;

    // setup must outlive the dialog.
    explicit TDBSetupF(TDBSetup &setup, QWidget *parent = nullptr);
    ~TDBSetupF() override;

signals:
    void helpTopicRequested(int topic);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Every showing: Text into Memo1, entry Choice selected (past the last: the last, below the
    // first: the first).
    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void BBOkClick();
    void BBCancelClick();
    void BBHelpClick();
    [[nodiscard]] int selectedEntry() const;

    TDBSetup &m_setup;
    std::unique_ptr<Ui::TDBSetupF> ui;
    QButtonGroup *m_entries = nullptr;
};
