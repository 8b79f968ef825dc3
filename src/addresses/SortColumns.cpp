/*
 * Keeps the fixed list of sort orders and derives from it the status words, the match between grid
 * fields and sort columns, and the SQL for the sort index. All lookups walk the one list in
 * sortColumns, so an order added there is found by each of them.
 */
#include "addresses/SortColumns.h"

#include "calendar/ExtrWork.h"

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

bool isAge(const QString &column)
{
    return ExtrWork::UpperCaseDE(column) == u"ALTER"_s;
}

} // namespace

const std::vector<SortColumn> &sortColumns()
{
    // Built on the first call and never changed, which keeps the pointers returned by
    // findSortColumn valid.
    static const std::vector<SortColumn> columns{
        {u"Nachname"_s, u"Nachname"_s, u"Nachname"_s},
        {u"Vorname"_s, u"Vorname"_s, u"Vornamen"_s},
        {u"Geburtstag"_s, u"Geburtstag"_s, u"Geburtstag"_s},
        {u"GBSi"_s, u"Geburtstag - jahresbezogen"_s, {}},
        {u"Land"_s, u"Land"_s, u"Land"_s},
        {u"PLZ"_s, u"PLZ"_s, u"PLZ"_s},
        {u"Ort"_s, u"Ort"_s, u"Ort"_s},
        {u"Strasse"_s, u"Strasse"_s, u"Strasse"_s},
        {u"PTel"_s, u"Telefon"_s, u"PTel"_s},
        {u"Email"_s, u"E-Mail"_s, u"Email"_s},
        {u"Mobil"_s, u"Mobiltelefon"_s, u"Mobil"_s},
        {u"PFax"_s, u"Fax"_s, u"PFax"_s},
        {u"Alter"_s, u"Alter"_s, u"Alter"_s},
    };
    return columns;
}

const SortColumn *findSortColumn(const QString &column)
{
    for (const SortColumn &entry : sortColumns()) {
        if (entry.column.compare(column, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QString sortStatusWord(const QString &column)
{
    const SortColumn *entry = findSortColumn(column);
    return entry ? entry->statusWord : QString();
}

QString sortColumnOfGridField(const QString &field)
{
    for (const SortColumn &entry : sortColumns()) {
        // The GBSi entry has no grid field; without the first test an empty field name would match
        // it. "Vornamen" leads to the column "Vorname".
        if (!entry.gridField.isEmpty() && entry.gridField.compare(field, Qt::CaseInsensitive) == 0)
            return entry.column;
    }
    return {};
}

QString sortIndexStatement(const QString &column, bool ascending)
{
    const bool age = isAge(column);
    // A higher age means an earlier birth date, so "Alter" ascending gives a DESC index on
    // Geburtstag.
    const bool ascendingIndex = age ? !ascending : ascending;
    const QString direction = ascendingIndex ? u"ASC"_s : u"DESC"_s;
    return u"CREATE "_s + direction + u" INDEX pIndex ON \"KXAdressen.db\" ("_s +
           (age ? u"Geburtstag"_s : column) + u")"_s;
}

QString dropSortIndexStatement()
{
    return u"DROP INDEX \"KXAdressen.db\".pIndex"_s;
}

// The create and drop statements spell this name out themselves, so all three must change
// together.
QString sortIndexName()
{
    return u"pIndex"_s;
}

} // namespace addresses
