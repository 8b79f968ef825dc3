/*
 * Turns the records of a print query into a birthday list report for one year. buildReport() lays
 * out the page header and walks the query, and detailBand() asks the text methods for the labels
 * of the current record. QRLJahr and QRLabel9 are copied into the report while it is built, so
 * they must be set before that call. The ages come from the constructor's print year and not from
 * QRLJahr, so the caller has to keep the two in step.
 */
#include "output/GeburtsListeForm.h"

#include "calendar/ExtrWork.h"
#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "output/ListLayout.h"

using namespace Qt::StringLiterals;
using output::fieldText;
using report::mmFromDesignPixels;

namespace {

// Used for the arrow label's width and in ageLeft(), so that the age moves along when the arrow
// gets wider.
constexpr double kArrowWidthPixels = 20;

} // namespace

report::Report TGeburtsListeF::buildReport(dataset::DataSet &QPrint) const
{
    report::Report r;
    r.title = output::birthdayListTitle();
    r.page = output::listPage(m_listPos);
    r.pageHeader = output::listPageHeader(u"Geburtstagsliste"_s, {u"erstellt am:"_s, 52.4, 72.0},
                                          {{u"Geburtstag"_s, 0.0},
                                           {u"Name"_s, 42.3},
                                           {u"Strasse"_s, 82.5},
                                           {u"Wohnort"_s, 122.8},
                                           {u"Telefon"_s, 167.2}});
    // Label and year are two texts because only the year is bold. The label ends at 114.3 + 21.0 =
    // 135.3, just before the year at 135.5.
    r.pageHeader.texts.push_back({114.3,
                                  output::kHeaderInfoTop,
                                  21.0,
                                  u"für das Jahr:"_s,
                                  output::arial(10),
                                  {},
                                  {},
                                  false,
                                  false,
                                  u"QRLabelJahr"_s});
    r.pageHeader.texts.push_back({135.5,
                                  output::kHeaderInfoTop,
                                  20.0,
                                  QRLJahr,
                                  output::arial(10, true),
                                  {},
                                  {},
                                  false,
                                  false,
                                  u"QRLJahr"_s});
    // detailBand() reads the current record, so it has to be called before next() moves on.
    for (QPrint.first(); !QPrint.eof(); QPrint.next())
        r.details.push_back(detailBand(QPrint));
    r.summary = output::listSummary(QRLabel9);
    return r;
}

report::Band TGeburtsListeF::detailBand(const dataset::DataSet &QPrint) const
{
    const report::FontStyle font = output::listFont(m_listPos);
    report::FontStyle boldFont = font;
    boldFont.bold = true;
    // The arrow follows the list font in colour only; its size stays 10 whatever size the settings
    // hold.
    report::FontStyle arrowFont = output::arial(10);
    arrowFont.family = u"Courier New"_s;
    arrowFont.color = font.color;
    const int size = m_listPos.ListPosFontSize;
    using report::TextAlign;
    report::Band band;
    band.height = output::kDetailHeight;
    // Age and arrow shift with the font size to make room for the birth date on their left, while
    // the columns from the name on stay fixed under their headings.
    band.texts = {output::detailText(u"QRLAlter"_s, ageLeft(size), 10.6, QRLAlterPrint(QPrint), boldFont,
                                     false, TextAlign::Right),
                  output::detailText(u"QRLGeburt"_s, 0.0, 27.8, QRLGeburtPrint(QPrint), boldFont, false),
                  output::detailText(u"QRLAm"_s, arrowLeft(size), mmFromDesignPixels(kArrowWidthPixels),
                                     u"->"_s, arrowFont, false, TextAlign::Right),
                  output::detailText(u"QRLName"_s, 42.3, 38.1, GetNameText(QPrint), font, true),
                  output::detailText(u"QRLStrasse"_s, 82.5, 38.4, QRLStrassePrint(QPrint), font, true),
                  output::detailText(u"QRLAdresse"_s, 122.8, 42.6, QRLAdressePrint(QPrint), font, true),
                  output::detailText(u"QRLTel"_s, 167.2, 29.9, QRLTelPrint(QPrint), font, true)};
    return band;
}

QString TGeburtsListeF::QRLAlterPrint(const dataset::DataSet &QPrint) const
{
    const QDate birth = ExtrWork::dateFromText(fieldText(QPrint, u"GBS"_s));
    // Without a valid date there is no year to subtract, so the label stays empty instead of
    // showing a made-up age.
    if (!birth.isValid())
        return {};
    // Only the years count, because the list shows the age reached during the print year, whether
    // or not the birthday has passed. A birth in 1950 gives "74." for 2024; one in 2030 would give
    // -6 and is raised to "0.".
    const int age = std::max(0, m_printYear - ExtrWork::YearOfDate(birth));
    return QString::number(age) + u'.';
}

QString TGeburtsListeF::QRLGeburtPrint(const dataset::DataSet &QPrint)
{
    // GBS decides whether a date is printed at all, but the date itself comes from the field
    // Geburtstag.
    if (fieldText(QPrint, u"GBS"_s).isEmpty())
        return {};
    const dataset::Field *field = QPrint.findField(u"Geburtstag"_s);
    return field ? ExtrWork::dateToText(field->asDate()) : QString();
}

QString TGeburtsListeF::GetNameText(const dataset::DataSet &QPrint)
{
    QString name;
    // Puts a blank only between parts that hold text, so an empty Vorname2 leaves no double blank:
    // "Hans", "" and "Müller" become "Hans MÜLLER".
    const auto append = [&name](const QString &part) {
        if (part.isEmpty())
            return;
        if (!name.isEmpty())
            name += u' ';
        name += part;
    };
    append(fieldText(QPrint, u"Vorname"_s));
    append(fieldText(QPrint, u"Vorname2"_s));
    append(ExtrWork::UpperCaseDE(fieldText(QPrint, u"Nachname"_s)));
    return name;
}

QString TGeburtsListeF::QRLStrassePrint(const dataset::DataSet &QPrint)
{
    return fieldText(QPrint, u"Strasse"_s);
}

QString TGeburtsListeF::QRLAdressePrint(const dataset::DataSet &QPrint)
{
    return fieldText(QPrint, u"PLZ"_s) + u' ' + fieldText(QPrint, u"Ort"_s);
}

QString TGeburtsListeF::QRLTelPrint(const dataset::DataSet &QPrint)
{
    return fieldText(QPrint, u"PTel"_s);
}

// Size 10 gives 5 × 10 + 40 = 90 pixels, about 23.8 mm at 96 dpi.
double TGeburtsListeF::arrowLeft(int fontSize)
{
    return mmFromDesignPixels(5.0 * fontSize + 40.0);
}

// Size 10 gives 90 + 20 - 4 = 106 pixels, about 28.0 mm. The age label thus starts 4 pixels before
// the arrow label ends at 110; the age is right-aligned, which keeps short numbers away from the
// arrow.
double TGeburtsListeF::ageLeft(int fontSize)
{
    return mmFromDesignPixels(5.0 * fontSize + 40.0 + kArrowWidthPixels - 4.0);
}
