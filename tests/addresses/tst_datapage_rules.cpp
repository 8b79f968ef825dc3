/*
 * Tests the functions that turn typed text into dates, record filters, sort statements and status
 * or error messages, without any table or window. Most tests come in pairs: the function ending in
 * _data lists inputs and expected results, and its partner runs once for each row. Wherever a
 * result depends on the current day, that day is passed in or held by a FixedClock, so the outcome
 * is the same on every run. The age search is also compared, birth date by birth date, with the
 * age that ExtrWork::AgeInYears computes.
 */
#include "addresses/DataStatus.h"
#include "addresses/DateInput.h"
#include "addresses/FilterTexts.h"
#include "addresses/SortColumns.h"
#include "addresses/WriteErrors.h"
#include "calendar/Clock.h"
#include "calendar/ExtrWork.h"
#include "engine/Error.h"
#include "engine/RecordLocks.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The pure rules of the data page: typed birth dates, filter texts, sort statements and the
// status texts.
class TstDataPageRules : public QObject {
    Q_OBJECT

private slots:
    // The rows take 13.12.2026 as today. A year below 100 is put into this century unless the date
    // would then lie in the future: 5.3.26 becomes 2026, but 24.12.26 would be eleven days ahead
    // and becomes 1926.
    void normalizeDateInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QDate>("stored"); // invalid: the entry is refused
        QTest::newRow("two-digit year above this year's")
            << u"5.3.80"_s << u"5.3.1980"_s << QDate(1980, 3, 5);
        QTest::newRow("this century, passed") << u"5.3.26"_s << u"5.3.2026"_s << QDate(2026, 3, 5);
        QTest::newRow("this century, not yet") << u"24.12.26"_s << u"24.12.1926"_s << QDate(1926, 12, 24);
        // The limit itself: today is not in the future, so the year stays 2026.
        QTest::newRow("today") << u"13.12.26"_s << u"13.12.2026"_s << QDate(2026, 12, 13);
        QTest::newRow("one-digit year") << u"1.1.5"_s << u"1.1.2005"_s << QDate(2005, 1, 1);
        QTest::newRow("year 27") << u"1.1.27"_s << u"1.1.1927"_s << QDate(1927, 1, 1);
        // An empty normalized text means that the entry was already given up at the first step, as
        // with the missing year and the letters below.
        QTest::newRow("commas") << u"5,3,80"_s << QString() << QDate();
        QTest::newRow("double dots") << u"5..3..1980"_s << u"5.3.1980"_s << QDate(1980, 3, 5);
        QTest::newRow("no year") << u"5.3"_s << QString() << QDate();
        // The final dot is kept in the text, and reading the date accepts it.
        QTest::newRow("final dot") << u"05.03.1980."_s << u"05.03.1980."_s << QDate(1980, 3, 5);
        // Normalizing leaves this text alone and the refusal comes from readShortDate(), just as
        // for 30.2.1980.
        QTest::newRow("five-digit year") << u"5.3.19800"_s << u"5.3.19800"_s << QDate();
        QTest::newRow("letters") << u"abc"_s << QString() << QDate();
        // The year counts by its value, not by its number of digits: 085 is 85, and since 2085
        // lies ahead it becomes 1985.
        QTest::newRow("leading zeros in year") << u"5.3.085"_s << u"5.3.1985"_s << QDate(1985, 3, 5);
        QTest::newRow("29 February") << u"29.2.1980"_s << u"29.2.1980"_s << QDate(1980, 2, 29);
        QTest::newRow("no such day") << u"30.2.1980"_s << u"30.2.1980"_s << QDate();
    }
    void normalizeDateInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        QFETCH(QDate, stored);
        const calendar::FixedClock clock(QDate(2026, 12, 13));
        const QString result = addresses::NormalizeDateInput(typed, clock);
        QCOMPARE(result, normalized);
        // The normalized text is read, not the typed one, so the two steps are tested as a chain.
        // A refusal is turned into an invalid QDate, which lets one column state both outcomes.
        const std::optional<QDate> date = addresses::readShortDate(result, 2026);
        QCOMPARE(date.value_or(QDate()), stored);
    }

    void invalidDateMessage()
    {
        QCOMPARE(addresses::invalidDateMessage(u"5.3"_s), u"'5.3' ist kein gültiges Datum"_s);
    }

    void birthdaySet_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("set");
        QTest::newRow("invalid") << QDate() << false;
        // The year is 98 AD, not 1998. The limit runs between these two days: 14.6.98 still counts
        // as no birthday, 15.6.98 as one.
        QTest::newRow("14 June 98") << QDate(98, 6, 14) << false;
        QTest::newRow("15 June 98") << QDate(98, 6, 15) << true;
        QTest::newRow("1980") << QDate(1980, 3, 5) << true;
    }
    void birthdaySet()
    {
        QFETCH(QDate, date);
        QFETCH(bool, set);
        QCOMPARE(addresses::isBirthdaySet(date), set);
    }

    void birthdayPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        // A pattern holds the zero-padded entry before the semicolon and two looser forms after
        // it, separated by a colon. In the second form just the day is padded, in the third
        // nothing is, and an unpadded one-digit part carries a star: 1.5 gives 01.05, then 01.5*
        // and 1*.5*.
        QTest::newRow("15") << u"15"_s << u"15;15:15"_s << QString();
        QTest::newRow("1") << u"1"_s << u"01;01:1*"_s << QString();
        QTest::newRow("1.5") << u"1.5"_s << u"01.05;01.5*:1*.5*"_s << QString();
        QTest::newRow("1.1") << u"1.1"_s << u"01.01;01.1*:1*.1*"_s << QString();
        QTest::newRow("12.12.") << u"12.12."_s << u"12.12.;12.12.:12.12."_s << QString();
        QTest::newRow("5.3.1980") << u"5.3.1980"_s << u"05.03.1980;05.3*.1980:5*.3*.1980"_s << QString();
        // A refused entry leaves the filter empty. The message quotes the offending part alone, so
        // 1.13 is answered with "13".
        QTest::newRow("32") << u"32"_s << QString() << u"Die Eingabe \"32\" ist kein gültiger Tageswert."_s;
        QTest::newRow("1.13") << u"1.13"_s << QString()
                              << u"Die Eingabe \"13\" ist kein gültiger Monatswert."_s;
        QTest::newRow("year") << u"1.1.12345"_s << QString()
                              << u"Die Eingabe \"12345\" ist kein gültiger Jahreswert."_s;
    }
    void birthdayPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        const addresses::FilterText result = addresses::BirthdayPatterns(typed);
        // Both members are compared in every row, so a pattern may not come with a message, nor a
        // message with a leftover pattern.
        QCOMPARE(result.filter, pattern);
        QCOMPARE(result.message, message);
    }

    void searchFilterText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("filter");
        const QDate day(2026, 12, 13);
        // A text search matches beginnings: a star is added unless the value already ends in one.
        QTest::newRow("prefix") << u"Mül"_s << u"Nachname"_s << day << u"(Nachname = 'Mül*')"_s;
        QTest::newRow("star at the end") << u"Mei*"_s << u"Nachname"_s << day << u"(Nachname = 'Mei*')"_s;
        QTest::newRow("only a star") << u"*"_s << u"Nachname"_s << day << u"(Nachname = '*')"_s;
        // The quote is doubled because a single one would end the literal in the filter too early.
        QTest::newRow("quote") << u"O'Neil"_s << u"Nachname"_s << day << u"(Nachname = 'O''Neil*')"_s;
        // The entry is a caption, not a column name: "Telefon" leads to PTel and "E-Mail" to
        // Email. Here it is found in lower case too.
        QTest::newRow("Vorname 2") << u"a"_s << u"vorname 2"_s << day << u"(Vorname2 = 'a*')"_s;
        QTest::newRow("E-Mail") << u"a"_s << u"E-Mail"_s << day << u"(Email = 'a*')"_s;
        QTest::newRow("Telefon") << u"0"_s << u"Telefon"_s << day << u"(PTel = '0*')"_s;
        QTest::newRow("Fax") << u"0"_s << u"Fax"_s << day << u"(PFax = '0*')"_s;
        QTest::newRow("Ort") << u"Mün"_s << u"Ort"_s << day << u"(Ort = 'Mün*')"_s;
        // A birthday is searched in the text column GBS, where parts of a date can match, using
        // the three forms from BirthdayPatterns(). The age rows below compare the date column
        // Geburtstag instead.
        QTest::newRow("birthday") << u"1.5"_s << u"Geburtstag"_s << day
                                  << u"(GBS = '01.05*') OR (GBS = '01.5*') OR (GBS = '1*.5*')"_s;
        // Someone who turns 30 today was born on 13.12.1996 and is the youngest match. A birth on
        // 13.12.1995 makes 31 today, so the range starts one day later.
        QTest::newRow("age 30") << u"30"_s << u"Alter"_s << day
                                << u"(Geburtstag >= '14.12.1995') AND (Geburtstag <= '13.12.1996')"_s;
        // 29 February: 28 February of a common year, as the age of a 29 February birth goes up.
        QTest::newRow("age on 29 February, common years")
            << u"30"_s << u"Alter"_s << QDate(2028, 2, 29)
            << u"(Geburtstag >= '01.03.1997') AND (Geburtstag <= '28.02.1998')"_s;
        // A person born on 29.02.1996 is 32 on this day, so the range for 31 begins right after
        // it.
        QTest::newRow("age on 29 February, leap year before")
            << u"31"_s << u"Alter"_s << QDate(2028, 2, 29)
            << u"(Geburtstag >= '01.03.1996') AND (Geburtstag <= '28.02.1997')"_s;
        // 2028 - 4 = 2024 has a 29 February, so the upper bound keeps the day: that birth turns 4
        // today.
        QTest::newRow("age on 29 February, leap year itself")
            << u"4"_s << u"Alter"_s << QDate(2028, 2, 29)
            << u"(Geburtstag >= '01.03.2023') AND (Geburtstag <= '29.02.2024')"_s;
    }
    void searchFilterText()
    {
        QFETCH(QString, value);
        QFETCH(QString, entry);
        QFETCH(QDate, today);
        QFETCH(QString, filter);
        const addresses::FilterText result = addresses::searchFilterText(value, entry, today);
        QCOMPARE(result.message, QString());
        QCOMPARE(result.filter, filter);
    }

    // The age search finds exactly the addresses whose shown age is the typed one, on every day:
    // at the year's turn and around 29 February, in common and leap years, for persons born on
    // 29 February too.
    void ageSearchAgreesWithShownAge_data()
    {
        QTest::addColumn<QDate>("today");
        // A common year, a leap year, and 2100, which is divisible by 4 and still a common year.
        for (const int year : {2025, 2028, 2100}) {
            for (const QDate &day : {QDate(year - 1, 12, 31), QDate(year, 1, 1), QDate(year, 2, 27),
                                     QDate(year, 2, 28), QDate(year, 2, 29), QDate(year, 3, 1)}) {
                // 29 February does not exist in 2025 and 2100, so 16 of the 18 combinations become
                // rows.
                if (day.isValid())
                    QTest::addRow("%s", qPrintable(day.toString(u"dd.MM.yyyy"_s))) << day;
            }
        }
    }
    void ageSearchAgreesWithShownAge()
    {
        QFETCH(QDate, today);
        // Holds the same day that AgeFilterText() receives, so both sides count from one today.
        const calendar::FixedClock clock(today);
        // Each group takes a full dd.MM.yyyy date of ten characters. The anchors make any other
        // form of the filter fail at the match instead of yielding wrong bounds.
        const QRegularExpression bounds(
            u"^\\(Geburtstag >= '(.{10})'\\) AND \\(Geburtstag <= '(.{10})'\\)$"_s);
        for (const int age : {0, 1, 3, 4, 25, 100}) {
            const addresses::FilterText result =
                addresses::AgeFilterText(QString::number(age), u"Alter"_s, today);
            QVERIFY2(result.ok(), qPrintable(result.message));
            const QRegularExpressionMatch match = bounds.match(result.filter);
            QVERIFY2(match.hasMatch(), qPrintable(result.filter));
            const QDate lower = QDate::fromString(match.captured(1), u"dd.MM.yyyy"_s);
            const QDate upper = QDate::fromString(match.captured(2), u"dd.MM.yyyy"_s);
            // Every birth date from two years before the range to a year after it (or today).
            const QDate last = std::min(today, QDate(today.year() - age + 1, 12, 31));
            // For age 25 on 29.02.2028 this runs from 01.01.2001 to 31.12.2004, while the right
            // births lie in 2002 and 2003, so errors on either side show up. For ages 0 and 1 the
            // end is capped at today, as nobody is born later.
            for (QDate birth(today.year() - age - 2, 1, 1); birth <= last; birth = birth.addDays(1)) {
                const bool found = lower <= birth && birth <= upper;
                const bool shown = ExtrWork::AgeInYears(birth, clock) == age;
                // The text is built just for a mismatch, and QFAIL leaves the function at the
                // first one.
                if (found != shown)
                    QFAIL(qPrintable(u"age %1, born %2: shown age %3, found %4 (%5)"_s.arg(age)
                                         .arg(ExtrWork::dateToText(birth))
                                         .arg(ExtrWork::AgeInYears(birth, clock))
                                         .arg(found)
                                         .arg(result.filter)));
            }
        }
    }

    void ageErrors_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("letter") << u"x"_s;
        // The year of birth would be 2026 - 2026 = 0, which the calendar does not have.
        QTest::newRow("before year 1") << u"2026"_s;
        // A negative age points into the future: 2026 + 8000 = 10026.
        QTest::newRow("after 9999") << u"-8000"_s;
    }
    void ageErrors()
    {
        QFETCH(QString, value);
        const addresses::FilterText result = addresses::AgeFilterText(value, u"Alter"_s, QDate(2026, 12, 13));
        QVERIFY(!result.ok());
        // An age without a usable year of birth is answered in the same words as a letter. The
        // caption is passed as "Alter" and appears in capitals.
        QCOMPARE(result.message, u"Eingabefehler!\r\rDie Eingabe \""_s + value +
                                     u"\" im Suchfeld ALTER\rist kein gültiger Zahlenwert.\r\r"
                                     u"Verwenden Sie ausschließlich ganzzahlige Werte\r"
                                     u"ohne jegliche Zusätze z.B. \"30\"."_s);
    }

    void gridHint()
    {
        // The column is put in capitals, the typed value stays as it is.
        QCOMPARE(addresses::filteredGridHint(u"Mün"_s, u"Ort"_s),
                 u"Übersicht aller Adressen, begrenzt durch Suchfilter:  ORT = \"Mün\""_s);
    }

    void sortStatements_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("status");
        // Puts the expected texts together from the parts that differ, so each call below names
        // the column, the direction, the indexed column and the caption.
        const auto row = [](const QString &column, bool ascending, const QString &indexed,
                            const QString &word) {
            const QString name = column + (ascending ? u" asc"_s : u" desc"_s);
            // A higher age means an earlier birth, so Alter ascending needs a descending index on
            // Geburtstag. The status text still names the direction that was asked for.
            const bool ascIndex = column == u"Alter"_s ? !ascending : ascending;
            QTest::newRow(qPrintable(name))
                << column << ascending
                << u"CREATE "_s + (ascIndex ? u"ASC"_s : u"DESC"_s) +
                       u" INDEX pIndex ON \"KXAdressen.db\" ("_s + indexed + u")"_s
                << u" Sortierung:  "_s + word + (ascending ? u" -> Aufsteigend"_s : u" -> Absteigend"_s);
        };
        for (bool ascending : {true, false}) {
            row(u"Nachname"_s, ascending, u"Nachname"_s, u"NACHNAME"_s);
            row(u"Vorname"_s, ascending, u"Vorname"_s, u"VORNAME"_s);
            row(u"Geburtstag"_s, ascending, u"Geburtstag"_s, u"GEBURTSTAG"_s);
            // The caption differs from the column name here, as it does for PTel, Mobil, PFax and
            // Email, so the status text cannot simply be the column in capitals.
            row(u"GBSi"_s, ascending, u"GBSi"_s, u"GEBURTSTAG - JAHRESBEZOGEN"_s);
            row(u"Land"_s, ascending, u"Land"_s, u"LAND"_s);
            row(u"PLZ"_s, ascending, u"PLZ"_s, u"PLZ"_s);
            row(u"Ort"_s, ascending, u"Ort"_s, u"ORT"_s);
            row(u"Strasse"_s, ascending, u"Strasse"_s, u"STRASSE"_s);
            row(u"PTel"_s, ascending, u"PTel"_s, u"TELEFON"_s);
            row(u"Email"_s, ascending, u"Email"_s, u"E-MAIL"_s);
            row(u"Mobil"_s, ascending, u"Mobil"_s, u"MOBILTELEFON"_s);
            row(u"PFax"_s, ascending, u"PFax"_s, u"FAX"_s);
            row(u"Alter"_s, ascending, u"Geburtstag"_s, u"ALTER"_s);
        }
    }
    void sortStatements()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        QFETCH(QString, statement);
        QFETCH(QString, status);
        QCOMPARE(addresses::sortIndexStatement(column, ascending), statement);
        QCOMPARE(addresses::sortStatusText(column, ascending), status);
        // The caption must be found in lower case too: after startup the sort state holds the
        // column as "nachname".
        QCOMPARE(addresses::sortStatusText(column.toLower(), ascending), status);
    }

    void unknownSortColumnShowsOnlyTheDirection()
    {
        // Without a known caption the whole front part falls away, the word "Sortierung:"
        // included, and no error is raised.
        QCOMPARE(addresses::sortStatusText(u"Bemerk"_s, false), u" -> Absteigend"_s);
    }

    void countTexts_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        // Zero takes the plural; 1 is the case with "Adresse". The leading and doubled spaces
        // belong to the expected text.
        QTest::newRow("none") << qint64(0) << u" Datenverwaltung:  0  Adressen"_s;
        QTest::newRow("one") << qint64(1) << u" Datenverwaltung:  1  Adresse"_s;
        // A count above 999 is written without a thousands separator.
        QTest::newRow("many") << qint64(1234) << u" Datenverwaltung:  1234  Adressen"_s;
    }
    void countTexts()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(addresses::addressCountText(count), text);
    }

    void panelWidths_data()
    {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("width");
        // At a bar height of 19 the text width counts unchanged, and 20 is added: 100 + 20 = 120.
        QTest::newRow("design height") << 100 << 19 << 120;
        // The text width grows with the bar before the fixed 20 is added: 100 * 22 / 19 comes to
        // 116, and 116 + 20 = 136. Scaling the sum instead would give 139.
        QTest::newRow("taller bar rounds down") << 100 << 22 << 136; // 115.79
        QTest::newRow("taller bar rounds up") << 101 << 23 << 142;   // 122.26 -> 122
        // Without text the fixed 20 is what remains.
        QTest::newRow("empty text") << 0 << 19 << 20;
    }
    void panelWidths()
    {
        QFETCH(int, textWidth);
        QFETCH(int, barHeight);
        QFETCH(int, width);
        QCOMPARE(addresses::statusPanelWidth(textWidth, barHeight), width);
    }

    // Every kind of refused write gets the operation and a German reason, with the engine's
    // own description for support; an unstorable character is named instead.
    void writeFailureMessages_data()
    {
        using C = engine::Error::Category;
        using addresses::WriteKind;
        QTest::addColumn<WriteKind>("kind");
        QTest::addColumn<C>("category");
        // Holds the beginning of the message only; the text for the i/o row, for example, stops in
        // the middle of a sentence.
        QTest::addColumn<QString>("start");
        // The first line depends on the kind of operation and the paragraph after it on the
        // error's category, which is why the rows for Post can share this part.
        const QString save = u"Der Datensatz kann nicht gespeichert werden.\r\r"_s;
        QTest::newRow("post, locked") << WriteKind::Post << C::Locked
                                      << save + u"Die Adressdatenbank wird gerade von einem anderen Programm "
                                                u"benutzt."_s;
        QTest::newRow("post, i/o") << WriteKind::Post << C::Io
                                   << save + u"Die Dateien der Adressdatenbank können nicht geschrieben"_s;
        QTest::newRow("delete, corrupt") << WriteKind::Delete << C::Corrupt
                                         << u"Der Datensatz kann nicht gelöscht werden.\r\r"
                                            u"Die Dateien der Adressdatenbank sind beschädigt."_s;
        QTest::newRow("edit, gone") << WriteKind::Edit << C::NotFound
                                    << u"Der Datensatz kann nicht bearbeitet werden.\r\r"
                                       u"Der Datensatz oder die Adressdatenbank ist nicht mehr vorhanden."_s;
        QTest::newRow("post, constraint")
            << WriteKind::Post << C::Constraint << save + u"Ein Wert passt nicht in sein Feld."_s;
        // This category has no reason of its own and gets the general one.
        QTest::newRow("post, other") << WriteKind::Post << C::Unsupported
                                     << save + u"Unerwarteter Fehler der Datenbank."_s;
    }
    void writeFailureMessages()
    {
        QFETCH(addresses::WriteKind, kind);
        QFETCH(engine::Error::Category, category);
        QFETCH(QString, start);
        // Every row uses the same description, so the end of the message can be checked apart from
        // the category.
        const engine::Error error(category, u"KXAdressen.db: probe"_s);
        const QString text = addresses::writeFailureMessage(kind, error, std::nullopt);
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY(text.endsWith(u"\r\rFehlerbeschreibung: KXAdressen.db: probe"_s));
        // The character lies above U+FFFF and takes two QChars in the string, so its code point is
        // given as a separate number.
        const addresses::UnstorableText emoji{u"Bemerkung"_s, u"😀"_s, 0x1F600};
        // With an unstorable character, both the reason and the description give way, whatever the
        // error's category. The first line stays, and is cut here from the earlier text at its
        // first \r.
        QCOMPARE(addresses::writeFailureMessage(kind, error, emoji),
                 text.section(u'\r', 0, 0) +
                     u"\r\rDas Feld \"Bemerkung\" enthält das Zeichen \"😀\" (U+1F600), das die "
                     u"Adressdatenbank nicht speichern kann.\rBitte ersetzen Sie dieses Zeichen."_s);
    }

    // Another user holds, changed or deleted the record: the engine's own German text says it
    // all, without the general reason and without a second description.
    void otherUsersRefusals_data()
    {
        using addresses::WriteKind;
        using C = engine::Error::Category;
        QTest::addColumn<WriteKind>("kind");
        QTest::addColumn<C>("category");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("firstLine");
        // Category and wording come from the engine's own functions, so these rows follow along
        // when the engine words them differently.
        const engine::Error held = engine::recordLockedError();
        const engine::Error deleted = engine::recordDeletedError();
        QTest::newRow("edit, held") << WriteKind::Edit << held.category() << held.message()
                                    << u"Der Datensatz kann nicht bearbeitet werden."_s;
        QTest::newRow("post, deleted") << WriteKind::Post << deleted.category() << deleted.message()
                                       << u"Der Datensatz kann nicht gespeichert werden."_s;
        // This text carries the unsaved entries and is therefore written out. Its \n breaks must
        // pass through unchanged, although the message joins its own parts with \r.
        QTest::newRow("post, changed")
            << WriteKind::Post << C::Changed
            << u"Der Datensatz wurde inzwischen von einem anderen Benutzer geändert.\n\n"
               u"Ihre Eingaben (nicht gespeichert):\nOrt: Aachen"_s
            << u"Der Datensatz kann nicht gespeichert werden."_s;
    }
    void otherUsersRefusals()
    {
        QFETCH(addresses::WriteKind, kind);
        QFETCH(engine::Error::Category, category);
        QFETCH(QString, engineText);
        QFETCH(QString, firstLine);
        const engine::Error error(category, engineText);
        // Compared as a whole and not by its start and end, so that anything added around the
        // engine's text fails the test.
        QCOMPARE(addresses::writeFailureMessage(kind, error, std::nullopt),
                 firstLine + u"\r\r"_s + engineText);
    }
};

// Runs with a QCoreApplication alone, so the functions tested here must manage without windows and
// fonts.
QTEST_GUILESS_MAIN(TstDataPageRules)
#include "tst_datapage_rules.moc"
