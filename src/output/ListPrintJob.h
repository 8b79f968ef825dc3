#pragma once

#include "report/ReportTypes.h"
#include "state/AppState.h"

#include <QStringList>

namespace dataset {
class QueryDataSet;
}

// The part of list printing that the printing dialog and termello-db share: the print query for
// the chosen list and the report over its result.
namespace output {

// The statement lines of the print query for listPos.Listenart and listPos.Datenauswahl: the
// address list with its computed columns sorted by name, or the birthday list (only records with a
// birthday when Datenauswahl is 0) in calendar order.
[[nodiscard]] QStringList printStatement(const TListPos &listPos);

// "Datensatz" for exactly one record, "Datensätze" otherwise.
[[nodiscard]] QString countWord(qint64 count);

// Points QPrint at folder, sets the print statement and opens it (engine::Error when that fails),
// then builds the report of the chosen list with its summary caption (and, for the birthday list,
// the year printYear).
[[nodiscard]] report::Report buildListReport(dataset::QueryDataSet &QPrint, const QString &folder,
                                             const TListPos &listPos, int printYear);

} // namespace output
