/*
 * Converts between table records and ImportAddress values. The constructor looks up the position
 * of each column once by name, and record() and address() then go by those positions, where -1
 * stands for a column the table lacks. A record is therefore tied to the field list its
 * AddressColumns was built from.
 */
#include "exchange/AddressRecord.h"

#include "calendar/ExtrWork.h"

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

int indexOf(const std::vector<engine::FieldDef> &fields, const QString &name)
{
    // Letter case is ignored, and the first of several matching names wins.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString textOf(const engine::Value &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    return {};
}

} // namespace

AddressColumns::AddressColumns(const std::vector<engine::FieldDef> &fields) : m_size(fields.size())
{
    // The field number doubles as the index into m_text, so AddressField values must run from 0 to
    // kAddressFieldCount - 1.
    for (int f = 0; f < kAddressFieldCount; ++f)
        m_text[size_t(f)] = indexOf(fields, fieldName(AddressField(f)));
    m_nr = indexOf(fields, u"Nr"_s);
    m_birthday = indexOf(fields, u"Geburtstag"_s);
    m_gbs = indexOf(fields, u"GBS"_s);
    m_gbsi = indexOf(fields, u"GBSi"_s);
}

engine::Record AddressColumns::record(const ImportAddress &address) const
{
    // The values start out blank, and whatever is not set below stays so; Nr is not filled in
    // here.
    engine::Record r(m_size);
    for (int f = 0; f < kAddressFieldCount; ++f) {
        const int at = m_text[size_t(f)];
        if (at >= 0 && !address.text[size_t(f)].isEmpty())
            r[size_t(at)] = address.text[size_t(f)];
    }
    // GBS and GBSi both derive from this one date, which keeps the three columns in step. An
    // invalid date leaves them all blank.
    if (address.birthday.isValid()) {
        const QString gbs = ExtrWork::dateToText(address.birthday);
        if (m_birthday >= 0)
            r[size_t(m_birthday)] = address.birthday;
        if (m_gbs >= 0)
            r[size_t(m_gbs)] = gbs;
        if (m_gbsi >= 0)
            r[size_t(m_gbsi)] = qint64(ExtrWork::DayIndex(gbs));
    }
    return r;
}

ImportAddress AddressColumns::address(const engine::Record &record) const
{
    ImportAddress a;
    for (int f = 0; f < kAddressFieldCount; ++f) {
        const int at = m_text[size_t(f)];
        // The size check allows for a record shorter than the field list.
        if (at >= 0 && size_t(at) < record.size())
            a.text[size_t(f)] = textOf(record[size_t(at)]);
    }
    if (m_birthday >= 0 && size_t(m_birthday) < record.size())
        if (const auto *d = std::get_if<QDate>(&record[size_t(m_birthday)]))
            a.birthday = *d;
    // The text is made from the date column; GBS is not read back.
    a.birthdayText = ExtrWork::dateToText(a.birthday);
    if (m_nr >= 0 && size_t(m_nr) < record.size())
        if (const auto *n = std::get_if<qint64>(&record[size_t(m_nr)]))
            a.position = int(*n);
    return a;
}

std::vector<ImportAddress> readAddresses(engine::Table &table)
{
    const AddressColumns columns(table.fields());
    std::vector<ImportAddress> list;
    for (const engine::RecordId id : table.recordIds())
        list.push_back(columns.address(table.read(id)));
    return list;
}

} // namespace exchange
