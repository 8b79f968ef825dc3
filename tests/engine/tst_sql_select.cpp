// SELECT as the program sends it: the three birthday searches, their computed columns, the two
// list-printing queries, and the WHERE language on a small address book in memory.

#include "SqlFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sqlfixture;
using engine::Error;

namespace {

// The three column lists differ only in small spellings: pFax with a capital F here, pfax in the
// other two. searchResultFields() expects this spelling in the result, so do not merge them into
// one constant.
const QString kSelectToday =
    u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel, mobil, pFax, "
    u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz ||\",   \"|| ort AS wohnort, email "
    u"FROM KXAdressen.db"_s;
// The missing blank in "ptel,mobil" is deliberate input for the parser: a comma separates columns
// with or without a blank behind it.
const QString kSelectAhead =
    u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel,mobil, pfax, "
    u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz ||\",   \"|| ort AS wohnort, email "
    u"FROM KXAdressen.db"_s;
const QString kSelectMonth =
    u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel, mobil, pfax, "
    u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz ||\",   \"|| ort AS wohnort, email "
    u"FROM KXAdressen.db"_s;

// Cuts the year off and puts a wildcard in its place, so that any year of birth matches: 14
// December 2026 gives "14.12." and then "14.12.%".
QString pattern(QDate day)
{
    return day.toString(u"dd.MM.yyyy"_s).left(6) + u'%';
}

// The year of the given day has no influence on the hits. The gbsi condition drops records whose
// day index is negative or blank.
QString todayStatement(QDate today)
{
    return QStringList{kSelectToday, u"WHERE gbs LIKE \"%1\""_s.arg(pattern(today)), u"AND gbsi >= \"0\""_s,
                       u"ORDER BY gbsi ASC, Geburtstag ASC"_s}
        .join(u'\n');
}

// Writes one LIKE line per day, from tomorrow up to and including today + days; today itself is
// not searched. Needs days >= 1, because with 0 the WHERE would be followed directly by AND.
QString lookAheadStatement(QDate today, int days)
{
    QStringList lines{kSelectAhead, u"WHERE"_s};
    // Only the first line goes without OR. For 29 December and 6 days the patterns run from
    // "30.12.%" over the turn of the year to "04.01.%".
    for (int i = 1; i <= days; ++i)
        lines << (i == 1 ? u" gbs LIKE \"%1\""_s : u"OR gbs LIKE \"%1\""_s).arg(pattern(today.addDays(i)));
    lines << u"AND gbsi >= \"0\""_s << u"ORDER BY gbsi ASC, Geburtstag ASC"_s;
    return lines.join(u'\n');
}

QString monthStatement(int month)
{
    // The month is padded to two digits to fit the stored text: 2 gives "__.02.%". Each underscore
    // stands for one digit of the day.
    return QStringList{kSelectMonth, u"WHERE gbs LIKE \"__.%1.%\""_s.arg(month, 2, 10, QChar(u'0')),
                       u"AND gbsi >= \"0\""_s, u"ORDER BY gbsi ASC, Geburtstag ASC"_s}
        .join(u'\n');
}

// Has no WHERE, so people without a birthday are listed as well. namen and adresse are computed
// from several columns, and the sorting uses the plain name columns.
const QString kAddressList =
    u"SELECT nachname, vorname, vorname2, land, plz, ort, strasse, ptel, geburtstag, gbs, gbsi, email, "
    u"vorname ||\" \"|| vorname2 AS vornamen, UPPER(nachname) ||\"  \"|| vorname ||\" \"|| vorname2 AS "
    u"namen, "
    u"Land ||\" - \"|| plz ||\" \"|| ort AS adresse FROM KXAdressen.db\n"
    u"ORDER BY nachname, vorname, vorname2"_s;

// Takes the day first, in the order of the dates in the statements, and turns it round for QDate.
QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

} // namespace

// Each test works on its own small address book, which init() builds in memory. The _data slots
// supply statements or conditions together with the record numbers (Nr) expected, and run()
// carries a statement out and returns the numbers in result order. Because the expected lists rest
// on the order in which init() inserts the people, new people belong at the end of that list.
class TestSqlSelect : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so changes made
    // by one row do not reach the next.
    void init();
    void birthdaySearches_data();
    void birthdaySearches();
    void lookAheadPositionsOnFirstUpcomingBirthday();
    void computedColumns_data();
    void computedColumns();
    void searchResultFields();
    void addressList();
    void birthdayList_data();
    void birthdayList();
    void conditions_data();
    void conditions();
    void badStatements_data();
    void badStatements();

