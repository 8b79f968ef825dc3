/*
 * Packs numbers and dates into 32-bit slots and unpacks them by the column's type, after append()
 * has made sure that the slot can hold the value.
 */
#include "engine/CompactColumn.h"

#include <QDate>

namespace engine {

bool CompactColumn::fits(FieldType type)
{
    return type == FieldType::Short || type == FieldType::Long || type == FieldType::AutoInc ||
           type == FieldType::Date;
}

bool CompactColumn::append(const Value &value)
{
    // A blank value passes all the branches and keeps this marker.
    qint64 number = kBlank;
    if (const auto *integer = std::get_if<qint64>(&value); integer && m_type != FieldType::Date)
        number = *integer;
    else if (const auto *date = std::get_if<QDate>(&value);
             date && date->isValid() && m_type == FieldType::Date)
        number = date->toJulianDay();
    else if (!isBlank(value))
        return false;
    // A real number equal to the marker would read back as blank, so -2147483648 is refused and
    // -2147483647 is kept.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max() ||
        (number == kBlank && !isBlank(value)))
        return false;
    m_values.push_back(qint32(number));
    return true;
}

Value CompactColumn::value(Row row) const
{
    const qint32 number = m_values[row];
    if (number == kBlank)
        return {};
    if (m_type == FieldType::Date)
        return QDate::fromJulianDay(number);
    return qint64(number);
}

} // namespace engine
