#pragma once

#include "state/AppState.h"

#include <QByteArray>
#include <QString>

namespace dataset {
class DataSet;
}

// The lines of an address export file: the header line of the 13 export columns and one line per
// record, each item written as delimiter, text, delimiter and joined by the separator.
//
// So that every reader of CSV (RFC 4180: LibreOffice, Excel) reads back exactly the values, a
// value is protected where it would otherwise break the file: with a delimiter, a delimiter
// inside the value is doubled; without one (the delimiter "<Kein>", the Excel format), a value
// that holds the separator, a double quote or a line break is enclosed in double quotes with its
// double quotes doubled. Values without such characters are written unchanged.
namespace KXExportU {

// ";" for 0, "," for 1, a tab for 2, empty for any other code.
[[nodiscard]] QString SeparatorText(int code);
// Empty for 0, "'" for 1, '"' for 2, empty for any other code.
[[nodiscard]] QString DelimiterText(int code);

// One item of a line: text as the separator and delimiter codes of exp write it.
[[nodiscard]] QString itemText(const QString &text, int separator, int delimiter);

// Fills exp.Fields[].Name from exp.FieldNames, leaving out "NR", "GBS", "GBSI", "Alter",
// "Vornamen" and "Wochentag" (compared without case), and appends the header line to exp.Lines.
// Names beyond the 13th are not exported.
void AddHeaderLine(TKXExport &exp);
// Fills exp.Fields[].Value from the current record of dataSet (the column "Geburtstag" from the
// field "GBS") and appends its line to exp.Lines. A field the data set lacks gives an empty value.
void AddRecordLine(TKXExport &exp, const dataset::DataSet &dataSet);

// An export file's contents and the number of records in it.
struct ExportFile {
    QByteArray bytes;
    qint64 records = 0;
};

// The file of all records: puts fieldNames (empty: the names of dataSet's fields, in order) into
// exp.FieldNames and the header line's names into exp.Fields, then gives the header line and one
// line per record of dataSet from the first, in its order (after an implicit post), as fileBytes()
// would write those lines. The rows are read without moving: dataSet stays on its record and no
// scroll events run. Text the table stores in a code page is copied as bytes where no character
// changes (Windows-1252 tables), without a detour through QString.
[[nodiscard]] ExportFile exportAllRecords(TKXExport &exp, dataset::DataSet &dataSet,
                                          const QStringList &fieldNames = {});

// The names of dataSet's fields, in order.
[[nodiscard]] QStringList fieldNames(const dataset::DataSet &dataSet);

// The file contents: every line followed by CR LF, in Windows-1252 (a character it lacks becomes
// "?"), without byte-order mark.
[[nodiscard]] QByteArray fileBytes(const QStringList &lines);

// Writes bytes to path atomically: the old file stays as it was unless the whole new file was
// written. Returns an empty text on success, else the reason.
[[nodiscard]] QString writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace KXExportU
