#pragma once

#include <QDate>
#include <QString>

namespace exchange {

// The birthday forms of contact files, read into a date:
//  vCard and ISO 8601: 19900213, 1990-02-13, --0213, --02-13, each optionally followed by a time
//  part ("T..." or " hh:mm..."), which is ignored;
//  German: 13.02.1990, 3.2.1990, 13.02. and 13.02 (without year);
//  US spreadsheets: 2/13/1990 (month first).
// A birthday without year gets kUnknownBirthYear. Invalid for an empty text, an unknown form or a
// day the month does not have (31.02.1990, 29.02.1991).
[[nodiscard]] QDate readBirthday(const QString &text);

// Whether text stands for no birthday: empty, or only zeros and separators ("0/0/00" of some
// spreadsheet exports, "00.00.0000").
[[nodiscard]] bool isEmptyDate(const QString &text);

// The date when year, month and day form one (the year empty or 0: kUnknownBirthYear).
[[nodiscard]] QDate birthdayFromParts(const QString &year, const QString &month, const QString &day);

} // namespace exchange
