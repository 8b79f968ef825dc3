/*
 * Turns a date into the texts and keys the three birthday searches work with. The day table comes
 * first: its LIKE patterns go into the today and look-ahead statements, and its first entry also
 * yields the month pattern. The statements match the text field gbs and sort by gbsi, the same
 * number the position keys hold, so a cursor can be placed by trying the keys in turn.
 */
#include "overview/BirthdaySearch.h"

#include "calendar/ExtrWork.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace overview {

namespace {

QString selectLine(const QString &phoneColumns)
{
    return u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, "_s %
           phoneColumns %
           u", UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, "
           u"plz ||\",   \"|| ort AS wohnort, email FROM KXAdressen.db"_s;
}

QString likeCondition(const QString &pattern)
{
    return u"gbs LIKE \""_s % pattern % u"\""_s;
}

// The conditions must already be in lines, because the closing AND and ORDER BY are appended
// behind them.
QString statement(QStringList lines)
{
    lines << u"AND gbsi >= \"0\""_s << u"ORDER BY gbsi ASC, Geburtstag ASC"_s;
    return lines.join(u'\n');
}

// "Sonntag, 13. Dezember"
QString dayWithMonth(const QDate &date)
{
    return weekdayNameOf(date) % u", "_s % QString::number(date.day()) % u". "_s %
           ExtrWork::MonthName(date.month());
}

} // namespace

QList<TTagRec> dayTable(const QDate &today, int size)
{
    QList<TTagRec> days;
    if (!today.isValid())
        return days;
    for (int i = 0; i < size; ++i) {
        // The first six characters of the date text keep the second dot: 13.12.2026 gives the
        // pattern "13.12.%" and the text "13.12", so a birth in whatever year matches.
        const QString text = ExtrWork::dateToText(today.addDays(i));
        days.append(TTagRec{text.left(6) + u'%', text.left(5)});
    }
    return days;
}

QString monthPatternOfDay(const TTagRec &today)
{
    return u"__"_s + today.Pattern.mid(2);
}

QString monthPatternOf(int month)
{
    return u"__."_s % ExtrWork::ZeroPad(month, 2) % u".%"_s;
}

int monthOfPattern(const QString &pattern)
{
    bool ok = false;
    // Characters 3 and 4 are the month digits; a shorter text leaves nothing to convert, and ok
    // stays false.
    const int month = pattern.mid(3, 2).toInt(&ok);
    return ok ? month : 0;
}

QString todayStatement(const TTagRec &today)
{
    return statement({selectLine(u"ptel, mobil, pFax"_s), u"WHERE "_s + likeCondition(today.Pattern)});
}

QString aheadStatement(const QList<TTagRec> &days)
{
    QStringList lines{selectLine(u"ptel,mobil, pfax"_s), u"WHERE"_s};
    // Entry 0 is today and is left out. With seven entries this writes six conditions, the first
    // without OR.
    for (qsizetype i = 1; i < days.size(); ++i)
        lines << (i == 1 ? u" "_s : u"OR "_s) + likeCondition(days[i].Pattern);
    return statement(lines);
}

QString monthStatement(const QString &pattern)
{
    return statement({selectLine(u"ptel, mobil, pfax"_s), u"WHERE "_s + likeCondition(pattern)});
}

QString todayHeading(const QDate &today)
{
    return u"Heute   ("_s % dayWithMonth(today) % u")"_s;
}

QString aheadHeading(const QDate &today, int aheadDays)
{
    return QString::number(aheadDays) % u"-Tage-Vorausschau   ("_s % dayWithMonth(today.addDays(1)) %
           u" - "_s % dayWithMonth(today.addDays(aheadDays)) % u")"_s;
}

QString counterText(int count)
{
    return QString::number(count) + (count == 1 ? u"  Geburtstag gefunden "_s : u"  Geburtstage gefunden"_s);
}

QList<int> aheadPositionKeys(const QDate &today, int aheadDays)
{
    QList<int> keys;
    for (int i = 0; i <= aheadDays; ++i)
        keys << ExtrWork::DayIndex(ExtrWork::dateToText(today.addDays(i)));
    return keys;
}

QList<int> monthPositionKeys(const QDate &today, const QString &monthPattern)
{
    QList<int> keys = aheadPositionKeys(today, 31);
    // A pattern without a month gives month 0 and so an invalid date, which keeps the loop below
    // from running.
    const QDate first(today.year(), monthOfPattern(monthPattern), 1);
    keys << ExtrWork::DayIndex(ExtrWork::dateToText(today));
    // On 13 December with "__.12.%" this adds the 12th back to the 1st. For a month later than
    // today's it adds nothing.
    for (QDate day = today.addDays(-1); first.isValid() && day >= first; day = day.addDays(-1))
        keys << ExtrWork::DayIndex(ExtrWork::dateToText(day));
    return keys;
}

QString weekdayNameOf(const QDate &date)
{
    // Qt counts Monday = 1 .. Sunday = 7; our weekday numbers start with Sunday = 1.
    return date.isValid() ? ExtrWork::WeekdayName(date.dayOfWeek() % 7 + 1) : QString();
}

} // namespace overview
