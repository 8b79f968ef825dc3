#pragma once

#include "calendar/Clock.h"

#include <QDate>
#include <QString>

// Date and birthday arithmetic, numeric text helpers, text and path helpers.
// Free functions without state; none of them throws.
namespace ExtrWork {

// Day of the year 2000 (0 = 1 January, 365 = 31 December) of the day and month in the
// first five characters of text ("dd.mm"); -1 when they do not form a date.
[[nodiscard]] int DayIndex(const QString &text);

} // namespace ExtrWork
