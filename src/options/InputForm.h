#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompts;
}

namespace options {
class SpinButton;
}

// The look-ahead dialog " Vorausschauzeitraum bestimmen": the number of days (1 to 21) the
// overview looks ahead.
//
// OK takes the number in EditValue: empty gives 6; a text that is not a number or a number
// outside 1..21 is refused with a message (a number is put to the nearer bound) and the dialog
// stays open until OK with a valid number, "&Abbrechen", Escape or the close box after one of
// those. DaysResult is the days taken plus 1. Cancelling, also after a refused input, leaves
// OkPressed false, so the caller keeps its period. prompts must outlive the dialog;
// showHelpTopic may be empty.
class TInputF : public QDialog {
    Q_OBJECT

public:
    TInputF(platform::Prompts &prompts, std::function<void(int)> showHelpTopic, QWidget *parent = nullptr);

    void SPMinUpClick();
    void SPMinDownClick();
    void BitBtn1Click();
    void BitBtn2Click();

    QLabel *Label1 = nullptr;
    QLineEdit *EditValue = nullptr;
    options::SpinButton *SPMin = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    bool MayClose = true;
    bool OkPressed = false;
    int DaysResult = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public:
    // Cancelling (also Escape and the close box once allowed) clears OkPressed.
    void reject() override;

private:
    void createControls();
    // The value of the typed text and whether it is taken; a refusal has been shown.
    [[nodiscard]] int checkedValue();
    void refuseOutOfRange(const QString &typed, int bound, const QString &which);

    platform::Prompts &m_prompts;
    std::function<void(int)> m_showHelpTopic;
};

namespace options {

// Shows the look-ahead dialog with days in its field, modally over owner. Returns the new
// day-table size (the days taken plus 1; a size outside 1..22 becomes 7), or nothing when the
// dialog was not confirmed.
[[nodiscard]] std::optional<int> AskLookAheadDays(int days, platform::Prompts &prompts,
                                                  const std::function<void(int)> &showHelpTopic,
                                                  QWidget *owner);

} // namespace options
