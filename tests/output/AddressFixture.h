#pragma once

#include "calendar/ExtrWork.h"
#include "engine/Table.h"
#include "tools/KXAdressenLayout.h"

#include <QString>

#include <vector>

namespace testsupport {

using namespace Qt::StringLiterals;

// One address of a fixture table; an empty birth text stores no birthday.
struct FixtureAddress {
    QString nachname;
    QString vorname;
    QString vorname2;
    QString land;
    QString plz;
    QString ort;
    QString strasse;
    QString ptel;
    QString birth; // "dd.mm.yyyy" or empty
    QString bemerk;
    QString email;
};

// The records of the addresses in order (Nr 1, 2, ...), GBS and GBSi filled as the program
// writes them.
inline std::vector<engine::Record> addressRecords(const std::vector<FixtureAddress> &addresses)
{
    using namespace tools;
    std::vector<engine::Record> records;
    qint64 nr = 0;
    const auto text = [](const QString &s) { return s.isEmpty() ? engine::Value{} : engine::Value{s}; };
    for (const FixtureAddress &a : addresses) {
        engine::Record r(KXColumnCount);
        r[ColNr] = ++nr;
        r[ColNachname] = text(a.nachname);
        r[ColVorname] = text(a.vorname);
        r[ColVorname2] = text(a.vorname2);
        r[ColLand] = text(a.land);
        r[ColPLZ] = text(a.plz);
        r[ColOrt] = text(a.ort);
        r[ColStrasse] = text(a.strasse);
        r[ColPTel] = text(a.ptel);
        r[ColEmail] = text(a.email);
        r[ColBemerk] = text(a.bemerk);
        if (!a.birth.isEmpty()) {
            r[ColGeburtstag] = ExtrWork::dateFromText(a.birth);
            r[ColGBS] = a.birth;
            r[ColGBSi] = qint64(ExtrWork::DayIndex(a.birth));
        }
        records.push_back(std::move(r));
    }
    return records;
}

// Writes KXAdressen.db into folder with the addresses (see addressRecords).
inline void writeAddresses(const QString &folder, const std::vector<FixtureAddress> &addresses)
{
    const QString path = tools::kxAdressenPath(folder);
    engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path, engine::OpenMode::Exclusive);
    for (const engine::Record &r : addressRecords(addresses))
        (void)table->insert(r);
    table->flush();
}

// The people most list and export tests use: a later birth, 29 February, two on one day,
// one without birthday, a long street, one without postcode and place.
inline std::vector<FixtureAddress> fixturePeople()
{
    return {
        {u"Müller"_s,
         u"Hans"_s,
         u"Peter"_s,
         u"D"_s,
         u"80331"_s,
         u"München"_s,
         u"Hauptstraße 1"_s,
         u"089 123"_s,
         u"15.03.1960"_s,
         {},
         u"hans@example.org"_s},
        {u"Schmidt"_s,
         u"Anna"_s,
         {},
         u"D"_s,
         u"10115"_s,
         u"Berlin"_s,
         u"Am langen Weg hinter den sieben Bergen 123a"_s,
         u"030 55"_s,
         u"29.02.1964"_s,
         u"Erste Zeile\r\nZweite Zeile"_s,
         {}},
        {u"Zander"_s, {}, {}, {}, {}, {}, {}, {}, u"01.01.2027"_s, {}, {}},
        {u"Abel"_s, u"Eva"_s, {}, u"A"_s, u"1010"_s, u"Wien"_s, u"Ring 2"_s, {}, {}, {}, {}},
        {u"Becker"_s,
         u"Karl"_s,
         {},
         u"D"_s,
         u"50667"_s,
         u"Köln"_s,
         u"Domplatz 3"_s,
         u"0221 9"_s,
         u"15.03.1950"_s,
         {},
         {}},
    };
}

} // namespace testsupport
