/*
 * Builds the file path and the SQL texts of the address table as plain strings, without opening
 * the table or running anything, so the caller has to execute them; the column types in
 * upgradeStatements repeat those in createTableStatement, and the two places must change together.
 */
#include "addresses/AddressTable.h"

#include "calendar/ExtrWork.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace addresses {

QString addressTableName()
{
    return u"KXAdressen.db"_s;
}

QString addressTablePath(const QString &folder)
{
    return ExtrWork::CleanPath(folder + QDir::separator() + addressTableName());
}

QString createTableStatement()
{
    const QStringList lines{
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
    };
    return lines.join(u'\n');
}

QString selectAllStatement()
{
    return u"SELECT * FROM KXAdressen.db"_s;
}

QStringList upgradeStatements(const QStringList &fieldNames)
{
    struct Column {
        QString name;
        QString type;
    };
    // With the same types as in the CREATE TABLE text, an upgraded table gets the same columns as
    // a new one. A table that has Mobil but lacks the other two yields two statements, PFax then
    // Bemerk; with all three present the list stays empty.
    const Column late[] = {
        {u"Mobil"_s, u"CHARACTER(30)"_s}, {u"PFax"_s, u"CHARACTER(30)"_s}, {u"Bemerk"_s, u"BLOB(40,1)"_s}};
    QStringList statements;
    for (const Column &column : late) {
        if (!fieldNames.contains(column.name, Qt::CaseSensitive))
            statements << u"ALTER TABLE \"KXAdressen.db\" Add "_s % column.name % u' ' % column.type;
    }
    return statements;
}

} // namespace addresses
