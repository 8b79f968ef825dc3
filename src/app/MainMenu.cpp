/*
 * Builds the menu bar, tool bar and notification area menu of the main window and works out which
 * items are enabled or ticked. The constructor creates everything once, with the two helpers
 * addItem() and addButton() giving actions and buttons their names and hints. The commands
 * themselves are connected elsewhere, through the action members and the lists sortItems() and
 * recordItems(). The update methods are meant to run just before a menu opens, with the state
 * passed in as arguments. Enabling goes through setCommandEnabled(), which keeps the actions in
 * m_missing disabled.
 */
#include "app/MainMenu.h"

#include "dataset/DBEdit.h"
#include "dataset/DBNavigator.h"
#include "state/AppState.h"
#include "state/Hints.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Describes one menu item, filled in by position. Callers write {} to skip the shortcut when a
// later value follows; a help context of 0 and an empty hint mean that none is set.
struct ItemSpec {
    const char *name;
    QString caption;
    QKeySequence shortcut = {};
    int helpContext = 0;
    QString hint = {};
};

QAction *addItem(QMenu *menu, const ItemSpec &item)
{
    auto *action = menu->addAction(item.caption);
    action->setObjectName(QString::fromLatin1(item.name));
    action->setShortcut(item.shortcut);
    // Items without a number get no help context at all, rather than the number 0.
    if (item.helpContext > 0)
        setHelpContext(action, item.helpContext);
    if (!item.hint.isEmpty())
        setHint(action, item.hint);
    return action;
}

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &title)
{
    auto *menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The bar owns the button. addWidget() also makes an action for it, and it is this action that
// decides whether the button shows; see createToolBar().
QToolButton *addButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint = {})
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // A fixed size keeps the text buttons equally wide, whatever the length of their captions.
    button->setFixedSize(88, 36);
    if (!hint.isEmpty())
        setHint(button, hint);
    bar->addWidget(button);
    return button;
}

} // namespace

// The menus stand in the bar in the order of these calls. The menu bar has to exist first because
// addMenu() hangs the menus on it.
MainMenu::MainMenu(QMainWindow &window) : m_window(window)
{
    MainMenu1 = new QMenuBar(&window);
    MainMenu1->setObjectName(u"MainMenu1"_s);
    window.setMenuBar(MainMenu1);
    createFileMenu();
    createEditMenu();
    createRecordMenu();
    createOrganisationMenu();
    createExtrasMenu();
    createOptionsMenu();
    createHelpMenu();
    createToolBar();
    createTrayMenu();
}

void MainMenu::createFileMenu()
{
    mmiDatei1 = addMenu(MainMenu1, "mmiDatei1", u"&Datei"_s);
    // Read by position: object name, caption, no shortcut, help context 108. A fifth value, as for
    // miDruckenGL, is the hint.
    miEMailsenden1 = addItem(mmiDatei1, {"miEMailsenden1", u"&E-Mail senden..."_s, {}, 108});
    miSuchlaufstarten1 = addItem(mmiDatei1, {"miSuchlaufstarten1", u"&Suchlauf neu starten"_s, {}, 132});
    mmiDatei1->addSeparator();
    miDruckenGL = addItem(mmiDatei1, {"miDruckenGL", u"&Drucken"_s, {}, 152, u"Drucktool starten"_s});
    mmiDatei1->addSeparator();
    miAusblenden1 = addItem(mmiDatei1, {"miAusblenden1", u"&Ausblenden"_s, {}, 128});
    miBeenden1 = addItem(mmiDatei1, {"miBeenden1", u"&Beenden"_s, {}, 111});
}

