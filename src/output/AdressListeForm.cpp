/*
 * Turns the records of a print query into an address list report. buildReport() sets up title,
 * page and column headings, then walks the query and has detailBand() make one band from whichever
 * record is current. Headings and bands give the same left edges separately, so a column must be
 * moved in both places.
 */
#include "output/AdressListeForm.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "output/ListLayout.h"

using namespace Qt::StringLiterals;

using output::fieldText;

report::Report TAdressListeF::buildReport(dataset::DataSet &QPrint) const
{
    report::Report r;
    r.title = output::addressListTitle();
    r.page = output::listPage(m_listPos);
    r.pageHeader = output::listPageHeader(u"Adressenliste"_s, {u"erstellt am"_s, 50.3, 69.8},
                                          {{u"Name"_s, 0.0},
                                           {u"Strasse"_s, 50.8},
                                           {u"Wohnort"_s, 95.2},
                                           {u"Telefon"_s, 141.8},
                                           {u"Geburtstag"_s, 171.4}});
    // An empty query adds no bands, which leaves just the page header and the summary.
    for (QPrint.first(); !QPrint.eof(); QPrint.next())
        r.details.push_back(detailBand(QPrint));
    r.summary = output::listSummary(QRLabel9);
    return r;
}

report::Band TAdressListeF::detailBand(dataset::DataSet &QPrint) const
{
    const report::FontStyle font = output::listFont(m_listPos);
    report::Band band;
    band.height = output::kDetailHeight;
    // Each text ends shortly before the next column starts: strasse runs from 50.8 to 50.8 + 42.9
    // = 93.7, and adresse begins at 95.2.
    band.texts = {output::detailText(u"namen"_s, 0.0, 48.9, fieldText(QPrint, u"namen"_s), font, true),
                  output::detailText(u"strasse"_s, 50.8, 42.9, fieldText(QPrint, u"strasse"_s), font, true),
                  output::detailText(u"adresse"_s, 95.2, 45.0, fieldText(QPrint, u"adresse"_s), font, true),
                  output::detailText(u"ptel"_s, 141.8, 28.6, fieldText(QPrint, u"ptel"_s), font, true),
                  output::detailText(u"gbs"_s, 171.4, 26.5, fieldText(QPrint, u"gbs"_s), font, false)};
    return band;
}
