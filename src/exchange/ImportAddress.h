#pragma once

#include <QDate>
#include <QString>

#include <array>

// One address as read from a contact file, in the columns of the address table.
namespace exchange {

// The text columns of the address table that an import fills, in table order (Bemerk last).
enum class AddressField : int {
    Nachname,
    Vorname,
    Vorname2,
    Land,
    PLZ,
    Ort,
    Strasse,
    PTel,
    Email,
    Mobil,
    PFax,
    Bemerk,
};
inline constexpr int kAddressFieldCount = 12;

// Column name of field in the address table ("Nachname", ..., "Bemerk").
[[nodiscard]] QString fieldName(AddressField field);
// Characters the column holds; 0 for the memo Bemerk (no limit).
[[nodiscard]] int fieldSize(AddressField field);

// The year stored for a birthday whose year is not known (day and month only). 1604 is a leap
// year, so 29 February can be kept, and it is the year other address books use for the same
// purpose, so the birthday goes back out as one without a year.
inline constexpr int kUnknownBirthYear = 1604;

struct ImportAddress {
    std::array<QString, kAddressFieldCount> text;
    // The birthday as given (empty: none), for messages.
    QString birthdayText;
    // The date read from birthdayText; invalid when there is none or it could not be read.
    // A birthday without year carries kUnknownBirthYear.
    QDate birthday;
    // Where the address stands in its file (card or line number, 1-based), for messages.
    int position = 0;

    [[nodiscard]] QString &operator[](AddressField f) { return text[size_t(f)]; }
    [[nodiscard]] const QString &operator[](AddressField f) const { return text[size_t(f)]; }
    [[nodiscard]] bool operator==(const ImportAddress &other) const
    {
        return text == other.text && birthday == other.birthday;
    }
};

} // namespace exchange