private:
    QList<qint64> run(const QString &statement);
    // Replaced by init() before every run. The cursors opened on it are local to a test function
    // or to run(), so they are gone by then.
    std::unique_ptr<engine::Database> m_db;
};

void TestSqlSelect::init()
{
    m_db = memoryDatabase();
    m_db->execute(createStatement());
    // Nr is counted up on insertion: Müller gets 1, Schmidt 2 and so on up to müller with 16. Nr
    // 11 and 16 have no birthday, 10 was born on 29 February, and 1, 2, 3 and 14 share 13
    // December.
    insertAddresses(*m_db, {
                               {u"Müller"_s, u"Hans"_s, {}, u"80331"_s, u"München"_s, d(13, 12, 1970)},
                               {u"Schmidt"_s, u"Anna"_s, u"Maria"_s, u"50667"_s, u"Köln"_s, d(13, 12, 1985)},
                               {u"Zander"_s, u"Otto"_s, {}, u"10115"_s, u"Berlin"_s, d(13, 12, 1950)},
                               {u"Weber"_s, u"Jan"_s, {}, u"20095"_s, u"Hamburg"_s, d(14, 12, 1990)},
                               {u"Becker"_s, u"Eva"_s, {}, u"70173"_s, u"Stuttgart"_s, d(30, 12, 1980)},
                               {u"Klein"_s, u"Paul"_s, {}, u"01067"_s, u"Dresden"_s, d(31, 12, 2001)},
                               {u"Wolf"_s, u"Lena"_s, {}, u"04109"_s, u"Leipzig"_s, d(1, 1, 1999)},
                               {u"Braun"_s, u"Ute"_s, {}, u"90402"_s, u"Nürnberg"_s, d(4, 1, 1960)},
                               {u"Lange"_s, u"Tim"_s, {}, u"28195"_s, u"Bremen"_s, d(5, 1, 1977)},
                               {u"Koch"_s, u"Mia"_s, {}, u"60311"_s, u"Frankfurt"_s, d(29, 2, 1988)},
                               {u"Richter"_s, u"Ben"_s, {}, u"30159"_s, u"Hannover"_s, {}},
                               {u"Neumann"_s, u"Sophie"_s, {}, u"45127"_s, u"Essen"_s, d(28, 2, 1990)},
                               {u"Schulz"_s, u"Jonas"_s, {}, u"44135"_s, u"Dortmund"_s, d(1, 3, 1975)},
                               {u"Fehler"_s, u"Kai"_s, {}, {}, {}, d(13, 12, 1960)},
                               {u"Mueller"_s, u"Karl"_s, {}, u"99084"_s, u"Erfurt"_s, d(13, 6, 1965)},
                               {u"müller"_s, u"Anna"_s, {}, {}, {}, {}},
                           });
    // Nr 14 has a birth text but an unusable day index.
    auto table = m_db->openTable(u"KXAdressen.db"_s);
    // Has to succeed before the record is read, or the change below would hit another person. A
    // failure in init() makes Qt Test skip the test function.
    QVERIFY(table->locate(u"Nr"_s, qint64(14)));
    engine::Record record = table->record();
    // Only the day index changes. The text in GBS still matches a LIKE on 13.12., so this record
    // shows whether the gbsi condition was applied to a hit.
    record[size_t(table->fieldIndex(u"GBSi"_s))] = qint64(-1);
    table->update(record);
}

// The order is part of the result, so comparing with an expected list also checks ORDER BY.
QList<qint64> TestSqlSelect::run(const QString &statement)
{
    auto cursor = m_db->select(statement);
    return numbers(*cursor);
}

