#pragma once

#include <QDate>
#include <QString>

// The texts of the search filter below the address grid: the record filters for the three
// kinds of search and the messages for values they cannot use. Pure functions.
namespace addresses {

enum class SearchKind { Text, Birthday, Age };

// What a search value gives: the filter text, or the message that explains why there is
// none (error box, OK). Both empty never happens.
struct FilterText {
    QString filter;
    QString message;
    [[nodiscard]] bool ok() const { return message.isEmpty(); }
};

// The kind of search of a field entry of the search box ("Alter", "Geburtstag", any other),
// letter case ignored.
[[nodiscard]] SearchKind searchKind(const QString &entry);

// The column a text search of the entry compares: "Vorname 2" -> Vorname2, "E-Mail" -> Email,
// "Telefon" -> PTel, "Fax" -> PFax (letter case ignored); any other entry is the column.
[[nodiscard]] QString searchColumn(const QString &entry);

// The grid's hint while a filter is (being) set for value and entry.
[[nodiscard]] QString filteredGridHint(const QString &value, const QString &entry);

// The three "begins with" patterns of a birthday search on the stored text "dd.mm.yyyy",
// joined as A + ";" + B + ":" + C; or the message for a day, month or year out of range.
[[nodiscard]] FilterText BirthdayPatterns(const QString &value);

// The range of birth dates of the persons whose age is value today; or the input error
// message naming the entry. The range holds exactly the birth dates for which
// ExtrWork::AgeInYears gives value today: as that rule lets a person born on 29 February
// grow older on 28 February in common years, on 28 February of a common year and on 29
// February the range ends with the 29 February of its last year (28 February where that
// year has none) and begins on 1 March.
[[nodiscard]] FilterText AgeFilterText(const QString &value, const QString &entry, const QDate &today);

// The whole filter for value in the entry's field (value of 1 to 20 characters), every "**"
// reduced to "*". today is used by the age search only.
[[nodiscard]] FilterText searchFilterText(const QString &value, const QString &entry, const QDate &today);

// The message for a search value of 21 or more characters.
[[nodiscard]] QString valueTooLongMessage();

} // namespace addresses