void MainMenu::createEditMenu()
{
    mmiBearbeiten1 = addMenu(MainMenu1, "mmiBearbeiten1", u"&Bearbeiten"_s);
    miUndo = addItem(mmiBearbeiten1, {"miUndo", u"&Rückgängig"_s, Qt::CTRL | Qt::Key_Z, 141});
    mmiBearbeiten1->addSeparator();
    miCut = addItem(mmiBearbeiten1, {"miCut", u"&Ausschneiden"_s, Qt::CTRL | Qt::Key_X, 142});
    miCopy = addItem(mmiBearbeiten1, {"miCopy", u"&Kopieren"_s, Qt::CTRL | Qt::Key_C, 143});
    miPaste = addItem(mmiBearbeiten1, {"miPaste", u"&Einfügen"_s, Qt::CTRL | Qt::Key_V, 144});
    miClear = addItem(mmiBearbeiten1, {"miClear", u"&Löschen"_s, Qt::CTRL | Qt::Key_Delete, 145});
    mmiBearbeiten1->addSeparator();
    miAllesmarkieren1 =
        addItem(mmiBearbeiten1, {"miAllesmarkieren1", u"Alles &markieren"_s, Qt::CTRL | Qt::Key_A, 146});

    // A hidden menu item keeps its key: the two page keys belong to the window, not to the
    // visible menu, because Qt switches off the shortcut of an invisible action.
    const auto hiddenItem = [this](const char *name, const QString &caption, Qt::Key key) {
        auto *action = new QAction(caption, mmiBearbeiten1);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // The edit menu is just the parent that deletes the action. The action is not inserted
        // there, so it does not show, and adding it to the window is what makes its key work.
        m_window.addAction(action);
        return action;
    };
    miGeburtstagsuebersicht = hiddenItem("miGeburtstagsuebersicht", u"Geburtstagsübersicht"_s, Qt::Key_F2);
    miDatenverwaltung = hiddenItem("miDatenverwaltung", u"Datenverwaltung"_s, Qt::Key_F3);
}

void MainMenu::createRecordMenu()
{
    // The items are created in the order in which recordItems() lists them, and they share one
    // help context.
    mmiDatensatz1 = addMenu(MainMenu1, "mmiDatensatz1", u"Daten&satz"_s);
    miFirst = addItem(mmiDatensatz1, {"miFirst", u"&Erster Datensatz"_s, Qt::CTRL | Qt::Key_F5, 140});
    miPrior = addItem(mmiDatensatz1, {"miPrior", u"&Vorheriger Datensatz"_s, Qt::CTRL | Qt::Key_F6, 140});
    miNext = addItem(mmiDatensatz1, {"miNext", u"&Nächster Datensatz"_s, Qt::CTRL | Qt::Key_F7, 140});
    miLast = addItem(mmiDatensatz1, {"miLast", u"&Letzter Datensatz"_s, Qt::CTRL | Qt::Key_F8, 140});
    mmiDatensatz1->addSeparator();
    miInsert = addItem(mmiDatensatz1, {"miInsert", u"Datensatz &hinzufügen"_s, Qt::ALT | Qt::Key_N, 140});
    miEdit = addItem(mmiDatensatz1, {"miEdit", u"Datensatz &bearbeiten"_s, Qt::ALT | Qt::Key_B, 140});
    miPost = addItem(mmiDatensatz1, {"miPost", u"Datensatz &speichern"_s, Qt::ALT | Qt::Key_S, 140});
    miDelete = addItem(mmiDatensatz1, {"miDelete", u"Datensatz &löschen"_s, Qt::ALT | Qt::Key_L, 140});
    miCancel =
        addItem(mmiDatensatz1, {"miCancel", u"Datensatzbearbeitung &abbrechen"_s, Qt::ALT | Qt::Key_A, 140});
}

void MainMenu::createOrganisationMenu()
{
    mmiOrganisation1 = addMenu(MainMenu1, "mmiOrganisation1", u"O&rganisation"_s);
    // The sort menu hangs under mmiOrganisation1, so it can be built only after that menu exists.
    createSortMenu();
    mmiOrganisation1->addSeparator();
    miBackup = addItem(mmiOrganisation1, {"miBackup", u"Datenbank-&Backup..."_s, {}, 137});
    miRestore = addItem(mmiOrganisation1, {"miRestore", u"Datenbank-&Restore..."_s, {}, 138});
    mmiOrganisation1->addSeparator();
    Datenbankverwalten1 =
        addItem(mmiOrganisation1, {"Datenbankverwalten1", u"Datenbank verwalten..."_s, {}, 175});
}