void TestSqlSelect::birthdaySearches_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QList<qint64>>("expected");

    // The hits share one day index, so Geburtstag decides: 1950, 1970, 1985. Nr 14 has the same
    // day but fails gbsi >= "0".
    QTest::newRow("today 13 December, oldest first")
        << todayStatement(d(13, 12, 2026)) << QList<qint64>{3, 1, 2};
    QTest::newRow("today without hits") << todayStatement(d(2, 5, 2026)) << QList<qint64>{};
    // The last day searched is 4 January, which leaves out Nr 9 on the 5th. Sorting by day index
    // puts 1 and 4 January before 30 and 31 December.
    QTest::newRow("6 days from 29 December: January first")
        << lookAheadStatement(d(29, 12, 2026), 6) << QList<qint64>{7, 8, 5, 6};
    // With a single LIKE line the AND applies to it directly, so Nr 14 is dropped here, unlike in
    // the row with 21 days.
    QTest::newRow("1 day look-ahead is one LIKE line")
        << lookAheadStatement(d(12, 12, 2026), 1) << QList<qint64>{3, 1, 2};
    // The day index condition belongs to the last LIKE line only (AND binds before OR), so the
    // record with the unusable index is found through an earlier line.
    QTest::newRow("21 days from 10 December")
        << lookAheadStatement(d(10, 12, 2026), 21) << QList<qint64>{14, 3, 1, 2, 4, 5, 6};
    QTest::newRow("today 29 February in a leap year") << todayStatement(d(29, 2, 2028)) << QList<qint64>{10};
    // Someone born on 29 February is not moved to the 28th in a common year, so Nr 10 is missing.
    QTest::newRow("today 28 February in a common year")
        << todayStatement(d(28, 2, 2027)) << QList<qint64>{12};
    // The days searched are 1 to 6 March. Adding days in 2027 never yields 29 February, so Nr 10
    // is not found on this side either.
    QTest::newRow("look-ahead from 28 February, common year")
        << lookAheadStatement(d(28, 2, 2027), 6) << QList<qint64>{13};
    QTest::newRow("look-ahead from 27 February, leap year")
        << lookAheadStatement(d(27, 2, 2028), 6) << QList<qint64>{12, 10, 13};
    QTest::newRow("month February") << monthStatement(2) << QList<qint64>{12, 10};
    // One LIKE joined by AND, so the day index condition covers the whole month and Nr 14 is left
    // out.
    QTest::newRow("month December") << monthStatement(12) << QList<qint64>{3, 1, 2, 4, 5, 6};
    QTest::newRow("month November") << monthStatement(11) << QList<qint64>{};
}

void TestSqlSelect::birthdaySearches()
{
    QFETCH(QString, statement);
    QFETCH(QList<qint64>, expected);
    QCOMPARE(run(statement), expected);
}

// The result starts with January because of its sorting, although the next birthday is in
// December. The cursor therefore has to be moved to the first birthday from today on.
void TestSqlSelect::lookAheadPositionsOnFirstUpcomingBirthday()
{
    const QDate today = d(29, 12, 2026);
    auto cursor = m_db->select(lookAheadStatement(today, 6));
    QCOMPARE(cursor->recordCount(), 4);
    // Tries today and then each following day until a record has that day index. Nobody has 29
    // December, and the next try, 30 December, finds Nr 5.
    for (int i = 0; i <= 6; ++i) {
        if (cursor->locate(u"gbsi"_s, qint64(dayIndex(today.addDays(i)))))
            break;
    }
    // Positions count from 0: the rows are Nr 7, 8, 5, 6, so Nr 5 is at 2.
    QCOMPARE(cursor->position(), 2);
    QCOMPARE(cursor->value(cursor->fieldIndex(u"Nr"_s)), engine::Value(qint64(5)));
}

void TestSqlSelect::computedColumns_data()
{
    QTest::addColumn<qint64>("nr");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wohnort");

    QTest::newRow("blank second first name stays as blank")
        << qint64(1) << u"MÜLLER,  Hans "_s << u"80331,   München"_s;
    QTest::newRow("all parts") << qint64(2) << u"SCHMIDT,  Anna Maria"_s << u"50667,   Köln"_s;
    // Blank columns count as empty text in a concatenation and do not make the whole value blank.
    // What remains of plz and ort is the separator alone, a comma and three blanks.
    QTest::newRow("blank postcode and place") << qint64(14) << u"FEHLER,  Kai "_s << u",   "_s;
}

