#pragma once

#include "report/ReportTypes.h"
#include "state/AppState.h"

namespace dataset {
class DataSet;
}

// The address list: one line per record of the print query (columns namen, strasse, adresse,
// ptel, gbs), sorted as the query delivers them, on the paper and in the list font of the list
// print settings. The settings are read when the report is built.
class TAdressListeF {
public:
    explicit TAdressListeF(const TListPos &listPos) : m_listPos(listPos) {}

    // The summary caption after the count, e.g. "Datensätze, sortiert nach Namen".
    QString QRLabel9;

    // The report over every record of QPrint from its first on (QPrint ends up past its last
    // record). Fields are looked up by name without letter case; a missing one prints empty.
    [[nodiscard]] report::Report buildReport(dataset::DataSet &QPrint) const;

private:
    [[nodiscard]] report::Band detailBand(dataset::DataSet &QPrint) const;

    const TListPos &m_listPos;
};
