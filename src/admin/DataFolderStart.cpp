/*
 * Makes sure at program start that gDBPath names a data folder, and returns false when the program
 * must end. The system version selects the route: older systems try a folder beside the program
 * first, newer ones ask the user at once. A path that is already set skips the question on both
 * routes. The question runs through state.gDBSetup: showDialog presets the record, the dialog
 * fills it, and makeChosenFolder turns the chosen entry into an existing folder.
 */
#include "admin/DataFolderStart.h"

#include "admin/DBSetupForm.h"
#include "admin/FolderNotWritable.h"
#include "admin/FolderTools.h"
#include "calendar/ExtrWork.h"
#include "platform/Prompts.h"
#include "platform/SpecialFolders.h"
#include "state/AppServices.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

// The last major version of the older systems, whose data folder sits beside the program.
constexpr int LastOldMajorVersion = 5;

QString programFolder(const AppState &state)
{
    // A stored path is returned as it stands. applicationDirPath() has no trailing separator, so
    // the fallback adds one.
    if (!state.gTMRIXPath.isEmpty())
        return state.gTMRIXPath;
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

void showDialog(TDBSetup &setup, const DataFolderUi &ui, const QString &text)
{
    // The preset counts as a refusal: unless OK is pressed, the record still says cancelled. It is
    // written anew each time, so an earlier answer cannot carry over.
    setup.Text = text;
    setup.Choice = 2;
    setup.Accepted = false;
    setup.Cancelled = true;
    TDBSetupF dialog(setup, ui.dialogParent);
    if (ui.showHelpTopic)
        QObject::connect(&dialog, &TDBSetupF::helpTopicRequested, &dialog, ui.showHelpTopic);
    // A given runDialog takes the place of exec() and is then responsible for showing the dialog.
    if (ui.runDialog)
        ui.runDialog(dialog);
    else
        dialog.exec();
}

// The data folder below the special folder of the dialog's entry, created when missing;
// nothing when the special folder is unknown or the folder cannot be made.
std::optional<QString> makeChosenFolder(const FolderTools &tools, int choice)
{
    QString base;
    bool (FolderTools::*force)(const QString &) const = nullptr;
    switch (choice) {
    case 0:
        base = tools.UserAppDataDir();
        force = &FolderTools::ForceUserAppDataDir;
        break;
    case 1:
        base = tools.PersonalDir();
        force = &FolderTools::ForcePersonalDir;
        break;
    // A choice other than 0 or 1, such as the preset 2, creates nothing.
    default:
        return std::nullopt;
    }
    // Tested before the path is joined, so that no folder is made from an unknown base.
    if (!FolderTools::isKnownBase(base))
        return std::nullopt;
    const QString subPath = platform::databaseSubPath();
    const QString folder = ExtrWork::CleanPath(base + QDir::separator() + subPath);
    // An existing folder is enough; the Force method picked above runs only when it is missing.
    if (QFileInfo(folder).isDir() || (tools.*force)(subPath))
        return folder;
    return std::nullopt;
}

// Asks for the special folder and makes the data folder there. False when the program must end.
bool askForDataFolder(AppState &state, const AppServices &services, const DataFolderUi &ui,
                      const QString &text)
{
    Q_ASSERT(services.specialFolders && services.prompts);
    showDialog(state.gDBSetup, ui, text);
    // Both flags must agree, and only the OK handler sets them so.
    if (state.gDBSetup.Cancelled || !state.gDBSetup.Accepted)
        return false;
    const std::optional<QString> folder =
        makeChosenFolder(FolderTools(*services.specialFolders), state.gDBSetup.Choice);
    // On failure the user is told and gDBPath stays empty, because it is assigned only once the
    // folder exists.
    if (!folder) {
        services.prompts->message(
            {platform::PromptKind::Information, {}, folderFailedMessage(), platform::PromptButtons::Ok, 0});
        return false;
    }
    // The network control file goes with the data.
    state.gNetDir = true;
    state.gDBPath = *folder;
    return true;
}

bool settleOnOlderSystem(AppState &state, const AppServices &services, const DataFolderUi &ui)
{
    if (!state.gDBPath.isEmpty()) {
        // A known folder counts as writable; only its last level is made when missing.
        if (!QFileInfo(state.gDBPath).isDir())
            QDir().mkdir(state.gDBPath);
        return true;
    }
    const QString program = programFolder(state);
    const QString defaultFolder = ExtrWork::CleanPath(program + QDir::separator() + u"Database"_s);
    // The program folder is tested, not the Database folder, because the latter may still have to
    // be created inside it. Without write access the user is asked instead.
    if (FolderNotWritable(program))
        return askForDataFolder(state, services, ui, defaultFolderFailedText(defaultFolder));
    state.gDBPath = defaultFolder;
    if (!QFileInfo(defaultFolder).isDir())
        QDir().mkdir(defaultFolder);
    return true;
}

bool settleOnCurrentSystem(AppState &state, const AppServices &services, const DataFolderUi &ui)
{
    // A stored path is accepted here without looking at the disk.
    if (!state.gDBPath.isEmpty())
        return true;
    return askForDataFolder(state, services, ui, chooseFolderText());
}

} // namespace

bool SettleDataFolder(AppState &state, const AppServices &services, const DataFolderUi &ui)
{
    // Example: major version 5 takes the older route, 6 the current one.
    if (services.windowsVersion.major <= LastOldMajorVersion)
        return settleOnOlderSystem(state, services, ui);
    return settleOnCurrentSystem(state, services, ui);
}

bool SettleDataFolder(AppState &state, const AppServices &services, QWidget *dialogParent)
{
    // Only the parent is set, so the dialog runs with the defaults of DataFolderUi for everything
    // else.
    DataFolderUi ui;
    ui.dialogParent = dialogParent;
    return SettleDataFolder(state, services, ui);
}

QString defaultFolderFailedText(const QString &defaultFolder)
{
    // Upper case is for display only; the path that gets stored is not changed.
    return u"Termello Rix konnte den Standard-Datenordner "_s + defaultFolder.toUpper() +
           u" nicht erstellen. "_s +
           u"Sie können die Anwendungsdaten wahlweise in Ihrem Persönlichen Ordner, im Ordner für "
           u"\"Eigene Dateien\" "_s +
           u"oder im Ordner für die Anwendungsdaten aller Benutzer erstellen lassen."_s + u"\r\n"_s +
           u"Diese Einstellung kann später wieder geändert werden."_s;
}

QString chooseFolderText()
{
    return u"Wählen Sie den Ordner, indem Termello Rix die Datenbank erstellen soll.Sie können die "
           u"Anwendungsdaten wahlweise in Ihrem persönlichen Ordneroder im Ordner für \"Eigene "
           u"Dateien\" erstellen lassen.\r\nDiese Einstellung kann später wieder geändert werden."_s;
}

QString folderFailedMessage()
{
    return u"Es war nicht leider möglich den Datenordner auf Ihrem Computer einzurichten.\rTermello Rix "
           u"muss sicherheitshalber beendet werden, um Folgefehler zu vermeiden"_s;
}

} // namespace admin
