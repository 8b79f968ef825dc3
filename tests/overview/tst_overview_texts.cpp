/*
 * Checks the texts and numbers behind the birthday overview, from SQL statements, headings and row
 * values to column widths, colours and mail links, by calling free functions and comparing their
 * results with literals written out here. Table-driven tests come in pairs: Qt Test calls the slot
 * ending in _data first, then the slot of the same name once for each row, where QFETCH reads the
 * columns back by name. Dates are fixed values, and the row tests pass in a clock that stands
 * still, so the results do not depend on the day of the run. The SQL statements are compared as
 * text and not run.
 */
#include "calendar/Clock.h"
#include "calendar/ExtrWork.h"
#include "overview/BirthdaySearch.h"
#include "overview/OverviewActions.h"
#include "overview/OverviewRows.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace overview;

namespace {

// Turns a literal such as "13.12.2026", day first, into a date. The literals here hold digits and
// dots, for which Latin-1 is enough.
QDate day(const char *text)
{
    return ExtrWork::dateFromText(QString::fromLatin1(text));
}

// Reduces a day table to its LIKE patterns, in table order, so that dayTableEntries() can compare
// the whole list in one step and a failure names the first entry that differs.
QStringList patterns(const QList<TTagRec> &days)
{
    QStringList result;
    for (const TTagRec &d : days)
        result << d.Pattern;
    return result;
}

// The expected select list of todayStatement(), spelled out to the last blank. The statements for
// the days ahead and for a month write the same columns a little differently ("ptel,mobil" or
// "pfax"), so this constant does not fit them.
const QString selectToday = u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, "
                            u"vorname2, ptel, mobil, pFax, UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| "
                            u"vorname2 AS name, plz ||\",   \"|| ort AS wohnort, email FROM KXAdressen.db"_s;

} // namespace

