#pragma once

#include "calendar/Clock.h"
#include "exchange/ImportAddress.h"

#include <QByteArray>
#include <QDate>

#include <optional>
#include <vector>

namespace exchange {

// The day a birthday is celebrated in year: the day and month of birth, and for a 29 February
// birth 28 February in a common year (the day the age goes up, as AgeInYears counts).
[[nodiscard]] QDate celebrationInYear(const QDate &birth, int year);

// The first celebration on or after today.
[[nodiscard]] QDate nextCelebration(const QDate &birth, const QDate &today);

struct CalendarOptions {
    // Days before the birthday that a reminder (VALARM) goes off; none when empty.
    std::optional<int> alarmDaysAhead;
};

// The birthday calendar (RFC 5545) of the addresses that have a birthday: one all-day event a
// year per person (RRULE FREQ=YEARLY; a 29 February birth on the last day of February), its UID
// made from the record number (position) so that it stays the same from one writing to the next,
// the summary "Geburtstag: <first names> <surname>", the age at the next celebration seen from
// clock's today in the description (not for a birthday without year), and optionally a reminder.
// UTF-8, CR LF, lines folded after 75 octets.
[[nodiscard]] QByteArray writeBirthdayCalendar(const std::vector<ImportAddress> &addresses,
                                               const calendar::Clock &clock,
                                               const CalendarOptions &options = {});

} // namespace exchange
