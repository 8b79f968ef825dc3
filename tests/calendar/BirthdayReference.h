#pragma once

// Straightforward, deliberately slow transcriptions of the birthday rules, step by step
// as they are defined. The tests check the real functions against them over many dates;
// the benchmarks use them as the naive peer.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cmath>

namespace reference {

// Completed years by walking from the birth date one year at a time. "now" carries the
// time of day: the distance now - birth is truncated toward zero to whole days.
inline int ageByYearLoop(const QDate &birth, const QDateTime &now)
{
    const double elapsed =
        double(birth.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86'400'000.0;
    auto remaining = qint64(std::trunc(elapsed));
    int count = -1;
    QDate x = birth;
    while (remaining >= 0) {
        if (x.month() == 2 && x.day() == 29)
            x = x.addDays(1);
        const QDate next(x.year() + 1, x.month(), x.day());
        remaining -= x.daysTo(next);
        ++count;
        x = next;
    }
    return count >= 1 ? count : 0;
}

// "dd.mm." of the birth date followed by a year, read back as "dd.mm.yyyy".
inline QDate birthdayByText(const QDate &birth, int year)
{
    const QString dayMonth = birth.toString(QStringLiteral("dd.MM.yyyy")).left(6);
    return QDate::fromString(dayMonth + QString::number(year), QStringLiteral("dd.MM.yyyy"));
}

// Days to the next birthday by forming the date text year after year until it is not
// before today; -1 as soon as a text does not form a date.
inline int daysUntilBirthdayByText(const QDate &birth, const QDate &today)
{
    int year = today.year();
    QDate next = birthdayByText(birth, year);
    while (next.isValid() && next < today)
        next = birthdayByText(birth, ++year);
    return next.isValid() ? int(today.daysTo(next)) : -1;
}

} // namespace reference