void TestSqlSelect::computedColumns()
{
    QFETCH(qint64, nr);
    QFETCH(QString, name);
    QFETCH(QString, wohnort);
    // Without the day index condition the December search also returns Nr 14, which the last row
    // needs.
    auto cursor = m_db->select(monthStatement(12).replace(u"AND gbsi >= \"0\""_s, QString()));
    QVERIFY(cursor->locate(u"Nr"_s, nr));
    QCOMPARE(cursor->value(cursor->fieldIndex(u"name"_s)), engine::Value(name));
    QCOMPARE(cursor->value(cursor->fieldIndex(u"wohnort"_s)), engine::Value(wohnort));
}

void TestSqlSelect::searchResultFields()
{
    auto cursor = m_db->select(todayStatement(d(13, 12, 2026)));
    QStringList names;
    for (const engine::FieldDef &field : cursor->fields())
        names << field.name;
    // Columns are named as the statement spells them, not as the table does: geburtstag here,
    // Geburtstag in the creation statement. A comparison of the full list also secures the fixed
    // indexes used below.
    QCOMPARE(names, (QStringList{u"geburtstag"_s, u"gbs"_s, u"gbsi"_s, u"Nr"_s, u"plz"_s, u"ort"_s,
                                 u"strasse"_s, u"nachname"_s, u"vorname"_s, u"vorname2"_s, u"ptel"_s,
                                 u"mobil"_s, u"pFax"_s, u"name"_s, u"wohnort"_s, u"email"_s}));
    const auto &fields = cursor->fields();
    QCOMPARE(fields[0].type, engine::FieldType::Date);
    QCOMPARE(fields[2].type, engine::FieldType::Long);
    QCOMPARE(fields[7].type, engine::FieldType::Alpha);
    QCOMPARE(fields[7].size, 40);
    QCOMPARE(fields[13].type, engine::FieldType::Alpha);
    // The width of a concatenation is the sum of its parts: 40 for nachname, 3 for the separator,
    // 40 for vorname, 1 for the blank and 30 for vorname2, together 114.
    QCOMPARE(fields[13].size, 40 + 3 + 40 + 1 + 30);
    // Postcode 6, separator 4 and place 50 give 60.
    QCOMPARE(fields[14].size, 6 + 4 + 50);
    QCOMPARE(cursor->value(0), engine::Value(d(13, 12, 1950)));
    // The day index counts from 0 in a year of 366 days: 335 days lie before December, so the 13th
    // is 335 + 13 - 1 = 347, whatever the year of birth.
    QCOMPARE(cursor->value(2), engine::Value(qint64(347)));
    QVERIFY(!cursor->isLive());
    // The rows are a computed result and not the table itself, so deleting through this cursor has
    // to be refused with an error.
    QVERIFY_THROWS_EXCEPTION(Error, cursor->remove());
}

void TestSqlSelect::addressList()
{
    auto cursor = m_db->select(kAddressList);
    QStringList rows;
    const int namen = cursor->fieldIndex(u"namen"_s);
    // The loop condition is tested before the first read, so an empty result would give an empty
    // list and fail at the comparison.
    for (bool more = cursor->first(); more; more = cursor->next())
        rows << std::get<QString>(cursor->value(namen));
    // The lower-case müller stands among the M names and not behind Zander, where plain character
    // codes would put it. Anna then comes before Hans by first name.
    QCOMPARE(rows, (QStringList{u"BECKER  Eva "_s, u"BRAUN  Ute "_s, u"FEHLER  Kai "_s, u"KLEIN  Paul "_s,
                                u"KOCH  Mia "_s, u"LANGE  Tim "_s, u"MUELLER  Karl "_s, u"MÜLLER  Anna "_s,
                                u"MÜLLER  Hans "_s, u"NEUMANN  Sophie "_s, u"RICHTER  Ben "_s,
                                u"SCHMIDT  Anna Maria"_s, u"SCHULZ  Jonas "_s, u"WEBER  Jan "_s,
                                u"WOLF  Lena "_s, u"ZANDER  Otto "_s}));
    QVERIFY(cursor->locate(u"nachname"_s, u"Schmidt"_s));
    QCOMPARE(cursor->value(cursor->fieldIndex(u"vornamen"_s)), engine::Value(u"Anna Maria"_s));
    // The rows in init() give no country, so the D does not come from the values listed there.
    QCOMPARE(cursor->value(cursor->fieldIndex(u"adresse"_s)), engine::Value(u"D - 50667 Köln"_s));
}

