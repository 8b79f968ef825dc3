/*
 * Writes address rows straight into the table files of the fixture's data folder and then opens
 * the real window on them. Call createRows() before constructing a Page if the window is to start
 * with those rows. Page reads in two ways: through the window's datasets and labels for what the
 * user sees, and through a separate table handle for what has reached the files.
 */
#pragma once

#include "app/MainWindowFixture.h"
#include "app/TTMFRIX.h"
#include "dataset/DBGrid.h"
#include "dataset/DBNavigator.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "engine/Table.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

// The data page tests' fixture: addresses with every sortable column filled, and the real
// window opened on the data page.

using namespace Qt::StringLiterals;

// One address with every column the sort orders use.
struct Row {
    // The rows are filled by position, so the order of these fields must match the initialisers
    // below. Sorted by nachname those give Adler, Berg, Cramer; sorted by vorname they give
    // Cramer, Adler, Berg.
    QString nachname, vorname, land, plz, ort, strasse, ptel, email, mobil, pfax;
    QDate birth;
};

// Three addresses whose orders differ for every column (single letters and digits, so that
// letter case and umlauts play no part).
inline const QList<Row> sortRows{
    {u"Berg"_s, u"Cora"_s, u"A"_s, u"3"_s, u"B"_s, u"C"_s, u"2"_s, u"c@x"_s, u"1"_s, u"3"_s,
     QDate(1980, 3, 5)},
    {u"Adler"_s, u"Bea"_s, u"C"_s, u"1"_s, u"C"_s, u"A"_s, u"3"_s, u"a@x"_s, u"2"_s, u"1"_s,
     QDate(1990, 1, 20)},
    {u"Cramer"_s, u"Anna"_s, u"B"_s, u"2"_s, u"A"_s, u"B"_s, u"1"_s, u"b@x"_s, u"3"_s, u"2"_s,
     QDate(1970, 12, 24)},
};

inline void createRows(const MainWindowFixture &f, const QList<Row> &rows)
{
    const QString path = tools::kxAdressenPath(f.dataFolder());
    engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path);
    for (const Row &p : rows) {
        // Sized for all columns; those not assigned below keep their default value.
        engine::Record r(tools::KXColumnCount);
        r[tools::ColNachname] = fixtureText(p.nachname);
        r[tools::ColVorname] = fixtureText(p.vorname);
        r[tools::ColLand] = fixtureText(p.land);
        r[tools::ColPLZ] = fixtureText(p.plz);
        r[tools::ColOrt] = fixtureText(p.ort);
        r[tools::ColStrasse] = fixtureText(p.strasse);
        r[tools::ColPTel] = fixtureText(p.ptel);
        r[tools::ColEmail] = fixtureText(p.email);
        r[tools::ColMobil] = fixtureText(p.mobil);
        r[tools::ColPFax] = fixtureText(p.pfax);
        setFixtureBirthday(r, p.birth);
        table->insert(r);
    }
}

// The window on the data page with the objects the tests drive.
struct Page {
    // A failed wait returns from the constructor early and leaves the object pointers null.
    explicit Page(MainWindowFixture &fixture) : f(fixture), w(fixture.start())
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Pages count from 0, so this is the second tab.
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        table = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        query = w->findChild<dataset::QueryDataSet *>(u"QMain"_s);
        navigator = w->findChild<dataset::DBNavigator *>(u"DBNavigator1"_s);
        grid = w->findChild<dataset::DBGrid *>(u"DBGrid4"_s);
    }

    // Surnames in the order the dataset currently presents them, which makes a sort order directly
    // comparable.
    [[nodiscard]] QStringList names() const
    {
        QStringList list;
        const int field = table->fieldByName(u"Nachname"_s).index();
        for (qint64 row = 0; row < table->rowCount(); ++row)
            list << table->rowText(row, field);
        return list;
    }
    // The number is part of the label's object name: panel(2) reads "StatusBar1Panel2".
    [[nodiscard]] QString panel(int number) const
    {
        return w->findChild<QLabel *>(u"StatusBar1Panel"_s + QString::number(number))->text();
    }
    [[nodiscard]] int panelWidth(int number) const
    {
        return w->findChild<QLabel *>(u"StatusBar1Panel"_s + QString::number(number))->width();
    }
    [[nodiscard]] QAction *action(const QString &name) const { return w->findChild<QAction *>(name); }
    // Only announces the menu, so its handlers run without a popup that would have to be closed
    // again.
    void openMenu(const char *name) const
    {
        emit w->findChild<QMenu *>(QString::fromLatin1(name))->aboutToShow();
    }
    [[nodiscard]] QString current(const char *field) const
    {
        return table->fieldByName(QString::fromLatin1(field)).displayText();
    }
    // The stored record with this surname, read from the table files.
    [[nodiscard]] engine::Record stored(const QString &surname) const
    {
        // A handle of its own bypasses the window's dataset, so edits not yet written do not show
        // up.
        auto files = engine::Table::open(tools::kxAdressenPath(f.dataFolder()));
        for (const qint64 id : files->recordIds()) {
            engine::Record r = files->read(id);
            if (r[tools::ColNachname] == engine::Value{surname})
                return r;
        }
        // No match gives an empty record, so check its size before reading a column.
        return {};
    }
    void locate(const QString &surname) const { QVERIFY(table->locate(u"Nachname"_s, surname)); }

    // Held by reference: the fixture must outlive the page.
    MainWindowFixture &f;
    std::unique_ptr<TTMFRIX> w;
    // This and the following pointers belong to the window and are valid only as long as it lives.
    dataset::TableDataSet *table = nullptr;
    dataset::QueryDataSet *query = nullptr;
    dataset::DBNavigator *navigator = nullptr;
    dataset::DBGrid *grid = nullptr;
};