void MainMenu::createSortMenu()
{
    miSortierreihenfolge1 = mmiOrganisation1->addMenu(u"&Sortierreihenfolge"_s);
    miSortierreihenfolge1->setObjectName(u"miSortierreihenfolge1"_s);
    // A submenu is both a menu of its own and an entry in its parent, so the help context is set
    // on both objects.
    setHelpContext(miSortierreihenfolge1, 151);
    setHelpContext(miSortierreihenfolge1->menuAction(), 151);
    QMenu *m = miSortierreihenfolge1;
    // This item and the direction items below are not columns and therefore missing from
    // sortItems(). The sort items become checkable in updateOrganisationMenu().
    miEingabereihenfolge1 = addItem(m, {"miEingabereihenfolge1", u"In Eingabereihenfolge"_s});
    m->addSeparator();
    miAlter1 = addItem(m, {"miAlter1", u"Nach &Alter"_s});
    miEMail1 = addItem(m, {"miEMail1", u"Nach &E-Mail"_s, {}, 151});
    miFax1 = addItem(m, {"miFax1", u"Nach &Fax"_s});
    miGeburtstag1 = addItem(m, {"miGeburtstag1", u"Nach &Geburtstag"_s, {}, 151});
    miJahresbezogen1 = addItem(m, {"miJahresbezogen1", u"Nach G&eburtstag - jahresbezogen"_s, {}, 151});
    miLand1 = addItem(m, {"miLand1", u"Nach &Land"_s, {}, 151});
    miMobil1 = addItem(m, {"miMobil1", u"Nach &Mobiltelefonnummer"_s});
    miNachname1 = addItem(m, {"miNachname1", u"Nach &Nachname"_s, {}, 151});
    miOrt1 = addItem(m, {"miOrt1", u"Nach &Ort"_s, {}, 151});
    miPLZ1 = addItem(m, {"miPLZ1", u"Nach &PLZ"_s, {}, 151});
    miStrasse1 = addItem(m, {"miStrasse1", u"Nach &Strasse"_s, {}, 151});
    miTelefon1 = addItem(m, {"miTelefon1", u"Nach &Telefon"_s, {}, 151});
    miVorname1 = addItem(m, {"miVorname1", u"Nach &Vornamen"_s, {}, 151});
    m->addSeparator();
    miAufsteigend1 = addItem(m, {"miAufsteigend1", u"A&ufsteigend sortieren"_s});
    miAbsteigend1 = addItem(m, {"miAbsteigend1", u"A&bsteigend sortieren"_s});
}

void MainMenu::createExtrasMenu()
{
    mmiExtras1 = addMenu(MainMenu1, "mmiExtras1", u"&Extras"_s);
    miExport1 = addItem(mmiExtras1, {"miExport1", u"Adressen-&Export..."_s, {}, 154});
    miImport1 = addItem(mmiExtras1, {"miImport1", u"Adressen-&Import..."_s, {}, 190});
    miImportUndo = addItem(mmiExtras1, {"miImportUndo", u"Letzten Import &rückgängig machen"_s, {}, 191});
    miVCardExport = addItem(mmiExtras1, {"miVCardExport", u"Adressen als &vCard exportieren..."_s, {}, 192});
    mmiExtras1->addSeparator();
    miKalender =
        addItem(mmiExtras1, {"miKalender", u"&Geburtstagskalender (.ics) aktuell halten..."_s, {}, 193});
    // As a checkable item it is flipped by Qt on a click, so the handler has to set the mark to
    // what really applies, for instance after a cancelled file choice.
    miKalender->setCheckable(true);
}

void MainMenu::createOptionsMenu()
{
    mmiOptionen = addMenu(MainMenu1, "mmiOptionen", u"&Optionen"_s);
    miOberflaeche = addItem(
        mmiOptionen, {"miOberflaeche", u"&Benutzeroberfläche..."_s, {}, 125, u"Anpassen der Oberfläche"_s});
    miVorausschau = addItem(mmiOptionen, {"miVorausschau",
                                          u"&Vorausschauzeitraum..."_s,
                                          {},
                                          127,
                                          u"Zeitraum für die Mehrtage-Vorausschau bestimmen"_s});
    miKurzhinweise = mmiOptionen->addMenu(u"&Kurzhinweise"_s);
    miKurzhinweise->setObjectName(u"miKurzhinweise"_s);
    // The submenu is hidden through its action, yet its two items are still created because
    // updateOptionsMenu() sets their marks.
    miKurzhinweise->menuAction()->setVisible(false);
    miAnzeigen = addItem(miKurzhinweise, {"miAnzeigen", u"&Anzeigen"_s});
    miNichtanzeigen = addItem(miKurzhinweise, {"miNichtanzeigen", u"&Nicht anzeigen"_s});
    // The two items are not in an exclusive group; updateOptionsMenu() gives them opposite marks
    // when the menu opens.
    miAnzeigen->setCheckable(true);
    miNichtanzeigen->setCheckable(true);
    mmiOptionen->addSeparator();
    miProgrammparameter = addItem(mmiOptionen, {"miProgrammparameter",
                                                u"&Einstellungen..."_s,
                                                {},
                                                130,
                                                u"Setzen der Parameter zum Starten und Beenden"_s});
}