// Holds no fields, so the tests share no state and can be run singly. Qt Test finds its tests as
// private slots; a method moved out of that section would silently stop running.
class TstOverviewTexts : public QObject {
    Q_OBJECT

private slots:
    // The table starts with today itself and holds as many consecutive calendar days as the size
    // says: seven days from 29.12.2026 end with 04.01. The trailing % leaves the year of birth
    // open.
    void dayTableEntries_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one week in December")
            << day("13.12.2026") << 7 << QStringList{u"13.12.%"_s, u"14.12.%"_s, u"15.12.%"_s, u"16.12.%"_s,
                                                     u"17.12.%"_s, u"18.12.%"_s, u"19.12.%"_s};
        QTest::newRow("over the year end")
            << day("29.12.2026") << 7 << QStringList{u"29.12.%"_s, u"30.12.%"_s, u"31.12.%"_s, u"01.01.%"_s,
                                                     u"02.01.%"_s, u"03.01.%"_s, u"04.01.%"_s};
        // 2028 is a leap year, so three days from 28.02. include 29.02.; in 2027 the next day is
        // already 01.03., and no pattern for 29 February appears.
        QTest::newRow("leap day inside")
            << day("28.02.2028") << 3 << QStringList{u"28.02.%"_s, u"29.02.%"_s, u"01.03.%"_s};
        QTest::newRow("common year end of February")
            << day("28.02.2027") << 2 << QStringList{u"28.02.%"_s, u"01.03.%"_s};
        // Size 0 gives an empty list, without even today's entry.
        QTest::newRow("size 0") << day("13.12.2026") << 0 << QStringList{};
    }
    void dayTableEntries()
    {
        QFETCH(QDate, today);
        QFETCH(int, size);
        QFETCH(QStringList, expected);
        const QList<TTagRec> days = dayTable(today, size);
        QCOMPARE(patterns(days), expected);
        // DayMonth must be the pattern without its last two characters: "13.12.%" gives "13.12".
        for (const TTagRec &d : days)
            QCOMPARE(d.DayMonth, d.Pattern.left(5));
    }

    // In a LIKE pattern an underscore stands for exactly one character, so "__.03.%" covers all
    // days of March in any year. The month needs its leading zero, or it would not line up with
    // dates written as dd.MM.
    void monthPatterns()
    {
        QCOMPARE(monthPatternOfDay(TTagRec{u"13.12.%"_s, u"13.12"_s}), u"__.12.%"_s);
        QCOMPARE(monthPatternOf(3), u"__.03.%"_s);
        QCOMPARE(monthPatternOf(12), u"__.12.%"_s);
        QCOMPARE(monthOfPattern(u"__.03.%"_s), 3);
        // Text that holds no month yields 0, which lies outside 1 to 12 and so cannot be mistaken
        // for a real month.
        QCOMPARE(monthOfPattern(u"x"_s), 0);
    }

    // Compares the complete text, line breaks and quotes included, so even a changed blank in the
    // statement fails here.
    void todaySearchStatement()
    {
        QCOMPARE(todayStatement(TTagRec{u"13.12.%"_s, u"13.12"_s}),
                 selectToday +
                     u"\nWHERE gbs LIKE \"13.12.%\"\nAND gbsi >= \"0\"\nORDER BY gbsi ASC, Geburtstag ASC"_s);
    }

    void aheadSearchStatement()
    {
        // The table's first entry is today and gets no LIKE line, so four days from 29.12. leave
        // three. Together with the SELECT, WHERE, AND and ORDER BY lines that makes 3 + 4 = 7.
        const QString statement = aheadStatement(dayTable(day("29.12.2026"), 4));
        const QStringList lines = statement.split(u'\n');
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines[0].contains(u"ptel,mobil, pfax, UPPER(Nachname)"_s));
        // The first LIKE line begins with a blank and the later ones with OR, so that no OR
        // follows WHERE directly. The order is that of the day table, with 01.01. after 31.12.
        QCOMPARE(lines.mid(1), (QStringList{u"WHERE"_s, u" gbs LIKE \"30.12.%\""_s,
                                            u"OR gbs LIKE \"31.12.%\""_s, u"OR gbs LIKE \"01.01.%\""_s,
                                            u"AND gbsi >= \"0\""_s, u"ORDER BY gbsi ASC, Geburtstag ASC"_s}));
        // A look-ahead of one day has exactly one LIKE line.
        QCOMPARE(aheadStatement(dayTable(day("13.12.2026"), 2)).count(u"LIKE"_s), 1);
    }

    void monthSearchStatement()
    {
        // A month needs a single LIKE line, because its pattern already covers all the days; the
        // statement therefore has a fixed length of four lines.
        const QStringList lines = monthStatement(u"__.03.%"_s).split(u'\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].contains(u"ptel, mobil, pfax, UPPER"_s));
        QCOMPARE(lines[1], u"WHERE gbs LIKE \"__.03.%\""_s);
    }

    // The range in the second heading runs from tomorrow to today plus the number of days: 13
    // December and 6 give 14 to 19 December. Day and month names are expected in German.
    void headings_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("aheadDays");
        QTest::addColumn<QString>("todayText");
        QTest::addColumn<QString>("aheadText");
        QTest::newRow("13 December")
            << day("13.12.2026") << 6 << u"Heute   (Sonntag, 13. Dezember)"_s
            << u"6-Tage-Vorausschau   (Montag, 14. Dezember - Samstag, 19. Dezember)"_s;
        // With one day ahead both ends of the range fall on the same date, and the heading still
        // prints it twice.
        QTest::newRow("1 June, no leading zero")
            << day("01.06.2026") << 1 << u"Heute   (Montag, 1. Juni)"_s
            << u"1-Tage-Vorausschau   (Dienstag, 2. Juni - Dienstag, 2. Juni)"_s;
        QTest::newRow("year end") << day("29.12.2026") << 6 << u"Heute   (Dienstag, 29. Dezember)"_s
                                  << u"6-Tage-Vorausschau   (Mittwoch, 30. Dezember - Montag, 4. Januar)"_s;
    }
    void headings()
    {
        QFETCH(QDate, today);
        QFETCH(int, aheadDays);
        QFETCH(QString, todayText);
        QFETCH(QString, aheadText);
        QCOMPARE(todayHeading(today), todayText);
        QCOMPARE(aheadHeading(today, aheadDays), aheadText);
    }

    // The singular text ends in a blank that makes up for the missing "e", so both forms are
    // equally long after the number. 1234 is printed without a thousands separator.
    void counters_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << 1 << u"1  Geburtstag gefunden "_s;
        QTest::newRow("two") << 2 << u"2  Geburtstage gefunden"_s;
        QTest::newRow("many") << 1234 << u"1234  Geburtstage gefunden"_s;
    }
    void counters()
    {
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(counterText(count), expected);
    }

    // A position key is the day's place in a year counted from 0 in which 29 February has its own
    // place: 1 March is 31 + 29 = 60 and 31 December 365. That is why 29.12. has key 363 although
    // 2026 is no leap year. The list for the days ahead starts with today, so three days give four
    // keys.
    void positionKeys()
    {
        // Over the year end: 29.12 (363), 30.12, 31.12, then 1 January (0) on.
        QCOMPARE(aheadPositionKeys(day("29.12.2026"), 3), (QList<int>{363, 364, 365, 0}));
        // Month: 32 days forward, then back to the first of the month.
        const QList<int> keys = monthPositionKeys(day("03.03.2026"), u"__.03.%"_s);
        // The first 32 keys run forward from 3 March, the last three back over 62, 61 and 60.
        // Today's key 62 thus stands at index 0 and again at index 32, and on the first of a month
        // the backward part is today's key alone, 32 + 1 = 33.
        QCOMPARE(keys.size(), 32 + 3);
        QCOMPARE(keys.first(), ExtrWork::DayIndex(u"03.03"_s));
        QCOMPARE(keys.mid(32), (QList<int>{62, 61, 60}));
        // On the first day of the month nothing lies behind today.
        QCOMPARE(monthPositionKeys(day("01.03.2026"), u"__.03.%"_s).size(), 33);
    }

    // Columns amTag to next hold the expected row. The kind travels as an int and is cast back in
    // rows(); year is the year being shown, which may differ from the year of today.
    void rows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("amTag");
        QTest::addColumn<QString>("wochenTag");
        QTest::addColumn<int>("alter");
        QTest::addColumn<QString>("next");
        const int today = int(OverviewKind::Today), ahead = int(OverviewKind::Ahead),
                  month = int(OverviewKind::Month);
        // 13.12.1980 was a Saturday; 13.12.2026 is a Sunday.
        QTest::newRow("today row") << today << day("13.12.1980") << day("13.12.2026") << 2026 << u"Sonntag"_s
                                   << u"(So)"_s << 46 << u"Heute"_s;
        // Same birth date and day as the row above, but outside the today grid the short weekday
        // is that of the birth date, Saturday, and no longer that of this year's birthday.
        QTest::newRow("same person ahead: weekday of birth")
            << ahead << day("13.12.1980") << day("13.12.2026") << 2026 << u"Sonntag"_s << u"(Sa)"_s << 46
            << u"Heute"_s;
        // The age counts completed years: on 13.12.2026 someone born on 14.12.1990 is still 35 and
        // turns 36 the next day.
        QTest::newRow("tomorrow") << ahead << day("14.12.1990") << day("13.12.2026") << 2026 << u"Montag"_s
                                  << u"(Fr)"_s << 35 << u"Morgen"_s;
        QTest::newRow("six days") << ahead << day("19.12.1990") << day("13.12.2026") << 2026 << u"Samstag"_s
                                  << u"(Mi)"_s << 35 << u"6 Tage"_s;
        QTest::newRow("29 Feb today in a leap year")
            << today << day("29.02.1980") << day("29.02.2028") << 2028 << u"Dienstag"_s << u"(Di)"_s << 48
            << u"Heute"_s;
        // 29.02.2027 does not exist, so the birthday's weekday and the distance stay empty. The
        // weekday of birth and the age do not need that date and are still filled in.
        QTest::newRow("29 Feb ahead in a common year") << ahead << day("29.02.1980") << day("26.02.2027")
                                                       << 2027 << QString() << u"(Fr)"_s << 46 << QString();
        QTest::newRow("29 Feb in the month grid of a common year")
            << month << day("29.02.1980") << day("13.12.2026") << 2027 << QString() << u"(Fr)"_s << 46
            << QString();
        // The distance runs from today to the birthday in the shown year: 12.12.2025 lies 365 + 1
        // days before 13.12.2026. The age ignores the shown year and stays 56.
        QTest::newRow("month, other year: yesterday")
            << month << day("12.12.1970") << day("13.12.2026") << 2025 << u"Freitag"_s << u"(Sa)"_s << 56
            << u"-366 Tage"_s;
        QTest::newRow("month, this year: yesterday")
            << month << day("12.12.1970") << day("13.12.2026") << 2026 << u"Samstag"_s << u"(Sa)"_s << 56
            << u"Gestern"_s;
        QTest::newRow("month: 12 days ago") << month << day("01.12.1970") << day("13.12.2026") << 2026
                                            << u"Dienstag"_s << u"(Di)"_s << 56 << u"-12 Tage"_s;
        // The shown year can also lie ahead: from 13.12.2026 to 01.12.2027 it is 365 - 12 = 353
        // days.
        QTest::newRow("month: next year") << month << day("01.12.1970") << day("13.12.2026") << 2027
                                          << u"Mittwoch"_s << u"(Di)"_s << 56 << u"353 Tage"_s;
        // A birth date before 29.03.1845 is treated like a missing one, with empty texts and age
        // 0; the next row shows that the limit day itself counts.
        QTest::newRow("born too early") << month << day("28.03.1845") << day("13.12.2026") << 2026
                                        << QString() << QString() << 0 << QString();
        QTest::newRow("first day counted") << today << day("29.03.1845") << day("29.03.2026") << 2026
                                           << u"Sonntag"_s << u"(So)"_s << 181 << u"Heute"_s;
        QTest::newRow("no birth date")
            << today << QDate() << day("13.12.2026") << 2026 << QString() << QString() << 0 << QString();
    }
    void rows()
    {
        QFETCH(int, kind);
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(int, year);
        // The clock is pinned to the row's date, so "Heute" and the ages come out the same
        // whenever the test runs.
        const calendar::FixedClock clock(today);
        QFETCH(QString, amTag);
        QFETCH(QString, wochenTag);
        QFETCH(int, alter);
        QFETCH(QString, next);
        const OverviewRowValues row = calculateOverviewRow(OverviewKind(kind), birth, year, clock);
        QCOMPARE(row.amTag, amTag);
        QCOMPARE(row.wochenTag, wochenTag);
        QCOMPARE(row.alter, alter);
        QCOMPARE(row.naechsterGeb, next);
    }

    // Pins the range of distances that still get a text: the today grid stops after 400, the ahead
    // grid still shows 1000, and the month grid reaches back to -999. Outside its range a grid
    // shows an empty text. Negative numbers appear in the month grid, while the other two give
    // nothing for -1 and -12.
    void distanceTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        const int today = int(OverviewKind::Today), ahead = int(OverviewKind::Ahead),
                  month = int(OverviewKind::Month);
        QTest::newRow("today grid: -1") << today << -1 << QString();
        QTest::newRow("today grid: 400") << today << 400 << u"400 Tage"_s;
        QTest::newRow("today grid: 401") << today << 401 << QString();
        QTest::newRow("ahead grid: 1000") << ahead << 1000 << u"1000 Tage"_s;
        QTest::newRow("ahead grid: -12") << ahead << -12 << QString();
        QTest::newRow("month: -999") << month << -999 << u"-999 Tage"_s;
        QTest::newRow("month: -1000") << month << -1000 << QString();
        QTest::newRow("month: 1001") << month << 1001 << QString();
    }
    void distanceTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, days);
        QFETCH(QString, expected);
        QCOMPARE(nextBirthdayText(OverviewKind(kind), days), expected);
    }

    // The kinds share the column order but differ in details: the field at index 2 is spelled
    // WochenTag or Wochentag, and the column at index 6 is wider in the month grid. The record
    // number comes last and is hidden, so it is there for lookups without being seen.
    void columns()
    {
        const QList<OverviewColumn> today = overviewColumns(OverviewKind::Today);
        const QList<OverviewColumn> month = overviewColumns(OverviewKind::Month);
        QCOMPARE(today.size(), 9);
        QCOMPARE(today[2].field, u"WochenTag"_s);
        QCOMPARE(month[2].field, u"Wochentag"_s);
        QCOMPARE(today[4].title, u"Nächster Geburtstag"_s);
        QCOMPARE(today[6].width, 120);
        QCOMPARE(month[6].width, 140);
        QCOMPARE(month[7].width, 150);
        QVERIFY(!today[8].visible);
        QCOMPARE(today[8].field, u"Nr"_s);
    }

    // The expected width is window * base / 744, rounded: 800 * 80 / 744 is 86.02 and gives 86.
    void scaling_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("expected");
        QTest::newRow("800 x 80") << 800 << 80 << 86;
        QTest::newRow("design width") << 744 << 105 << 105;
        // An exact half goes to the even neighbour: 62 * 30 / 744 = 2.5 gives 2, while 186 * 30 /
        // 744 = 7.5 gives 8. Ordinary rounding would give 3 in the first case.
        QTest::newRow("half to even, down") << 62 << 30 << 2;
        QTest::newRow("half to even, up") << 186 << 30 << 8;
    }
    void scaling()
    {
        QFETCH(int, window);
        QFETCH(int, base);
        QFETCH(int, expected);
        QCOMPARE(scaledColumnWidth(window, base, 744), expected);
    }

    // Five different values make a mixed-up colour visible. Birth date and weekday share one
    // colour, and the address fields, the record number among them, share another. The names are
    // passed in differing case, such as AMTAG and naechstergeb.
    void columnColors()
    {
        TGridColors colors;
        colors.GridColorWoTag = 1;
        colors.GridColorGeburtstag = 2;
        colors.GridColorAlter = 3;
        colors.GridColorNaechster = 4;
        colors.GridColorAdressdaten = 5;
        QCOMPARE(overviewColumnColor(u"AMTAG"_s, colors), TColor(1));
        QCOMPARE(overviewColumnColor(u"geburtstag"_s, colors), TColor(2));
        QCOMPARE(overviewColumnColor(u"WochenTag"_s, colors), TColor(2));
        QCOMPARE(overviewColumnColor(u"Alter"_s, colors), TColor(3));
        QCOMPARE(overviewColumnColor(u"naechstergeb"_s, colors), TColor(4));
        for (const QString &field : {u"name"_s, u"wohnort"_s, u"email"_s, u"Nr"_s})
            QCOMPARE(overviewColumnColor(field, colors), TColor(5));
    }

    // An empty address asks for nothing, an address with a character that is not allowed is
    // reported as invalid, and both leave the URL empty.
    void mailRequests_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::newRow("overview") << u"anna@example.org"_s << birthdaySubject()
                                  << int(MailRequest::Kind::Open)
                                  << u"mailto:anna@example.org?subject=Happy%20Birthday"_s;
        // An empty subject drops the subject parameter but keeps the question mark, so the link
        // ends in "?".
        QTest::newRow("data page: ends with the question mark")
            << u"anna@example.org"_s << QString() << int(MailRequest::Kind::Open)
            << u"mailto:anna@example.org?"_s;
        QTest::newRow("empty") << QString() << birthdaySubject() << int(MailRequest::Kind::Nothing)
                               << QString();
        QTest::newRow("umlaut") << u"jürgen@example.org"_s << birthdaySubject()
                                << int(MailRequest::Kind::InvalidAddress) << QString();
        QTest::newRow("ampersand") << u"a&b@example.org"_s << QString()
                                   << int(MailRequest::Kind::InvalidAddress) << QString();
        // The question mark and equals sign of the address are percent-encoded as %3F and %3D.
        // They therefore stay part of the recipient, and the one real "?" is that before the
        // subject.
        QTest::newRow("header injection stays in the address")
            << u"a@b.org?cc=x@y.org"_s << birthdaySubject() << int(MailRequest::Kind::Open)
            << u"mailto:a@b.org%3Fcc%3Dx@y.org?subject=Happy%20Birthday"_s;
    }
    void mailRequests()
    {
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(int, kind);
        QFETCH(QString, url);
        const MailRequest request = mailRequest(address, subject);
        QCOMPARE(int(request.kind), kind);
        // The encoded form is compared because the default text form of a QUrl shows %20 as a
        // blank again. It is pure ASCII, so Latin-1 loses nothing.
        QCOMPARE(QString::fromLatin1(request.url.toEncoded()), url);
    }

    void messageAndCaptions()
    {
        QCOMPARE(invalidAddressMessage(),
                 u"Die E-Mail-Adresse enthält ungültige Zeichen.\rÜberprüfen Sie die "
                 u"Adresse bitte auf nicht erlaubte Zeichen."_s);
        // The blank before the closing quote belongs to the name passed in, not to the caption.
        // The overview's SQL builds such names when vorname2 is empty, since it puts a blank
        // between the two first names. The & marks the menu shortcut.
        QCOMPARE(mailItemCaption(u"MÜLLER,  Hans "_s), u"&E-Mail an  \" MÜLLER,  Hans \"  senden"_s);
        QCOMPARE(openRecordItemCaption(u"MÜLLER,  Hans "_s),
                 u"&Datensatz  \" MÜLLER,  Hans \"  in der DATENVERWALTUNG anzeigen"_s);
        // Without a name the captions are texts of their own, not the usual ones with an empty
        // pair of quotes.
        QCOMPARE(mailItemCaption(QString()), u"&E-Mail an <?> senden"_s);
        QCOMPARE(openRecordItemCaption(QString()), u"&Datensatz in der Datenverwaltung einstellen"_s);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include below has to stay,
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstOverviewTexts)
#include "tst_overview_texts.moc"
