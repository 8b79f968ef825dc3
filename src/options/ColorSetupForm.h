#pragma once

#include "state/AppState.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace platform {
class Prompts;
}

// The colour dialog " Eigenschaften - Benutzeroberfläche": the named colour schemes, the
// colours of the label panels, their framed look and caption alignment, the colour of the
// focused input field and the grid colours, shown on a sample.
//
// It edits copies of the colour records given to the constructor; nothing reaches the caller
// before "&OK", which completes the working copies (frame, alignment, grid switch) and sets
// Applied. Cancel, Escape and the close box leave Applied false. The colour chooser is asked
// through prompts, which must outlive the dialog; showHelpTopic may be empty.
class TColorSetupF : public QDialog {
    Q_OBJECT

public:
    TColorSetupF(const TColorSchema &schema, const TGridColors &gridColors, bool showHints,
                 platform::Prompts &prompts, std::function<void(int)> showHelpTopic,
                 QWidget *parent = nullptr);

    // The working copies; taken over by the caller after OK (Applied set).
    [[nodiscard]] const TColorSchema &schema() const { return m_schema; }
    [[nodiscard]] const TGridColors &gridColors() const { return m_grid; }

    void ShowSample();
    void ApplyShowHints(bool show);
    void ComboBox1Click();
    void CoBoPanelChange();
    void CoBoGitterChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SPStandardClick();
    void ChBoxRahmenClick();
    void RGAusrichtungClick();
    void BitBtnOkClick();

    QFrame *Panel2 = nullptr;
    QFrame *BPanel = nullptr;
    QLabel *BLabel = nullptr;
    QFrame *EditPanel = nullptr;
    QLabel *EditLabel = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *CoBoPanel = nullptr;
    QFrame *Panel3 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QCheckBox *ChBoxRahmen = nullptr;
    QGroupBox *RGAusrichtung = nullptr;
    QComboBox *CoBoGitter = nullptr;
    QToolButton *SPStandard = nullptr;
    QFrame *Panel4 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QCheckBox *ChBoxUseColor = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createSample();
    QWidget *createSchemeGroup();
    QWidget *createGridRow();
    QWidget *createButtons();
    void connectControls();
    void PlaceDialog();
    void FormShow();
    // The colour an element item of CoBoPanel stands for (0 PColor, 1 FColor, 2 EColor, 3 EFColor).
    [[nodiscard]] TColor *elementColor(int item);
    [[nodiscard]] TColor *gridColor(int item);
    void showHelp();

    TColorSchema m_schema;
    TGridColors m_grid;
    bool m_showHints;
    platform::Prompts &m_prompts;
    std::function<void(int)> m_showHelpTopic;
    QButtonGroup *m_alignment = nullptr;
    // The colour chooser opens with its last colour when no grid item is selected.
    QColor m_lastChosen = Qt::white;
};