void TestSqlSelect::birthdayList_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QList<qint64>>("expected");

    // A comparison with a blank date is not true, so this old date serves to remove Nr 11 and 16.
    // Within 13 December the names decide, giving 1, 2, 3 and not the order by age, 3, 1, 2.
    QTest::newRow("only records with a birthday")
        << u"SELECT * FROM KXAdressen.db\nWHERE geburtstag > \"01.01.1000\"\nORDER BY gbsi, nachname, "
           u"vorname, "
           u"vorname2"_s
        << QList<qint64>{14, 7, 8, 9, 12, 10, 13, 15, 1, 2, 3, 4, 5, 6};
    // Blank values sort before all numbers, even before the -1 of Nr 14. Among the two blanks
    // müller precedes Richter, so letter case does not decide the order.
    QTest::newRow("all records, blank day index first")
        << u"SELECT * FROM KXAdressen.db\nORDER BY gbsi, nachname, vorname, vorname2"_s
        << QList<qint64>{16, 11, 14, 7, 8, 9, 12, 10, 13, 15, 1, 2, 3, 4, 5, 6};
}

void TestSqlSelect::birthdayList()
{
    QFETCH(QString, statement);
    QFETCH(QList<qint64>, expected);
    QCOMPARE(run(statement), expected);
}

// Each row is only the part after WHERE. The statement has no ORDER BY, and the numbers are
// expected in the order of insertion.
void TestSqlSelect::conditions_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<qint64>>("expected");

    QTest::newRow("LIKE prefix") << u"nachname LIKE \"Sch%\""_s << QList<qint64>{2, 13};
    QTest::newRow("LIKE keeps letter case") << u"nachname LIKE \"sch%\""_s << QList<qint64>{};
    // The underscore stands for exactly one character: Mueller has two in that place, and müller
    // fails on its first letter.
    QTest::newRow("LIKE umlaut is its own letter") << u"nachname LIKE \"M_ller\""_s << QList<qint64>{1};
    QTest::newRow("LIKE % inside") << u"ort LIKE \"%rt%\""_s << QList<qint64>{5, 10, 13, 15};
    QTest::newRow("LIKE without wildcard is equality") << u"ort LIKE \"Essen\""_s << QList<qint64>{12};
    // Even the pattern that fits any text does not match a blank, which leaves Schmidt, the one
    // person with a second first name.
    QTest::newRow("LIKE on a blank value never matches") << u"vorname2 LIKE \"%\""_s << QList<qint64>{2};
    // The constant is turned into a number first. Compared as text, "347" would be less than "4"
    // and the December records would match too. Nr 9 has index 4 and is just outside.
    QTest::newRow("number column with text constant") << u"gbsi < \"4\""_s << QList<qint64>{7, 8, 14};
    // 29 February has an index of its own, 31 + 29 - 1 = 59. 1 March is 60 even for someone born
    // in a common year, so Nr 13 is not a hit.
    QTest::newRow("number column with a number") << u"gbsi = 59"_s << QList<qint64>{10};
    QTest::newRow("date column with dd.mm.yyyy")
        << u"geburtstag >= \"01.01.1990\""_s << QList<qint64>{4, 6, 7, 12};
    QTest::newRow("<> leaves blanks out") << u"vorname2 <> \"Maria\""_s << QList<qint64>{};
    QTest::newRow("= on text is exact") << u"nachname = \"müller\""_s << QList<qint64>{16};
    // No day index exceeds 400, so the right side is never true and Essen alone remains. If OR
    // were bound first, the list would be empty.
    QTest::newRow("AND binds before OR")
        << u"ort = \"Essen\" OR ort = \"Köln\" AND gbsi > \"400\""_s << QList<qint64>{12};
    QTest::newRow("parentheses") << u"(ort = \"Essen\" OR ort = \"Köln\") AND gbsi < \"400\""_s
                                 << QList<qint64>{2, 12};
    // NOT covers the LIKE alone. If it covered the whole AND, Nr 14 would appear, because its
    // index -1 makes the AND false.
    QTest::newRow("NOT") << u"NOT gbs LIKE \"%.12.%\" AND gbsi >= \"0\""_s
                         << QList<qint64>{7, 8, 9, 10, 12, 13, 15};
    // The only name with R is Richter, whose day index is blank. The comparison is then unknown,
    // NOT leaves it unknown, and the record is not returned.
    QTest::newRow("NOT of unknown stays unknown")
        << u"NOT gbsi = 59 AND nachname LIKE \"R%\""_s << QList<qint64>{};
    QTest::newRow("concatenation in a condition") << u"plz || ort = \"10115Berlin\""_s << QList<qint64>{3};
    QTest::newRow("UPPER in a condition") << u"UPPER(nachname) = \"MÜLLER\""_s << QList<qint64>{1, 16};
    // Ignoring case applies to keywords and column names; the text constants are still compared
    // exactly.
    QTest::newRow("identifiers ignore case")
        << u"NACHNAME like \"Wolf\" oR OrT lIkE \"Bremen\""_s << QList<qint64>{7, 9};
}