void MainMenu::createHelpMenu()
{
    mmiHilfe1 = addMenu(MainMenu1, "mmiHilfe1", u"?"_s);
    miInhalt1 = addItem(mmiHilfe1, {"miInhalt1", u"Hilfein&halt"_s, Qt::Key_F1, 109});
    Hilfeindex1 = addItem(mmiHilfe1, {"Hilfeindex1", u"&Hilfeindex"_s, Qt::CTRL | Qt::Key_F1, 112});
    mmiHilfe1->addSeparator();
    // The 0 means no help context and is there just to reach the hint, the fifth value.
    miInfo2 = addItem(mmiHilfe1, {"miInfo2", u"&Info..."_s, {}, 0, u"Über Termello..."_s});
}

void MainMenu::createToolBar()
{
    ToolBar1 = new QToolBar(&m_window);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    m_window.addToolBar(Qt::TopToolBarArea, ToolBar1);
    TBEMail = addButton(ToolBar1, "TBEMail", u"E-Mail senden ..."_s);
    TBVoraus = addButton(ToolBar1, "TBVoraus", u"Vorausschau"_s, u"Vorausschauzeitraum bestimmen"_s);
    // Taken before the print button is added, so it is the index its action will get: with two
    // buttons in the bar it is 2. A button put in ahead of this line moves the index along.
    const int printIndex = int(ToolBar1->actions().size());
    TBPA = addButton(ToolBar1, "TBPA", u"Drucken"_s);
    // In a QToolBar the visibility of a widget follows its action; hiding the button itself would
    // not do. The button still exists, so hintButtons() can list it.
    ToolBar1->actions().at(printIndex)->setVisible(false);
    ToolBar1->addSeparator();
    TBHelp = addButton(ToolBar1, "TBHelp", u"Hilfe"_s, u"Starten des Hilfedialogs"_s);
    TBAusblenden = addButton(ToolBar1, "TBAusblenden", u"Ausblenden"_s, u"Formular ausblenden"_s);
    ToolBar1->addSeparator();
    TBClose = addButton(ToolBar1, "TBClose", u"Beenden"_s);
}

void MainMenu::createTrayMenu()
{
    // Not part of the menu bar: a free popup menu that the window owns.
    PopupMenuHide = new QMenu(&m_window);
    PopupMenuHide->setObjectName(u"PopupMenuHide"_s);
    pmiAnzeigen = addItem(PopupMenuHide, {"pmiAnzeigen", u" Termello Rix  &anzeigen"_s});
    PopupMenuHide->addSeparator();
    pmiBeenden = addItem(PopupMenuHide, {"pmiBeenden", u"Termello Rix  &beenden"_s});
}

QList<QToolButton *> MainMenu::hintButtons() const
{
    return {TBEMail, TBPA, TBVoraus, TBHelp, TBClose, TBAusblenden};
}

void MainMenu::disableMissingCommands()
{
    // Every command has its handler now.
    m_missing.clear();
}

void MainMenu::setCommandEnabled(QAction *action, bool enabled)
{
    // m_missing acts as a veto: an action in it stays disabled whatever the caller asks for. Once
    // disableMissingCommands() has emptied it, the argument alone decides.
    action->setEnabled(enabled && !m_missing.contains(action));
}

void MainMenu::updateFileMenu(bool editing)
{
    // Follows the tool bar button, so whoever enables or disables TBEMail sets the state of this
    // item as well.
    setCommandEnabled(miEMailsenden1, TBEMail->isEnabled());
    setCommandEnabled(miSuchlaufstarten1, !editing);
    setCommandEnabled(miDruckenGL, !editing);
}

void MainMenu::updateOptionsMenu(bool editing, bool showHints)
{
    setCommandEnabled(miVorausschau, !editing);
    // Exactly one of the two is ticked, whatever the click on a checkable item had left behind.
    miAnzeigen->setChecked(showHints);
    miNichtanzeigen->setChecked(!showHints);
}

QList<std::pair<QAction *, QString>> MainMenu::sortItems() const
{
    // The names do double duty: they are passed to the sort command on a click and compared with
    // state.gSortierung.Column for the tick. A name that differs from the stored column would
    // still sort but stay without a mark.
    return {{miNachname1, u"Nachname"_s},
            {miVorname1, u"Vorname"_s},
            {miGeburtstag1, u"Geburtstag"_s},
            {miJahresbezogen1, u"GBSi"_s},
            {miLand1, u"Land"_s},
            {miPLZ1, u"PLZ"_s},
            {miOrt1, u"Ort"_s},
            {miStrasse1, u"Strasse"_s},
            {miTelefon1, u"PTel"_s},
            {miEMail1, u"Email"_s},
            {miMobil1, u"Mobil"_s},
            {miFax1, u"PFax"_s},
            {miAlter1, u"Alter"_s}};
}

