/*
 * Connects the print and export commands to their dialogs. The print dialog is built once in the
 * constructor and reused for each call, while an exporter is built afresh for each export and gets
 * its hooks before it runs. Hooks in AppServices can take the place of the modal print dialog and
 * are passed on to the export.
 */
#include "app/PrintExportCommands.h"

#include "addresses/AddressData.h"
#include "app/MainMenu.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "output/AddressExport.h"
#include "output/KXPrintForm.h"
#include "output/RadioGroup.h"
#include "platform/SpecialFolders.h"
#include "report/ReportOutput.h"
#include "state/AppServices.h"

#include <QCoreApplication>
#include <QToolButton>

PrintExportCommands::PrintExportCommands(QWidget &window, MainMenu &menu, AppState &state,
                                         dataset::Session &session, addresses::AddressData &data,
                                         const AppServices &services, std::function<void()> showDataPage)
    : QObject(&window), m_window(window), m_state(state), m_data(data), m_services(services),
      m_showDataPage(std::move(showDataPage))
{
    report::ReportOutput *output = services.reportOutput;
    if (!output) {
        // Without an output from the services, this object creates and owns one; the dialog only
        // gets a reference to it.
        m_ownOutput = std::make_unique<report::QtReportOutput>(&window);
        output = m_ownOutput.get();
    }
    KXPrintF = new TKXPrintF(state, session, *services.prompts, *output, *services.clock, &window);
    connect(menu.miDruckenGL, &QAction::triggered, this, &PrintExportCommands::miDruckenGLClick);
    connect(menu.TBPA, &QToolButton::clicked, this, &PrintExportCommands::miDruckenGLClick);
    connect(menu.miExport1, &QAction::triggered, this, &PrintExportCommands::miExport1Click);
}

// Defined here because the header only forward-declares ReportOutput, and unique_ptr needs the
// complete type to delete it.
PrintExportCommands::~PrintExportCommands() = default;

void PrintExportCommands::setShowHelpTopic(std::function<void(int)> showHelpTopic)
{
    m_showHelpTopic = std::move(showHelpTopic);
    // Drops the connection of an earlier call; otherwise a second call would make each help
    // request arrive twice.
    disconnect(KXPrintF, &TKXPrintF::helpTopicRequested, this, nullptr);
    connect(KXPrintF, &TKXPrintF::helpTopicRequested, this, [this](int topic) {
        if (m_showHelpTopic)
            m_showHelpTopic(topic);
    });
}

void PrintExportCommands::miDruckenGLClick()
{
    output::centreOver(*KXPrintF, m_window);
    if (m_services.runPrintDialog)
        m_services.runPrintDialog(*KXPrintF);
    else
        KXPrintF->exec();
}

void PrintExportCommands::miExport1Click()
{
    if (m_showDataPage) {
        m_showDataPage();
        // Lets the pending events of the page switch be handled before the export begins.
        QCoreApplication::processEvents();
    }
    output::AddressExport exporter(m_state.gExport, *m_services.prompts, &m_window);
    exporter.runDialog = m_services.runExportDialog;
    exporter.showHelpTopic = m_showHelpTopic;
    const QString documents = m_services.specialFolders ? m_services.specialFolders->personal() : QString();
    exporter.run(*m_data.QMain, *m_data.TMain, documents);
}
