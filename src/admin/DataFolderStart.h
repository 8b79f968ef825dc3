#pragma once

#include <QString>

#include <functional>

struct AppState;
struct AppServices;
class QWidget;
class TDBSetupF;

namespace admin {

// How the start-up shows the data-folder dialog and where its help goes.
struct DataFolderUi {
    // Parent of the dialog; may be null.
    QWidget *dialogParent = nullptr;
    // Opens a help topic; empty: the help key and button do nothing.
    std::function<void(int topic)> showHelpTopic;
    // Runs the dialog until it is closed; empty: the dialog's modal exec(). Tests put a hook
    // here that drives the dialog instead.
    std::function<void(TDBSetupF &dialog)> runDialog;
};

// Settles the data folder at start, after the settings have been read. Works on
// state.gDBPath, state.gNetDir, state.gTMRIXPath (the program folder with trailing separator;
// when empty the executable's folder is used) and state.gDBSetup; takes the system version,
// the special folders and the message boxes from services (specialFolders and prompts must be
// set and outlive the call).
//
// Systems up to major version 5: an empty data folder becomes "Database" below the program
// folder; the dialog appears only when no table can be created in the program folder;
// otherwise a missing data folder is created (one level, failures ignored).
// Major version 6 and later: an empty data folder always brings up the dialog; a known one is
// used as it is, neither checked nor created.
//
// The dialog's OK puts the data folder at "Velcora/Termello/DB" below the chosen special folder
// (created with its parents when missing) and sets gNetDir. Returns false when the program must
// end at once: the dialog was cancelled or closed (state untouched but for gDBSetup), or the
// chosen folder could not be made (after an information message; gDBPath keeps its value).
// Creating the address table is the caller's next step.
[[nodiscard]] bool SettleDataFolder(AppState &state, const AppServices &services, const DataFolderUi &ui);
[[nodiscard]] bool SettleDataFolder(AppState &state, const AppServices &services,
                                    QWidget *dialogParent = nullptr);

// The dialog's explanation when the default folder beside the program cannot be made;
// defaultFolder is shown in upper case.
[[nodiscard]] QString defaultFolderFailedText(const QString &defaultFolder);
// The dialog's explanation on current systems when no data folder is known yet.
[[nodiscard]] QString chooseFolderText();
// The message shown before the program ends because the data folder could not be made.
[[nodiscard]] QString folderFailedMessage();

} // namespace admin