void MainMenu::updateOrganisationMenu(bool dataPage, bool editing, const AppState &state)
{
    setCommandEnabled(miBackup, !editing);
    setCommandEnabled(miRestore, !editing);
    const bool inputOrder = state.gInputOrder;
    for (const auto &[item, column] : sortItems()) {
        setCommandEnabled(item, dataPage);
        item->setCheckable(true);
        // Compared without regard to case, so a stored column "ort" ticks miOrt1. In input order
        // no column is ticked, even though gSortierung may still name one.
        item->setChecked(!inputOrder && column.compare(state.gSortierung.Column, Qt::CaseInsensitive) == 0);
    }
    setCommandEnabled(miEingabereihenfolge1, dataPage);
    // A direction belongs to a sort by column, so both items are greyed in input order.
    setCommandEnabled(miAufsteigend1, dataPage && !inputOrder);
    setCommandEnabled(miAbsteigend1, dataPage && !inputOrder);
    for (QAction *item : {miEingabereihenfolge1, miAufsteigend1, miAbsteigend1})
        item->setCheckable(true);
    // The marks are worked out afresh at every opening, which overrides the flip Qt makes on a
    // click. In input order just this one is ticked; otherwise one column and one direction carry
    // the mark.
    miEingabereihenfolge1->setChecked(inputOrder);
    miAufsteigend1->setChecked(!inputOrder && state.gSortierung.Ascending);
    miAbsteigend1->setChecked(!inputOrder && !state.gSortierung.Ascending);
}

QList<QAction *> MainMenu::recordItems() const
{
    // The order is a contract: updateRecordMenu() and DataPageCommands::recordItem() match these
    // actions by position with their own tables of buttons.
    return {miFirst, miPrior, miNext, miLast, miInsert, miEdit, miPost, miDelete, miCancel};
}

void MainMenu::updateRecordMenu(bool dataPage, const dataset::DBNavigator &navigator)
{
    using B = dataset::DBNavigator::Button;
    // One button for each entry of recordItems(), in the same order. The loop below runs over the
    // items, so a table shorter than that list would be read past its end.
    static constexpr B buttons[] = {B::First, B::Prior, B::Next,   B::Last,  B::Insert,
                                    B::Edit,  B::Post,  B::Delete, B::Cancel};
    const QList<QAction *> items = recordItems();
    // The navigator decides for each button, but away from the data page the items are greyed
    // whatever it says.
    for (int i = 0; i < items.size(); ++i)
        setCommandEnabled(items[i], dataPage && navigator.isButtonEnabled(buttons[i]));
}

void MainMenu::updateEditMenu(QWidget *focused, QWidget *searchValueEdit, bool clipboardHasText)
{
    const QList<QAction *> items{miUndo, miClear, miCut, miCopy, miPaste, miAllesmarkieren1};
    // Everything starts out disabled, so an early return below leaves no state from an earlier
    // opening behind.
    for (QAction *item : items)
        item->setEnabled(false);
    auto *bound = qobject_cast<dataset::DBEdit *>(focused);
    // Two kinds of control qualify: a data-bound edit, or the search field when it has the focus.
    // The test of focused keeps two null pointers from counting as a match. With any other focus
    // the items stay greyed.
    auto *edit = bound
                     ? static_cast<QLineEdit *>(bound)
                     : (focused && focused == searchValueEdit ? qobject_cast<QLineEdit *>(focused) : nullptr);
    if (!edit)
        return;
    setCommandEnabled(miPaste, clipboardHasText);
    // isModified() is not virtual in QLineEdit, so a bound edit has to be asked through its own
    // type and not through the base pointer.
    setCommandEnabled(miUndo, bound ? bound->isModified() : edit->isModified());
    const bool selected = edit->hasSelectedText();
    setCommandEnabled(miClear, selected);
    setCommandEnabled(miCopy, selected);
    // From a read-only bound edit the selection can be copied but not cut.
    setCommandEnabled(miCut, selected && !(bound && edit->isReadOnly()));
    // Offered when there is text and nothing is selected yet; even a partly selected text greys
    // it.
    setCommandEnabled(miAllesmarkieren1, !edit->text().isEmpty() && !selected);
}

// Undoes the greying once a menu has closed, since a disabled action would also swallow its
// shortcut. The states are therefore valid only while the menu is open, and a handler has to check
// the page, focus or read-only state itself.
void MainMenu::enableRecordAndEditItems()
{
    for (QAction *item : recordItems())
        setCommandEnabled(item, true);
    for (QAction *item : {miUndo, miClear, miCut, miCopy, miPaste, miAllesmarkieren1})
        setCommandEnabled(item, true);
}
