/*
 * Supplies the pieces from which a list report is put together, as plain values measured in
 * millimetres and points; nothing is drawn here. Paper and list font come from the user's
 * settings, while header and summary use fixed sizes through arial(). Texts such as the date, the
 * page number and the count are left empty and carry only a TextKind that says what belongs there.
 */
#include "output/ListLayout.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"

#include "state/ColorValue.h"

using namespace Qt::StringLiterals;
using report::Band;
using report::BandText;
using report::FontStyle;
using report::TextAlign;
using report::TextKind;

namespace output {

report::PageSetup listPage(const TListPos &listPos)
{
    report::PageSetup page;
    page.width = listPos.ListPosWidth;
    page.height = listPos.ListPosHeight;
    return page;
}

FontStyle listFont(const TListPos &listPos)
{
    FontStyle font;
    font.family = listPos.ListPosFontName;
    font.pointSize = listPos.ListPosFontSize;
    font.bold = listPos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::Bold);
    font.italic = listPos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::Italic);
    font.underline = listPos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::Underline);
    font.strikeOut = listPos.ListPosFontStyle.testFlag(ExtrWork::FontStyle::StrikeOut);
    const QColor color = toQColor(listPos.ListPosFontColor);
    // A stored colour that does not convert to a valid QColor prints black.
    font.color = color.isValid() ? color : QColor(Qt::black);
    return font;
}

// Family and colour are not set here but come from the defaults of FontStyle, so changing those
// defaults changes the header and the summary too.
FontStyle arial(double size, bool bold)
{
    FontStyle font;
    font.pointSize = size;
    font.bold = bold;
    return font;
}

namespace {

// The initialiser is positional and must follow the member order of BandText, in which align comes
// before kind, the reverse of the parameters here. detailText() fills the same members and passes
// true and grows where this one has two false flags.
BandText label(const QString &name, double left, double top, double width, const QString &text,
               const FontStyle &font, TextKind kind = TextKind::Fixed, TextAlign align = TextAlign::Left)
{
    // Labels of the header and the summary size themselves to their text: one line, never cut.
    return {left, top, width, text, font, align, kind, false, false, name};
}

} // namespace

Band listPageHeader(const QString &titleLabel, const DateLabel &date,
                    const std::vector<ColumnHeading> &headings)
{
    Band band;
    band.height = 22.0;
    // The date caption is exactly as wide as the gap up to the date: with captionLeft 100 and
    // dateLeft 120 it gets 20 mm. A dateLeft smaller than captionLeft would make the width
    // negative.
    band.texts = {
        label(u"QRLabel1"_s, 2.1, 2.1, 48.0, titleLabel, arial(16, true)),
        label(u"QRLabelErstellt"_s, date.captionLeft, kHeaderInfoTop, date.dateLeft - date.captionLeft,
              date.caption, arial(10)),
        label(u"QRSysDate"_s, date.dateLeft, kHeaderInfoTop, 30.0, {}, arial(10, true), TextKind::SystemDate),
        label(u"QRLabelSeite"_s, 168.8, kHeaderInfoTop, 8.5, u"Seite"_s, arial(10)),
        label(u"QRSysPage"_s, 177.3, kHeaderInfoTop - 0.5, 12.0, {}, arial(12, true), TextKind::PageNumber,
              TextAlign::Center)};
    FontStyle headingFont = arial(11, true);
    headingFont.italic = true;
    headingFont.underline = true;
    // The name is derived from the text, so two headings with the same text would also share their
    // name.
    for (const ColumnHeading &heading : headings)
        band.texts.push_back(
            label(u"Heading"_s + heading.text, heading.left, 14.8, 40.0, heading.text, headingFont));
    return band;
}

Band listSummary(const QString &caption)
{
    Band band;
    band.height = 10.6;
    band.lines = {{-0.5, 2.1, 193.4, 2}};
    // The count is right-aligned and ends at 4.2 + 10.8 = 15.0 mm. The caption starts at 16.4 mm,
    // so the gap between them stays 1.4 mm however many digits the number has.
    band.texts = {
        label(u"QRSysCount"_s, 4.2, 5.8, 10.8, {}, arial(10, true), TextKind::Count, TextAlign::Right),
        label(u"QRLabel9"_s, 16.4, 5.8, 170.0, caption, arial(10))};
    return band;
}

BandText detailText(const QString &name, double left, double width, const QString &text,
                    const FontStyle &font, bool grows, TextAlign align)
{
    return {left, 2.1, width, text, font, align, TextKind::Fixed, true, grows, name};
}

QString addressListTitle()
{
    return u" Termello Rix - Adressenliste"_s;
}

QString birthdayListTitle()
{
    return u" Termello Rix - Geburtstagsliste"_s;
}

// The two print statements deliver different columns; "namen" and "adresse", for instance, are
// computed only for the address list. The lookup therefore uses findField() and tests for null.
QString fieldText(const dataset::DataSet &dataSet, const QString &name)
{
    const dataset::Field *field = dataSet.findField(name);
    return field ? field->asString() : QString();
}

} // namespace output
