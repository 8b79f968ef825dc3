#pragma once

#include <QObject>

class QCheckBox;
class TStartParF;

#include <functional>

class MainMenu;
class QWidget;
class TrayController;
struct AppServices;
struct AppState;
namespace addresses {
class DataPage;
}
namespace overview {
class OverviewPage;
}

// The commands of the menu "&Optionen": the colour dialog, the look-ahead period and the
// settings dialog, and the label colours the window applies whenever it is shown.
// Everything passed must outlive this object.
class OptionsCommands : public QObject {
    Q_OBJECT

public:
    struct Window {
        QWidget *widget = nullptr;
        overview::OverviewPage *overview = nullptr;
        addresses::DataPage *dataPage = nullptr;
        TrayController *tray = nullptr;
        // Makes the overview page the active page.
        std::function<void()> showOverviewPage;
        // Switches the hints of the window's buttons (SetShowHints).
        std::function<void(bool)> setShowHints;
        // The start at login ("Beim Anmelden starten"): read from and written to the file system;
        // empty: the settings dialog offers no box for it.
        std::function<bool()> autostartEnabled;
        std::function<void(bool)> setAutostart;
    };

    OptionsCommands(Window window, MainMenu &menu, AppState &state, const AppServices &services);

    // The colour dialog; after OK the colours reach the labels, the grids and the focused field.
    void miOberflaecheClick();
    // The look-ahead dialog; after OK the today and look-ahead searches run with the new period.
    void miVorausschauClick();
    // The settings dialog; after OK the hints and the close timer follow at once.
    void miProgrammparameterClick();
    // The label colours of the colour scheme (a failure has been shown).
    void ApplyLabelColors();

private:
    QCheckBox *addAutostartBox(TStartParF &dialog) const;
    void colourGrids();

    Window m_window;
    AppState &m_state;
    const AppServices &m_services;
};
