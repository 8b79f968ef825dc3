#pragma once

#include <QList>

class QAction;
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
};
