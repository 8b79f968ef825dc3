#pragma once

#include "state/AppState.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace calendar {
class Clock;
}
namespace dataset {
class QueryDataSet;
class Session;
} // namespace dataset
namespace platform {
class Prompts;
}
namespace report {
class ReportOutput;
}
namespace output {
class RadioGroup;
}

// The list printing dialog " Listendruck": the address list or the birthday list of one of three
// years, over all records or only those with a birthday, on A4 or A5 landscape paper, with a
// number of copies, a list font and a preview. Created once and kept; the controls keep their
// state between openings. " &Drucken" runs the print query over the address table of the data
// folder and hands the report to the preview or the printer; the dialog stays open.
// Everything given must outlive the dialog.
class TKXPrintF : public QDialog {
    Q_OBJECT

public:
    TKXPrintF(AppState &state, dataset::Session &session, platform::Prompts &prompts,
              report::ReportOutput &output, const calendar::Clock &clock, QWidget *parent = nullptr);
    ~TKXPrintF() override;

    // The year and data groups are enabled exactly for the birthday list.
    void RGListenartClick();
    // The font dialog, preset with the list font; a confirmed choice becomes the list font.
    void BitBtn3Click();
    // Takes the choices into the settings, runs the print query and prints or previews.
    void BBPrintClick();

    output::RadioGroup *RGListenart = nullptr;
    output::RadioGroup *RGJahresauswahl = nullptr;
    output::RadioGroup *RGDatenauswahl = nullptr;
    QGroupBox *GBEinstellungen = nullptr;
    QComboBox *CBFormat = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QCheckBox *CBVorschau = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BBPrint = nullptr;
    QPushButton *BBCancel = nullptr;
    QPushButton *BBHelp = nullptr;
    dataset::QueryDataSet *QPrint = nullptr;

signals:
    void helpTopicRequested(int topic);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createSettingsBox();
    void FormCreate();
    void takeChoices();

    AppState &m_state;
    platform::Prompts &m_prompts;
    report::ReportOutput &m_output;
    const calendar::Clock &m_clock;
};
