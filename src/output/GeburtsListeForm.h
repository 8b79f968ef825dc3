#pragma once

#include "report/ReportTypes.h"
#include "state/AppState.h"

namespace dataset {
class DataSet;
}

// The birthday list of one year: one line per record of the print query (all columns of the
// address table) with the birth date, an arrow, the age reached in the year, the name, street,
// postcode and place, and telephone; on the paper and in the list font of the list print settings.
class TGeburtsListeF {
public:
    TGeburtsListeF(const TListPos &listPos, int printYear) : m_listPos(listPos), m_printYear(printYear) {}

    // The year shown in the page header (set by the printing dialog).
    QString QRLJahr;
    // The summary caption after the count, e.g. "Datensätze, sortiert nach Geburtstag, jahresbezogen".
    QString QRLabel9;

    // The report over every record of QPrint from its first on (QPrint ends up past its last record).
    [[nodiscard]] report::Report buildReport(dataset::DataSet &QPrint) const;

    // Texts of the detail labels for the current record of QPrint.
    // The age in the print year followed by "." (0 for a later birth); empty without a readable GBS.
    [[nodiscard]] QString QRLAlterPrint(const dataset::DataSet &QPrint) const;
    // The birth date "dd.mm.yyyy"; empty when GBS is empty.
    [[nodiscard]] static QString QRLGeburtPrint(const dataset::DataSet &QPrint);
    // First names and the surname in capitals, e.g. "Hans Peter MÜLLER".
    [[nodiscard]] static QString GetNameText(const dataset::DataSet &QPrint);
    [[nodiscard]] static QString QRLStrassePrint(const dataset::DataSet &QPrint);
    // Postcode, a blank, place (the blank always).
    [[nodiscard]] static QString QRLAdressePrint(const dataset::DataSet &QPrint);
    [[nodiscard]] static QString QRLTelPrint(const dataset::DataSet &QPrint);

    // Left edges of the arrow and the age (mm): 5 × font size + 40 pixels of the 96-dpi design,
    // the age 16 pixels further (arrow 20 pixels wide, less 4).
    [[nodiscard]] static double arrowLeft(int fontSize);
    [[nodiscard]] static double ageLeft(int fontSize);

private:
    [[nodiscard]] report::Band detailBand(const dataset::DataSet &QPrint) const;

    const TListPos &m_listPos;
    int m_printYear;
};
