#pragma once

#include "state/AppState.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace output {
class RadioGroup;
}

// The export dialog " Adressen-Export": format, data selection, separator and delimiter of the
// text format. Shows the choices of the export settings when created; " &Exportieren" copies
// them back (BitBtnOKClick), " &Abbrechen" and Escape leave them alone. exp must outlive it.
//
// The check box "Mit Steuerdatensatz exportieren (empfohlen)" stands for the header line of
// column names, which every export file starts with so that spreadsheets and mail merges can
// name the columns: it is shown ticked and cannot be cleared; ExportUseSteuersatz keeps its
// stored value.
class TKXExportF : public QDialog {
    Q_OBJECT

public:
    explicit TKXExportF(TKXExport &exp, QWidget *parent = nullptr);

    // Enables the separator and delimiter boxes and their labels exactly for the text format.
    void RGExportArtClick();
    void BitBtnOKClick();
    void BitBtnCancelClick() { reject(); }

    output::RadioGroup *RGExportArt = nullptr;
    output::RadioGroup *RGExportDaten = nullptr;
    QGroupBox *GBTextOptionen = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *CBTrennzeichen = nullptr;
    QComboBox *CBBegrenzung = nullptr;
    QCheckBox *CBUseSteuersatz = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnHelp = nullptr;

signals:
    // Help (button or F1): the help topic to open.
    void helpTopicRequested(int topic);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void preset();

    TKXExport &m_exp;
};
