#pragma once

#include "exchange/ImportAddress.h"
#include "exchange/TextDecoding.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace exchange {

// What a column of a contact spreadsheet holds.
enum class CsvTarget {
    Unknown,   // a header the reader does not know: ask the user (or ignore)
    Ignore,    // known, but nothing the address table keeps
    Field,     // one text column of the table (CsvColumn::field)
    Birthday,  // the whole birthday (readBirthday)
    BirthYear, // a part of the birthday in columns of its own
    BirthMonth,
    BirthDay,
    FullName,   // "first names surname" in one column
    PhoneType,  // "Phone n - Type" / "Phone n - Label" of numbered phone columns
    PhoneValue, // "Phone n - Value"
};

// Where several columns fill one field, the value of the lower rank wins, whatever the column
// order: private (0) before second and other numbers (1) before business (2); the street, postcode,
// place and country are all taken from the one address of the lowest rank the row has.
inline constexpr int kPrivateRank = 0;
inline constexpr int kOtherRank = 1;
inline constexpr int kBusinessRank = 2;

struct CsvColumn {
    QString header;
    CsvTarget target = CsvTarget::Unknown;
    AddressField field = AddressField::Bemerk;
    int group = 0; // the n of numbered phone columns
    int rank = kPrivateRank;
};

// A contact spreadsheet split into its header and rows.
struct CsvTable {
    QStringList headers;
    std::vector<QStringList> rows;
    std::vector<int> rowLines; // the file line (1-based) on which each row starts
    QChar separator = u',';
    QChar quote = u'"';
    TextEncoding encoding = TextEncoding::Utf8;
};

// Reads delimited text as spreadsheets and this program's export write it: the separator is the
// one of ";", ",", tab that the header line holds most often; values may be enclosed in double
// quotes (or, when the header line begins with one, in apostrophes), with the quote doubled inside
// and line breaks kept (RFC 4180); lines end in CR LF, LF or CR. The text is UTF-8 with or without
// byte-order mark, UTF-16 with one, or Windows-1252. Rows without any value are left out.
[[nodiscard]] CsvTable readCsv(const QByteArray &bytes);

// The column meaning of each header, by name without letter case, blanks and punctuation: this
// program's export (Nachname ... PFax), the German and English exports of the common address
// books and mail programs, and numbered phone columns.
[[nodiscard]] std::vector<CsvColumn> mapCsvHeaders(const QStringList &headers);

// The addresses of the rows under the given column meanings (Unknown and Ignore are skipped),
// each field from the column of the lowest rank that has a value, else from the first such column.
// Text is trimmed (the remark excepted), line breaks of the remark become CR LF, "/" in numbers
// becomes "-", the country becomes its code (countryCode); a full name is split at its last blank.
[[nodiscard]] std::vector<ImportAddress> csvAddresses(const CsvTable &table,
                                                      const std::vector<CsvColumn> &columns);

} // namespace exchange
