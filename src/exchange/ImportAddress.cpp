/*
 * Keeps the names and sizes of the address columns in one table, built on first use.
 */
#include "exchange/ImportAddress.h"

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

struct Column {
    QString name;
    int size;
};

// The enum value is the index, so rows must follow AddressField: PLZ is 4 and gets size 6. A
// missing last row would still compile, with an empty name.
const std::array<Column, kAddressFieldCount> &columns()
{
    static const std::array<Column, kAddressFieldCount> list{{
        {u"Nachname"_s, 40},
        {u"Vorname"_s, 40},
        {u"Vorname2"_s, 30},
        {u"Land"_s, 3},
        {u"PLZ"_s, 6},
        {u"Ort"_s, 50},
        {u"Strasse"_s, 50},
        {u"PTel"_s, 30},
        {u"Email"_s, 80},
        {u"Mobil"_s, 30},
        {u"PFax"_s, 30},
        {u"Bemerk"_s, 0},
    }};
    return list;
}

} // namespace

QString fieldName(AddressField field)
{
    return columns()[size_t(field)].name;
}

int fieldSize(AddressField field)
{
    return columns()[size_t(field)].size;
}

} // namespace exchange
