#pragma once

#include <QList>
#include <QString>

#include <utility>

class QAction;
class QWidget;
struct AppState;
namespace dataset {
class DBNavigator;
}
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

// The main window's menu bar MainMenu1, its tool bar ToolBar1 and the notification-area menu
// PopupMenuHide, with every item's object name, caption, shortcut, hint and help context.
// The items are created as children of the window passed to the constructor, which owns them;
// this object only keeps the pointers and must not outlive the window. Wiring the items to
// their handlers is the window's business.
class MainMenu {
public:
    explicit MainMenu(QMainWindow &window);

    // Disables the commands whose handlers are not part of this program yet; call once.
    void disableMissingCommands();

    // The buttons whose hints follow the hint setting.
    [[nodiscard]] QList<QToolButton *> hintButtons() const;

    // Enables a command unless it is one of the missing ones, which stay disabled.
    void setCommandEnabled(QAction *action, bool enabled);

    // States when a menu opens (dataPage: the data page is the active page; editing: the
    // data set of the data page is in edit or insert mode).
    // "&Datei": e-mail as the tool button, search run and printing while not editing.
    void updateFileMenu(bool editing);
    // "&Optionen": look-ahead while not editing, the check marks of the hint setting.
    void updateOptionsMenu(bool editing, bool showHints);
    // "O&rganisation": backup and restore while not editing; the sort items on the data page
    // only, the directions not in input order; check marks by the sort state.
    void updateOrganisationMenu(bool dataPage, bool editing, const AppState &state);
    // "Daten&satz": each item as its navigator button on the data page, all off elsewhere.
    void updateRecordMenu(bool dataPage, const dataset::DBNavigator &navigator);
    // "&Bearbeiten": by the focused control (a bound edit of the data page, the search value
    // edit, or anything else) and whether the clipboard holds text.
    void updateEditMenu(QWidget *focused, QWidget *searchValueEdit, bool clipboardHasText);
    // Enables every item of the record and edit menus again (their handlers check the state
    // themselves), so that their keys work while the menus are closed.
    void enableRecordAndEditItems();
    // The thirteen sort items with the sort column each stands for.
    [[nodiscard]] QList<std::pair<QAction *, QString>> sortItems() const;
    // The record items with their navigator button, in menu order.
    [[nodiscard]] QList<QAction *> recordItems() const;

    QMenuBar *MainMenu1 = nullptr;

    QMenu *mmiDatei1 = nullptr;
    QAction *miEMailsenden1 = nullptr;
    QAction *miSuchlaufstarten1 = nullptr;
    QAction *miDruckenGL = nullptr;
    QAction *miAusblenden1 = nullptr;
    QAction *miBeenden1 = nullptr;

    QMenu *mmiBearbeiten1 = nullptr;
    QAction *miUndo = nullptr;
    QAction *miCut = nullptr;
    QAction *miCopy = nullptr;
    QAction *miPaste = nullptr;
    QAction *miClear = nullptr;
    QAction *miAllesmarkieren1 = nullptr;
    // Hidden items: reachable only by their keys F2 and F3.
    QAction *miGeburtstagsuebersicht = nullptr;
    QAction *miDatenverwaltung = nullptr;

    QMenu *mmiDatensatz1 = nullptr;
    QAction *miFirst = nullptr;
    QAction *miPrior = nullptr;
    QAction *miNext = nullptr;
    QAction *miLast = nullptr;
    QAction *miInsert = nullptr;
    QAction *miEdit = nullptr;
    QAction *miPost = nullptr;
    QAction *miDelete = nullptr;
    QAction *miCancel = nullptr;

    QMenu *mmiOrganisation1 = nullptr;
    QMenu *miSortierreihenfolge1 = nullptr;
    QAction *miEingabereihenfolge1 = nullptr;
    QAction *miAlter1 = nullptr;
    QAction *miEMail1 = nullptr;
    QAction *miFax1 = nullptr;
    QAction *miGeburtstag1 = nullptr;
    QAction *miJahresbezogen1 = nullptr;
    QAction *miLand1 = nullptr;
    QAction *miMobil1 = nullptr;
    QAction *miNachname1 = nullptr;
    QAction *miOrt1 = nullptr;
    QAction *miPLZ1 = nullptr;
    QAction *miStrasse1 = nullptr;
    QAction *miTelefon1 = nullptr;
    QAction *miVorname1 = nullptr;
    QAction *miAufsteigend1 = nullptr;
    QAction *miAbsteigend1 = nullptr;
    QAction *miBackup = nullptr;
    QAction *miRestore = nullptr;
    QAction *Datenbankverwalten1 = nullptr;

    QMenu *mmiExtras1 = nullptr;
    QAction *miExport1 = nullptr;
    QAction *miImport1 = nullptr;
    QAction *miImportUndo = nullptr;
    QAction *miVCardExport = nullptr;
    QAction *miKalender = nullptr; // checkable: a calendar file is kept up to date

    QMenu *mmiOptionen = nullptr;
    QAction *miOberflaeche = nullptr;
    QAction *miVorausschau = nullptr;
    QMenu *miKurzhinweise = nullptr; // hidden
    QAction *miAnzeigen = nullptr;
    QAction *miNichtanzeigen = nullptr;
    QAction *miProgrammparameter = nullptr;

    QMenu *mmiHilfe1 = nullptr;
    QAction *miInhalt1 = nullptr;
    QAction *Hilfeindex1 = nullptr;
    QAction *miInfo2 = nullptr;

    QToolBar *ToolBar1 = nullptr;
    QToolButton *TBEMail = nullptr;
    QToolButton *TBVoraus = nullptr;
    QToolButton *TBPA = nullptr; // hidden
    QToolButton *TBHelp = nullptr;
    QToolButton *TBAusblenden = nullptr;
    QToolButton *TBClose = nullptr;

    QMenu *PopupMenuHide = nullptr;
    QAction *pmiAnzeigen = nullptr;
    QAction *pmiBeenden = nullptr;

private:
    void createFileMenu();
    void createEditMenu();
    void createRecordMenu();
    void createOrganisationMenu();
    void createSortMenu();
    void createExtrasMenu();
    void createOptionsMenu();
    void createHelpMenu();
    void createToolBar();
    void createTrayMenu();

    QMainWindow &m_window;
    QList<QAction *> m_missing;
};
