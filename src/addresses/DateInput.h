#pragma once

#include "calendar/Clock.h"

#include <QDate>
#include <QString>

#include <optional>

namespace dataset {
class Field;
}

// The birth date as the user types it and as the data page shows it.
namespace addresses {

// Reads a date the way the desktop's short date format does: day, month and year separated
// by ".", a final "." allowed, blanks around it ignored. A year of one or two digits lies in
// the century of currentYear. Nothing for any other text, a day the month lacks, or a year
// outside 1..9999.
[[nodiscard]] std::optional<QDate> readShortDate(const QString &text, int currentYear);

// Turns a typed birth date into day.month.year with a four-digit year: every character but
// digits and dots dropped, runs of dots reduced, a year below 100 completed (above the
// current year's last two digits: the previous century; otherwise the current century when
// that date has passed, else the previous one). The empty text when no year was typed, the
// year does not convert, or the completion cannot read the typed text. Never throws.
[[nodiscard]] QString NormalizeDateInput(const QString &typed, const calendar::Clock &clock);

// The message for a birth date that cannot be read: the typed text in single quotes.
[[nodiscard]] QString invalidDateMessage(const QString &typed);

// Whether a birth date counts as set: a date after 14 June 98 (the earliest the table
// format keeps apart from "no date"). An invalid date is not set.
[[nodiscard]] bool isBirthdaySet(const QDate &date);

// The birthday field's value as a set birth date, or nothing.
[[nodiscard]] std::optional<QDate> setBirthday(const dataset::Field &field);

} // namespace addresses
