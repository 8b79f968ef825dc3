/*
 * Starts the real main window on a temporary set-up and checks its layout, menus, toolbar and
 * pages, and what starting and closing do to the address table and the settings file. Each test
 * owns a MainWindowFixture; stored settings, tables and dialog hooks must be prepared before
 * start(), because the window takes them up there. Tests that look at visibility, sizes or closing
 * also call show(). Results on disk are read through a fresh handle, so they do not depend on what
 * the window holds in memory.
 */
#include "admin/DBSetupForm.h"
#include "app/MainWindowFixture.h"
#include "app/TTMFRIX.h"
#include "dataset/Abort.h"
#include "dataset/DBGrid.h"
#include "dataset/TableDataSet.h"
#include "engine/Table.h"
#include "platform/SettingsKey.h"
#include "state/Hints.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the ending then runs once for each of its rows.
class TstMainWindow : public QObject {
    Q_OBJECT

private slots:
    void captionAndPages()
    {
        MainWindowFixture f;
        auto w = f.start();
        QVERIFY(!w->startupCancelled());
        QCOMPARE(w->objectName(), u"TTMFRIX"_s);
        // The blanks belong to the caption: one in front and two before the hyphen. The data
        // folder is appended, so the title tells which data is open.
        QCOMPARE(w->windowTitle(), u" Termello Rix 2.4  - "_s + f.dataFolder());
        QCOMPARE(QGuiApplication::applicationDisplayName(), u" Termello Rix"_s);

        auto *pages = w->findChild<QTabWidget *>(u"PageControl1"_s);
        QVERIFY(pages);
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), u"&Geburtstageübersicht  <F2>"_s);
        QCOMPARE(pages->tabText(1), u"&Datenverwaltung  <F3>"_s);
        QCOMPARE(pages->widget(0)->objectName(), u"TABAusgabe"_s);
        QCOMPARE(pages->widget(1)->objectName(), u"TABEingabe"_s);
        QVERIFY(pages->documentMode());
        w->show();
        // The tabs are measured only once the window is on screen, when the layout has been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(pages->tabBar()->tabRect(0).width(), 200);
        QCOMPARE(pages->tabBar()->tabRect(1).width(), 200);
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<int>("helpContext");
        QTest::addColumn<QString>("hint");
        // An argument left out is checked as well: the row then demands an empty shortcut, a
        // context of 0 or an empty hint.
        const auto row = [](const char *name, const QString &caption, QKeySequence key = {}, int help = 0,
                            const QString &hint = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << caption << key << help << hint;
        };
        row("miEMailsenden1", u"&E-Mail senden..."_s, {}, 108);
        row("miSuchlaufstarten1", u"&Suchlauf neu starten"_s, {}, 132);
        row("miDruckenGL", u"&Drucken"_s, {}, 152, u"Drucktool starten"_s);
        row("miAusblenden1", u"&Ausblenden"_s, {}, 128);
        row("miBeenden1", u"&Beenden"_s, {}, 111);
        row("miUndo", u"&Rückgängig"_s, QKeySequence(u"Ctrl+Z"_s), 141);
        row("miCut", u"&Ausschneiden"_s, QKeySequence(u"Ctrl+X"_s), 142);
        row("miCopy", u"&Kopieren"_s, QKeySequence(u"Ctrl+C"_s), 143);
        row("miPaste", u"&Einfügen"_s, QKeySequence(u"Ctrl+V"_s), 144);
        row("miClear", u"&Löschen"_s, QKeySequence(u"Ctrl+Del"_s), 145);
        row("miAllesmarkieren1", u"Alles &markieren"_s, QKeySequence(u"Ctrl+A"_s), 146);
        row("miGeburtstagsuebersicht", u"Geburtstagsübersicht"_s, QKeySequence(u"F2"_s));
        row("miDatenverwaltung", u"Datenverwaltung"_s, QKeySequence(u"F3"_s));
        row("miFirst", u"&Erster Datensatz"_s, QKeySequence(u"Ctrl+F5"_s), 140);
        row("miPrior", u"&Vorheriger Datensatz"_s, QKeySequence(u"Ctrl+F6"_s), 140);
        row("miNext", u"&Nächster Datensatz"_s, QKeySequence(u"Ctrl+F7"_s), 140);
        row("miLast", u"&Letzter Datensatz"_s, QKeySequence(u"Ctrl+F8"_s), 140);
        row("miInsert", u"Datensatz &hinzufügen"_s, QKeySequence(u"Alt+N"_s), 140);
        row("miEdit", u"Datensatz &bearbeiten"_s, QKeySequence(u"Alt+B"_s), 140);
        row("miPost", u"Datensatz &speichern"_s, QKeySequence(u"Alt+S"_s), 140);
        row("miDelete", u"Datensatz &löschen"_s, QKeySequence(u"Alt+L"_s), 140);
        row("miCancel", u"Datensatzbearbeitung &abbrechen"_s, QKeySequence(u"Alt+A"_s), 140);
        // This item has no context of its own; the 151 is on the sort submenu it belongs to, as
        // menuBar() checks.
        row("miEingabereihenfolge1", u"In Eingabereihenfolge"_s);
        row("miAlter1", u"Nach &Alter"_s);
        row("miEMail1", u"Nach &E-Mail"_s, {}, 151);
        row("miJahresbezogen1", u"Nach G&eburtstag - jahresbezogen"_s, {}, 151);
        row("miMobil1", u"Nach &Mobiltelefonnummer"_s);
        row("miVorname1", u"Nach &Vornamen"_s, {}, 151);
        row("miAufsteigend1", u"A&ufsteigend sortieren"_s);
        row("miAbsteigend1", u"A&bsteigend sortieren"_s);
        row("miBackup", u"Datenbank-&Backup..."_s, {}, 137);
        row("miRestore", u"Datenbank-&Restore..."_s, {}, 138);
        row("Datenbankverwalten1", u"Datenbank verwalten..."_s, {}, 175);
        row("miExport1", u"Adressen-&Export..."_s, {}, 154);
        row("miImport1", u"Adressen-&Import..."_s, {}, 190);
        row("miImportUndo", u"Letzten Import &rückgängig machen"_s, {}, 191);
        row("miVCardExport", u"Adressen als &vCard exportieren..."_s, {}, 192);
        row("miKalender", u"&Geburtstagskalender (.ics) aktuell halten..."_s, {}, 193);
        row("miOberflaeche", u"&Benutzeroberfläche..."_s, {}, 125, u"Anpassen der Oberfläche"_s);
        row("miVorausschau", u"&Vorausschauzeitraum..."_s, {}, 127,
            u"Zeitraum für die Mehrtage-Vorausschau bestimmen"_s);
        row("miAnzeigen", u"&Anzeigen"_s);
        row("miNichtanzeigen", u"&Nicht anzeigen"_s);
        row("miProgrammparameter", u"&Einstellungen..."_s, {}, 130,
            u"Setzen der Parameter zum Starten und Beenden"_s);
        row("miInhalt1", u"Hilfein&halt"_s, QKeySequence(u"F1"_s), 109);
        row("Hilfeindex1", u"&Hilfeindex"_s, QKeySequence(u"Ctrl+F1"_s), 112);
        // Context 0 means none is set on the item itself.
        row("miInfo2", u"&Info..."_s, {}, 0, u"Über Termello..."_s);
        row("pmiAnzeigen", u" Termello Rix  &anzeigen"_s);
        row("pmiBeenden", u"Termello Rix  &beenden"_s);
    }
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(int, helpContext);
        QFETCH(QString, hint);
        // Each row starts a window of its own, so no row can be influenced by an action of an
        // earlier one.
        MainWindowFixture f;
        auto w = f.start();
        auto *action = w->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        // The leading :: is needed because the fetched variable helpContext hides the function of
        // the same name.
        QCOMPARE(::helpContext(action), helpContext);
        QCOMPARE(action->statusTip(), hint);
    }

    void menuBar()
    {
        MainWindowFixture f;
        auto w = f.start();
        QStringList titles;
        for (QAction *a : w->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{u"&Datei"_s, u"&Bearbeiten"_s, u"Daten&satz"_s, u"O&rganisation"_s,
                                      u"&Extras"_s, u"&Optionen"_s, u"?"_s}));
        // The sort submenu: input order, the thirteen orders by caption, the two directions.
        auto *sort = w->findChild<QMenu *>(u"miSortierreihenfolge1"_s);
        QVERIFY(sort);
        QCOMPARE(sort->title(), u"&Sortierreihenfolge"_s);
        QCOMPARE(::helpContext(sort), 151);
        QStringList items;
        // Separators are written as a hyphen, so the comparison covers the grouping as well as the
        // order of the items.
        for (QAction *a : sort->actions())
            items << (a->isSeparator() ? u"-"_s : a->objectName());
        QCOMPARE(items,
                 (QStringList{u"miEingabereihenfolge1"_s, u"-"_s, u"miAlter1"_s, u"miEMail1"_s, u"miFax1"_s,
                              u"miGeburtstag1"_s, u"miJahresbezogen1"_s, u"miLand1"_s, u"miMobil1"_s,
                              u"miNachname1"_s, u"miOrt1"_s, u"miPLZ1"_s, u"miStrasse1"_s, u"miTelefon1"_s,
                              u"miVorname1"_s, u"-"_s, u"miAufsteigend1"_s, u"miAbsteigend1"_s}));
        // Hidden: the page keys are in no visible menu, the hints submenu is not shown.
        auto *edit = w->findChild<QMenu *>(u"mmiBearbeiten1"_s);
        for (QAction *a : edit->actions())
            QVERIFY(a->objectName() != u"miGeburtstagsuebersicht"_s);
        // findChild() also finds hidden objects: the submenu exists, but its entry in the parent
        // menu is invisible.
        QVERIFY(!w->findChild<QMenu *>(u"miKurzhinweise"_s)->menuAction()->isVisible());
    }

    void toolBar()
    {
        MainWindowFixture f;
        auto w = f.start();
        const QList<std::pair<QString, QString>> buttons{{u"TBEMail"_s, u"E-Mail senden ..."_s},
                                                         {u"TBVoraus"_s, u"Vorausschau"_s},
                                                         {u"TBPA"_s, u"Drucken"_s},
                                                         {u"TBHelp"_s, u"Hilfe"_s},
                                                         {u"TBAusblenden"_s, u"Ausblenden"_s},
                                                         {u"TBClose"_s, u"Beenden"_s}};
        for (const auto &[name, caption] : buttons) {
            // Looked up by object name, so the order of the list above says nothing about the
            // order in the toolbar.
            auto *b = w->findChild<QToolButton *>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->text(), caption);
            QCOMPARE(b->size(), QSize(88, 36));
        }
        // isVisible() is false for every child of a window that is not shown. TBClose is checked
        // as a counterpart, to prove that TBPA is hidden on its own account and not with the
        // toolbar.
        w->show();
        QVERIFY(!w->findChild<QToolButton *>(u"TBPA"_s)->isVisible());
        QVERIFY(w->findChild<QToolButton *>(u"TBClose"_s)->isVisible());
        QCOMPARE(w->findChild<QToolButton *>(u"TBAusblenden"_s)->statusTip(), u"Formular ausblenden"_s);
    }

    void hintsFollowTheSetting()
    {
        MainWindowFixture f;
        // Stored before the start, so the window comes up with hints switched off and the tooltip
        // is empty.
        f.storeInteger(u"ShowHint"_s, 0);
        auto w = f.start();
        w->show();
        auto *voraus = w->findChild<QToolButton *>(u"TBVoraus"_s);
        QCOMPARE(voraus->toolTip(), QString());
        w->findChild<QAction *>(u"miAnzeigen"_s)->trigger();
        // The menu command puts the texts on the buttons of the running window at once, without a
        // restart, and the state follows.
        QCOMPARE(voraus->toolTip(), u"Vorausschauzeitraum bestimmen"_s);
        QVERIFY(w->state().gShowHints);
    }

    void hintLineInTheFourthPanel()
    {
        MainWindowFixture f;
        auto w = f.start();
        w->show();
        // Sends the event a widget with a status tip would cause, which spares the test from
        // moving the mouse.
        QStatusTipEvent tip(u"Formular ausblenden"_s);
        QCoreApplication::sendEvent(w.get(), &tip);
        // The panels are numbered from 0, so Panel3 is the fourth. The text is shown with a blank
        // in front.
        QCOMPARE(w->findChild<QLabel *>(u"StatusBar1Panel3"_s)->text(), u" Formular ausblenden"_s);
    }

    void pageKeys()
    {
        MainWindowFixture f;
        auto w = f.start();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *pages = w->findChild<QTabWidget *>(u"PageControl1"_s);
        // The overview is the page a start begins with, so F3 comes first; F2 at this point would
        // change nothing and prove nothing.
        QCOMPARE(pages->currentWidget()->objectName(), u"TABAusgabe"_s);
        QTest::keyClick(w.get(), Qt::Key_F3);
        QCOMPARE(pages->currentWidget()->objectName(), u"TABEingabe"_s);
        QTest::keyClick(w.get(), Qt::Key_F2);
        QCOMPARE(pages->currentWidget()->objectName(), u"TABAusgabe"_s);
    }

    void pageChangeRefreshesTheMailButton()
    {
        MainWindowFixture f;
        // The only address has a mail address, so the button depends just on whether the current
        // page has a row to offer.
        f.createAddressTable({{u"Adam"_s, u"A"_s, QDate(1980, 5, 1), u"adam@example.org"_s}});
        auto w = f.start();
        w->show();
        auto *mail = w->findChild<QToolButton *>(u"TBEMail"_s);
        auto *pages = w->findChild<QTabWidget *>(u"PageControl1"_s);
        QVERIFY(!mail->isEnabled()); // the month grid has no row
        pages->setCurrentIndex(1);   // as a click on the tab does
        // On the data page Adam is the current record, and his address enables the button.
        QVERIFY(mail->isEnabled());
        pages->setCurrentIndex(0);
        // Going back must disable it again: the state follows the page on display and not the last
        // record chosen.
        QVERIFY(!mail->isEnabled());
    }

    void showingEnforcesTheMinimumSize()
    {
        MainWindowFixture f;
        auto w = f.start();
        QCOMPARE(w->pos(), QPoint(0, 0));
        // The window accepts a size below the minimum while it is hidden; the limits of 800 by 550
        // take effect when it is shown.
        w->resize(600, 400);
        w->show();
        QVERIFY(w->width() >= 800);
        QVERIFY(w->height() >= 550);
    }

    void yearBox()
    {
        MainWindowFixture f;
        auto w = f.start();
        QCOMPARE(w->state().gSelectedYear, 2026);
        QCOMPARE(w->state().gPrintYear, 2026);
    }

    void firstStartCreatesTheTable()
    {
        // No address table is created here, so the start finds the data folder without one.
        MainWindowFixture f;
        auto w = f.start();
        QVERIFY(f.prompts.records().isEmpty());
        // The table consists of three files with the same base name, and a start that creates only
        // some of them fails here.
        for (const char *suffix : {".db", ".px", ".mb"})
            QVERIFY2(QFile::exists(f.dataFolder() + u"/KXAdressen"_s + QLatin1StringView(suffix)), suffix);
    }

    void oldTableIsUpgradedAtStart()
    {
        MainWindowFixture f;
        const QString path = f.dataFolder() + u"/KXAdressen.db"_s;
        // The older layout has 13 fields and lacks Mobil, PFax and Bemerk.
        std::vector<engine::FieldDef> fields{
            {u"Nr"_s, engine::FieldType::AutoInc, 4},      {u"Nachname"_s, engine::FieldType::Alpha, 40},
            {u"Vorname"_s, engine::FieldType::Alpha, 40},  {u"Vorname2"_s, engine::FieldType::Alpha, 30},
            {u"Land"_s, engine::FieldType::Alpha, 3},      {u"PLZ"_s, engine::FieldType::Alpha, 6},
            {u"Ort"_s, engine::FieldType::Alpha, 50},      {u"Strasse"_s, engine::FieldType::Alpha, 50},
            {u"PTel"_s, engine::FieldType::Alpha, 30},     {u"Email"_s, engine::FieldType::Alpha, 80},
            {u"Geburtstag"_s, engine::FieldType::Date, 4}, {u"GBS"_s, engine::FieldType::Alpha, 10},
            {u"GBSi"_s, engine::FieldType::Long, 4}};
        engine::Table::create(path, fields, 1);
        auto w = f.start();
        // The upgrade runs without asking or reporting anything.
        QVERIFY(f.prompts.records().isEmpty());
        const auto table = engine::Table::open(path);
        // 13 old fields and 3 new ones make 16. The new ones take the positions 13 to 15, so the
        // fields before them keep their numbers.
        QCOMPARE(table->fields().size(), std::size_t(16));
        QCOMPARE(table->fields()[13].name, u"Mobil"_s);
        QCOMPARE(table->fields()[14].name, u"PFax"_s);
        QCOMPARE(table->fields()[15].name, u"Bemerk"_s);
    }

    void cancelledDataFolderEndsTheStart()
    {
        MainWindowFixture f;
        // An empty folder setting makes the start open the data folder dialog. It is written
        // before the file is read below, so it is part of the expected content.
        f.storeDataFolder(QString());
        // The lambda is called on the spot, so the file is closed again before the window starts.
        const QByteArray before = [&] {
            QFile file(f.services.settingsFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        bool dialogShown = false;
        f.services.runDataFolderDialog = [&dialogShown](TDBSetupF &dialog) {
            dialogShown = true;
            // Clicks the dialog's real Cancel button, so its own handling of the button is tested
            // too.
            dialog.findChild<QPushButton *>(u"BBCancel"_s)->click();
        };
        auto w = f.start();
        QVERIFY(dialogShown);
        QVERIFY(w->startupCancelled());
        QFile file(f.services.settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A cancelled start leaves the settings file byte for byte as it was.
        QCOMPARE(file.readAll(), before);
        // No table may be created either, since the user has not agreed to a folder.
        QVERIFY(!QFile::exists(f.dataFolder() + u"/KXAdressen.db"_s));
    }

    void columnsAndPanelsFollowTheWindowSize()
    {
        MainWindowFixture f;
        auto w = f.start();
        w->show();
        w->resize(1000, 700);
        // Delivers the pending resize and layout events; before that the columns could still have
        // their old widths.
        QCoreApplication::processEvents();
        // The program scales by the outer size with the frame, so the expected values start from
        // the measured frame and not from the 1000 by 700 asked for.
        const int width = w->frameGeometry().width();
        const int height = w->frameGeometry().height();
        // In the default mode nearbyint() rounds halves to the even number, 2.5 to 2, where
        // std::round() would give 3.
        const auto rounded = [](double v) { return int(std::nearbyint(v)); };
        auto *overviewGrid = w->findChild<QTableView *>(u"DBGrid1"_s);
        // At a frame width of 1000 this is 1000 * 80 / 744 = 107.5, so 108 pixels, and column 7
        // gets 147.8, so 148.
        QCOMPARE(overviewGrid->columnWidth(0), rounded(width * 80 / 744.0));
        QCOMPARE(overviewGrid->columnWidth(7), rounded(width * 110 / 744.0));
        auto *addressGrid = w->findChild<QTableView *>(u"DBGrid4"_s);
        // The address grid scales from 780 instead of 744: at 1000 the columns get 103 and 256
        // pixels.
        QCOMPARE(addressGrid->columnWidth(1), rounded(width * 80 / 780.0));
        QCOMPARE(addressGrid->columnWidth(12), rounded(width * 200 / 780.0));
        // The panels scale with the height: at 700 they get 136 and 160 pixels.
        QCOMPARE(w->findChild<QWidget *>(u"Panel4"_s)->height(), rounded(height * 103 / 530.0));
        QCOMPARE(w->findChild<QWidget *>(u"Panel5"_s)->height(), rounded(height * 121 / 530.0));
    }

    void closingPostsThePendingEdit()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Alt"_s, u"A"_s, QDate(1980, 5, 1)}});
        auto w = f.start();
        w->show();
        auto *table = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        // Puts the record into edit mode; the new name is not posted, so it is still pending when
        // the window closes.
        table->edit();
        table->fieldByName(u"Nachname"_s).setValue(u"Neu"_s);
        f.prompts.answer(platform::PromptAnswer::Yes); // the post question of a pending edit
        QVERIFY(w->close());
        QCOMPARE(f.prompts.messages().size(), 1);
        // The question names the record by its edited value, Neu in capitals, and not by the
        // stored name Alt.
        QVERIFY(f.prompts.messages().front().text.startsWith(u"Der Datensatz  NEU A  ist noch nicht"_s));
        auto stored = engine::Table::open(f.dataFolder() + u"/KXAdressen.db"_s);
        // The table is opened anew, so this reads what was stored. Field 1 is Nachname, after the
        // number in field 0.
        QCOMPARE(std::get<QString>(stored->read(stored->recordIds().front())[1]), u"Neu"_s);
        QVERIFY(QFile::exists(f.services.settingsFile));
    }

    // Closing with a record in edit mode that nobody changed writes nothing: a change another
    // program made to that record in the meantime stays.
    void closingLeavesAnUnchangedEditAlone()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Alt"_s, u"A"_s, QDate(1980, 5, 1)}});
        auto w = f.start();
        w->show();
        auto *table = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        // Edit mode alone, without a changed field, is the case under test.
        table->edit();
        {
            // A second handle on the same table plays the other program. The block closes it
            // before the window closes.
            auto other = engine::Table::open(tools::kxAdressenPath(f.dataFolder()));
            const engine::RecordId id = other->recordIds().front();
            engine::Record record = other->read(id);
            record[tools::ColNachname] = u"Fremd"_s;
            other->update(id, record);
        }
        QVERIFY(w->close());
        // No question is asked, because there is nothing to post.
        QVERIFY(f.prompts.records().isEmpty());
        // The edit has been ended, not just left open behind a closed window.
        QVERIFY(!table->isEditing());
        auto stored = engine::Table::open(tools::kxAdressenPath(f.dataFolder()));
        // Posting the untouched record would have written Alt over Fremd.
        QCOMPARE(std::get<QString>(stored->read(stored->recordIds().front())[tools::ColNachname]),
                 u"Fremd"_s);
    }

    void refusedPostKeepsTheWindowOpen()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Alt"_s, u"A"_s, QDate(1980, 5, 1)}});
        // Starts from a settings file that contains just the data folder.
        QFile::remove(f.services.settingsFile);
        f.storeDataFolder(f.dataFolder());
        auto w = f.start();
        w->show();
        // As the start left it (the reminder stores the day of the run at once).
        const QByteArray before = [&] {
            QFile file(f.services.settingsFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // readAll() on a missing file would give an empty array, and two empty arrays would
        // compare as equal. This makes sure there is real content to compare.
        QVERIFY(before.contains("DBPath"));
        auto *table = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        // Abort thrown from beforePost refuses the post, and with it the closing of the window.
        table->handlers.beforePost = [](dataset::DataSet &) { throw dataset::Abort(); };
        table->edit();
        table->fieldByName(u"Nachname"_s).setValue(u"Neu"_s);
        // close() returns false when the window has ignored the close event.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        // The edit is still pending, so the user's input is not lost.
        QVERIFY(table->isEditing());
        QFile file(f.services.settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The settings must not be written by a close that does not take place.
        QCOMPARE(file.readAll(), before);
        // Takes away the refusal and drops the edit, so that the window is destroyed without a
        // pending change.
        table->handlers.beforePost = {};
        table->cancel();
    }

    void unreadableSettingsAreKept_data()
    {
        // Three ways in which the settings cannot be read: the file cannot be opened as one, it is
        // too large, or its lines are not in the expected form.
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder in its place") << u"folder"_s;
        QTest::newRow("over the size limit") << u"large"_s;
        QTest::newRow("another format") << u"ini"_s;
    }
    void unreadableSettingsAreKept()
    {
        QFETCH(QString, kind);
        MainWindowFixture f;
        const QString file = f.services.settingsFile;
        // The fixture has already written a settings file. It must go first, because a folder
        // cannot be created under the name of an existing file.
        QVERIFY(QFile::remove(file));
        // Stays empty for the folder case, which skips the writing below. The large content starts
        // with one well-formed line of 16 bytes and adds MaxFileSize further bytes, so it is 16
        // bytes over the limit.
        QByteArray content;
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(file + u"/unterordner"_s));
        else
            content = kind == u"large"
                          ? "T\tDBPath\t/daten\n" + QByteArray(platform::SettingsKey::MaxFileSize, '#')
                          : QByteArray("[General]\nDBPath=/daten\n");
        if (!content.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Compares the number of bytes written, so a short write is not mistaken for the
            // prepared content.
            QCOMPARE(out.write(content), content.size());
        }
        // Without settings the start asks for a data folder.
        f.services.runDataFolderDialog = [](TDBSetupF &dialog) {
            dialog.show(); // preselects an entry
            dialog.findChild<QPushButton *>(u"BBOk"_s)->click();
        };
        // Answers the warning about the settings; the data folder dialog is answered by the hook
        // above.
        f.prompts.answer(platform::PromptAnswer::Ok);
        auto w = f.start();
        // Unreadable settings do not stop the program: once a folder is chosen it starts normally.
        QVERIFY(!w->startupCancelled());
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(f.prompts.messages().front().kind, platform::PromptKind::Warning);
        QCOMPARE(f.prompts.messages().front().text,
                 u"Die Einstellungen konnten nicht gelesen werden:\r"_s + file +
                     u"\r\rTermello Rix verwendet die Standardeinstellungen und speichert beim Beenden "
                     u"keine Einstellungen, damit diese Datei erhalten bleibt."_s);
        w->show();
        // Changes a setting, so that there would be something to save. closingWritesTheSettings()
        // makes the same change with a readable file and finds it stored.
        w->state().gVorausschauTage = 12;
        QVERIFY(w->close());
        QCOMPARE(f.prompts.messages().size(), 1); // said once
        QVERIFY(f.prompts.errors().isEmpty());
        if (kind == u"folder") {
            // The subfolder proves that the folder was neither removed nor replaced by a file.
            QVERIFY(QFileInfo(file + u"/unterordner"_s).isDir());
        } else {
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            // The file must be unchanged to the byte, including the part the program could not
            // use.
            QVERIFY(in.readAll() == content);
        }
    }

    void closingWritesTheSettings()
    {
        MainWindowFixture f;
        {
            auto w = f.start();
            w->show();
            // Changed directly in the state, with no dialog involved, so only closing can have
            // written the value.
            w->state().gVorausschauTage = 12;
            QVERIFY(w->close());
        }
        // The block above has destroyed the window, so the key reads what is in the file after the
        // program has ended.
        platform::SettingsKey key(f.services.settingsFile);
        QCOMPARE(key.integer(u"VorausschauTage"_s), 12);
        // The data folder and the program folder are stored along with the changed value.
        QCOMPARE(key.text(u"DBPath"_s), f.dataFolder());
        QCOMPARE(key.text(u"TMRIXPath"_s), f.services.programFolder);
    }
};

// Supplies main() with a QApplication. The class is declared in a .cpp file, so the code moc
// generates for it has to be included after it.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
