#pragma once

#include <QObject>

#include <functional>

class MainMenu;
class QWidget;
struct AppServices;
struct AppState;
namespace addresses {
class AddressData;
}

// The address exchange commands of the menu "&Extras": the import of a vCard or CSV file (column
// mapping, preview, one atomic write), the undo of the last import, the vCard export of the
// addresses the data page shows, and the birthday calendar file (.ics) that is written anew after
// every change of the addresses while the setting state.gKalenderDatei names it. Everything passed
// must outlive this object.
class ExchangeCommands : public QObject {
    Q_OBJECT

public:
    ExchangeCommands(QWidget &window, MainMenu &menu, AppState &state, addresses::AddressData &data,
                     const AppServices &services, std::function<void()> showDataPage);

    void miImport1Click();
    void miImportUndoClick();
    void miVCardExportClick();
    // Asks for the calendar file and keeps it up to date; when one is kept, stops keeping it.
    void miKalenderClick();
    // Writes the calendar file anew when the setting names one (after every change of the addresses).
    void updateCalendar();

private:
    // Runs dialog (through the services' runner when tests set one); F1 in it opens helpTopic.
    [[nodiscard]] bool runDialog(class QDialog &dialog, int helpTopic) const;
    void afterTableChange();
    void showError(const QString &text) const;
    void showInfo(const QString &text) const;

    QWidget &m_window;
    MainMenu &m_menu;
    AppState &m_state;
    addresses::AddressData &m_data;
    const AppServices &m_services;
    std::function<void()> m_showDataPage;
};
