/*
 * Turns the list settings into one query and the report over its result. printStatement() picks
 * the SQL, and buildListReport() runs it, counts the records for the caption and passes the open
 * query to the form of the chosen list. The query is still open on return, and closing it is left
 * to the caller.
 */
#include "output/ListPrintJob.h"

#include "dataset/QueryDataSet.h"
#include "output/AdressListeForm.h"
#include "output/GeburtsListeForm.h"

using namespace Qt::StringLiterals;

namespace output {

QStringList printStatement(const TListPos &listPos)
{
    // Any value other than 0 means the birthday list, here and in buildListReport(). Both tests
    // have to agree, or a form would be given the other list's columns.
    if (listPos.Listenart == 0)
        return {
            u"SELECT nachname, vorname, vorname2, land, plz, ort, strasse, ptel, geburtstag, gbs, gbsi, "
            u"email, vorname ||\" \"|| vorname2 AS vornamen, UPPER(nachname) ||\"  \"|| vorname ||\" \"|| "
            u"vorname2 AS namen, Land ||\" - \"|| plz ||\" \"|| ort AS adresse FROM KXAdressen.db"_s,
            u"ORDER BY nachname, vorname, vorname2"_s};
    QStringList lines{u"SELECT * FROM KXAdressen.db"_s};
    // A record without a date does not satisfy the comparison and drops out. The address list
    // ignores Datenauswahl.
    if (listPos.Datenauswahl == 0)
        lines << u"WHERE geburtstag > \"01.01.1000\""_s;
    lines << u"ORDER BY gbsi, nachname, vorname, vorname2"_s;
    return lines;
}

QString countWord(qint64 count)
{
    return count == 1 ? u"Datensatz"_s : u"Datensätze"_s;
}

report::Report buildListReport(dataset::QueryDataSet &QPrint, const QString &folder, const TListPos &listPos,
                               int printYear)
{
    // The query object is reused and may still be open from an earlier run, so it is closed before
    // folder and statement change.
    QPrint.close();
    QPrint.setDatabaseName(folder);
    QPrint.setSql(printStatement(listPos));
    QPrint.open();
    // The count is available only once the query is open. One record gives "Datensatz, sortiert
    // nach Namen"; 0 or 2 give "Datensätze, …".
    const QString word = countWord(QPrint.recordCount());
    if (listPos.Listenart == 0) {
        TAdressListeF form(listPos);
        form.QRLabel9 = word + u", sortiert nach Namen"_s;
        return form.buildReport(QPrint);
    }
    TGeburtsListeF form(listPos, printYear);
    form.QRLJahr = QString::number(printYear);
    form.QRLabel9 = word + u", sortiert nach Geburtstag, jahresbezogen"_s;
    return form.buildReport(QPrint);
}

} // namespace output
