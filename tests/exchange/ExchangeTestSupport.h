#pragma once

#include "calendar/ExtrWork.h"
#include "exchange/ImportAddress.h"

#include <QStringList>

// One address as "Field=value|..." (only the fields with a value, Geburtstag last), so that a
// table of cases can state what a reader must give in one text.
inline QString summary(const exchange::ImportAddress &a)
{
    QStringList parts;
    for (int f = 0; f < exchange::kAddressFieldCount; ++f)
        if (!a.text[size_t(f)].isEmpty())
            parts << exchange::fieldName(exchange::AddressField(f)) + u'=' + a.text[size_t(f)];
    if (a.birthday.isValid())
        parts << QStringLiteral("Geburtstag=") + ExtrWork::dateToText(a.birthday);
    return parts.join(u'|');
}
