#include "calendar/ExtrWork.h"

namespace ExtrWork {

int DayIndex(const QString &text)
{
    const QDate d = QDate::fromString(text.left(5) + QStringLiteral(".2000"), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? int(QDate(2000, 1, 1).daysTo(d)) : -1;
}

} // namespace ExtrWork
