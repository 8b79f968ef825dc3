#pragma once

#include <QObject>

#include <functional>
#include <memory>

class MainMenu;
class QWidget;
class TKXPrintF;
struct AppServices;
struct AppState;
namespace addresses {
class AddressData;
}
namespace dataset {
class Session;
}
namespace report {
class ReportOutput;
}

// The commands "&Drucken" (the list printing dialog, created once here and kept) and
// "Adressen-&Export..." of the main window. showDataPage makes the data page the active page.
// Everything passed must outlive this object.
class PrintExportCommands : public QObject {
    Q_OBJECT

public:
    PrintExportCommands(QWidget &window, MainMenu &menu, AppState &state, dataset::Session &session,
                        addresses::AddressData &data, const AppServices &services,
                        std::function<void()> showDataPage);
    ~PrintExportCommands() override;

    // Centres the list printing dialog over the window and shows it modally.
    void miDruckenGLClick();
    // Runs the address export of what the data page shows.
    void miExport1Click();

    [[nodiscard]] TKXPrintF *printDialog() const { return KXPrintF; }

    // Where the help of the two dialogs goes (button and F1).
    void setShowHelpTopic(std::function<void(int)> showHelpTopic);

private:
    QWidget &m_window;
    AppState &m_state;
    addresses::AddressData &m_data;
    const AppServices &m_services;
    std::function<void()> m_showDataPage;
    std::function<void(int)> m_showHelpTopic;
    std::unique_ptr<report::ReportOutput> m_ownOutput;
    TKXPrintF *KXPrintF = nullptr;
};
