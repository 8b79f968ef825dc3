#pragma once

// Shared pieces of the SQL, filter and cursor tests: the address table as the program creates
// it, an in-memory database, and records built from a few address fields.

#include "engine/Database.h"
#include "engine/MemoryStorage.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace sqlfixture {

using namespace Qt::StringLiterals;

// The creation statement of the address table, one line per column as the program sends it.
inline QString createStatement()
{
    return QStringList{
        u"CREATE TABLE \"KXAdressen.db\""_s,
        u"("_s,
        u"Nr Autoinc,"_s,
        u"Nachname CHARACTER(40),"_s,
        u"Vorname CHARACTER(40),"_s,
        u"Vorname2 CHARACTER(30),"_s,
        u"Land CHARACTER(3),"_s,
        u"PLZ CHARACTER(6),"_s,
        u"Ort CHARACTER(50),"_s,
        u"Strasse CHARACTER(50),"_s,
        u"PTel CHARACTER(30),"_s,
        u"Email CHARACTER(80),"_s,
        u"Geburtstag DATE,"_s,
        u"GBS CHARACTER(10),"_s,
        u"GBSi Integer,"_s,
        u"Mobil CHARACTER(30),"_s,
        u"PFax CHARACTER(30),"_s,
        u"Bemerk BLOB(40,1),"_s,
        u"PRIMARY KEY(Nr)"_s,
        u")"_s,
    }
        .join(u'\n');
}

inline std::unique_ptr<engine::Database> memoryDatabase()
{
    return std::make_unique<engine::Database>(u"/data"_s, std::make_shared<engine::MemoryStorage>());
}

struct Address {
    QString nachname;
    QString vorname;
    QString vorname2;
    QString plz;
    QString ort;
    QDate geburtstag; // invalid: no birthday
    QString land = u"D"_s;
};

// Day of the leap year 2000 of a date's day and month, 0-based.
inline int dayIndex(QDate date)
{
    return QDate(2000, date.month(), date.day()).dayOfYear() - 1;
}

inline engine::Value text(const QString &s)
{
    return s.isEmpty() ? engine::Value() : engine::Value(s);
}

// A record for a cursor over the address table; GBS and GBSi follow the birth date.
inline engine::Record addressRecord(const engine::Cursor &cursor, const Address &a)
{
    engine::Record record(cursor.fields().size());
    const auto set = [&](const QString &name, engine::Value value) {
        const int index = cursor.fieldIndex(name);
        if (index >= 0)
            record[size_t(index)] = std::move(value);
    };
    set(u"Nachname"_s, text(a.nachname));
    set(u"Vorname"_s, text(a.vorname));
    set(u"Vorname2"_s, text(a.vorname2));
    set(u"Land"_s, text(a.land));
    set(u"PLZ"_s, text(a.plz));
    set(u"Ort"_s, text(a.ort));
    if (a.geburtstag.isValid()) {
        set(u"Geburtstag"_s, a.geburtstag);
        set(u"GBS"_s, a.geburtstag.toString(u"dd.MM.yyyy"_s));
        set(u"GBSi"_s, qint64(dayIndex(a.geburtstag)));
    }
    return record;
}

// Inserts the addresses in order (so their Nr are 1, 2, ... in a new table).
inline void insertAddresses(engine::Database &db, const std::vector<Address> &addresses)
{
    auto table = db.openTable(u"KXAdressen.db"_s);
    for (const Address &a : addresses)
        table->insert(addressRecord(*table, a));
}

// Nr of every row of a cursor, from the first row on.
inline QList<qint64> numbers(engine::Cursor &cursor)
{
    QList<qint64> result;
    const int nr = cursor.fieldIndex(u"Nr"_s);
    for (bool more = cursor.first(); more; more = cursor.next())
        result.append(std::get<qint64>(cursor.value(nr)));
    return result;
}

} // namespace sqlfixture