void TestSqlSelect::conditions()
{
    QFETCH(QString, where);
    QFETCH(QList<qint64>, expected);
    // The result has only the column Nr, which shows that a condition may use columns that are not
    // selected.
    QCOMPARE(run(u"SELECT Nr FROM \"KXAdressen.db\" WHERE "_s + where), expected);
}

void TestSqlSelect::badStatements_data()
{
    QTest::addColumn<QString>("statement");
    // The category travels as an int, so the enum needs no metatype declaration to be stored in a
    // test column.
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("message");

    const int syntax = int(Error::Category::Syntax);
    const int notFound = int(Error::Category::NotFound);
    // The grammar accepts this statement. The error arises only when the constant is matched to
    // the type of gbsi, and it still has to point at the constant, column 43.
    QTest::newRow("text constant not a number")
        << u"SELECT * FROM KXAdressen.db WHERE gbsi >= \"x\""_s << syntax << u"line 1, column 43"_s;
    QTest::newRow("text constant not a date")
        << u"SELECT * FROM KXAdressen.db\nWHERE geburtstag > \"1990-01-01\""_s << syntax
        << u"line 2, column 20"_s;
    // The form dd.mm.yyyy is right, but February has no day 31, so the value has to be checked
    // against the calendar as well.
    QTest::newRow("impossible date") << u"SELECT * FROM KXAdressen.db WHERE geburtstag > \"31.02.1990\""_s
                                     << syntax << u"is not a date"_s;
    QTest::newRow("text compared with a number")
        << u"SELECT * FROM KXAdressen.db WHERE nachname = 5"_s << syntax << u"cannot be compared"_s;
    QTest::newRow("LIKE with a column as pattern")
        << u"SELECT * FROM KXAdressen.db WHERE ort LIKE nachname"_s << syntax << u"text constant"_s;
    // The position is that of the equals sign at column 13, not the start of the item at column 8.
    QTest::newRow("condition as a value")
        << u"SELECT gbsi = 1 AS x FROM KXAdressen.db"_s << syntax << u"line 1, column 13"_s;
    QTest::newRow("value as a condition")
        << u"SELECT * FROM KXAdressen.db WHERE nachname"_s << syntax << u"expected a condition"_s;
    QTest::newRow("unknown column") << u"SELECT foo FROM KXAdressen.db"_s << notFound << u"\"foo\""_s;
    QTest::newRow("unknown column in WHERE")
        << u"SELECT * FROM KXAdressen.db\nWHERE bar = \"1\""_s << notFound << u"line 2, column 7"_s;
    QTest::newRow("unknown ORDER BY column")
        << u"SELECT * FROM KXAdressen.db ORDER BY alter"_s << notFound << u"\"alter\""_s;
    QTest::newRow("unknown table") << u"SELECT * FROM Adressen.db"_s << notFound << u"Adressen.db"_s;
    // A valid statement of the language, but select() takes nothing except a SELECT.
    QTest::newRow("not a SELECT") << u"DROP INDEX \"KXAdressen.db\".pIndex"_s << syntax << u"SELECT"_s;
}

void TestSqlSelect::badStatements()
{
    QFETCH(QString, statement);
    QFETCH(int, category);
    QFETCH(QString, message);
    try {
        (void)m_db->select(statement);
        QFAIL("no error");
    } catch (const Error &e) {
        // Checks the category as well as the text, since a wrong name and a wrong statement must
        // stay distinguishable for the caller.
        QCOMPARE(int(e.category()), category);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestSqlSelect)
#include "tst_sql_select.moc"
