// Record filters as the search filter builds them: prefix searches, the birthday patterns and
// the age range, evaluated on a table cursor.

#include "SqlFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sqlfixture;
using engine::Error;

// Checks filter strings against twelve address records: what good ones select and how bad ones are
// refused. QTest calls init() before every test function and every data row, so each check starts
// on a newly filled in-memory database in m_db. The two _data() functions supply the filter text
// and the expected outcome. filters() applies the text to a table cursor and then to a query
// result, badFilters() to a cursor that already has a working filter. Expected lists hold the
// record numbers noted beside the rows in init(), so those rows and the lists must change
// together.
class TestFilter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void filters_data();
    void filters();
    void filterSurvivesOffAndOn();
    void badFilters_data();
    void badFilters();

private:
    std::unique_ptr<engine::Database> m_db;
};

void TestFilter::init()
{
    m_db = memoryDatabase();
    m_db->execute(createStatement());
    // Takes day, month, year, the order in which the birthday patterns are written, and turns them
    // round for QDate.
    const auto d = [](int day, int month, int year) { return QDate(year, month, day); };
    // Near misses stand side by side: O'Neil, O'Neill and Oneil differ by an apostrophe or a last
    // letter, "*" and "St*r" hold a real star, record 10 has no surname and record 12 no birthday.
    // One more row changes the count of 12 in filterSurvivesOffAndOn() and may join the results of
    // several filters.
    insertAddresses(*m_db, {
                               {u"Meier"_s, u"Uwe"_s, {}, u"80331"_s, u"München"_s, d(1, 5, 1980)},  // 1
                               {u"meister"_s, u"Jörg"_s, {}, u"50667"_s, u"Köln"_s, d(10, 1, 1995)}, // 2
                               {u"Müller"_s, u"Anna"_s, u"Maria"_s, {}, {}, d(1, 1, 1970)},          // 3
                               {u"MÜLLERS"_s, u"Ömer"_s, {}, {}, {}, d(1, 10, 1996)},                // 4
                               {u"O'Neil"_s, u"Sean"_s, {}, {}, {}, d(19, 11, 1960)},                // 5
                               {u"O'Neill"_s, u"Kate"_s, {}, {}, {}, d(1, 12, 1950)},                // 6
                               {u"Oneil"_s, u"Tom"_s, {}, {}, {}, d(5, 3, 1980)},                    // 7
                               {u"*"_s, u"Stern"_s, {}, {}, {}, d(12, 12, 2000)},                    // 8
                               {u"St*r"_s, u"Kai"_s, {}, {}, {}, d(14, 12, 1995)},                   // 9
                               {{}, u"Namenlos"_s, {}, {}, {}, d(13, 12, 1996)},                     // 10
                               {u"Weiß"_s, u"Ute"_s, {}, {}, {}, d(15, 1, 1985)},                    // 11
                               {u"Zeller"_s, u"Ida"_s, {}, {}, {}, {}},                              // 12
                           });
}

void TestFilter::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<qint64>>("expected");

    // Prefix searches: letter case ignored, umlauts included.
    QTest::newRow("M") << u"(Nachname = 'M*')"_s << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("mei finds Meier and meister") << u"(Nachname = 'mei*')"_s << QList<qint64>{1, 2};
    QTest::newRow("MÜL finds Müller and MÜLLERS") << u"(Nachname = 'MÜL*')"_s << QList<qint64>{3, 4};
    QTest::newRow("mül: umlaut case folded") << u"(Nachname = 'mül*')"_s << QList<qint64>{3, 4};
    QTest::newRow("mul: umlaut is not its vowel") << u"(Nachname = 'mul*')"_s << QList<qint64>{};
    QTest::newRow("sharp s") << u"(Nachname = 'WEIß*')"_s << QList<qint64>{11};
    QTest::newRow("ss is not sharp s") << u"(Nachname = 'weiss*')"_s << QList<qint64>{};
    QTest::newRow("OR of prefixes on one field")
        << u"(Nachname = 'mü*') OR (Nachname = 'w*')"_s << QList<qint64>{3, 4, 11};
    QTest::newRow("Ö in first name") << u"(Vorname = 'öm*')"_s << QList<qint64>{4};
    QTest::newRow("whole value") << u"(Nachname = 'Müller*')"_s << QList<qint64>{3, 4};
    QTest::newRow("no star: equal, case ignored") << u"(Nachname = 'müller')"_s << QList<qint64>{3};
    // A lone star is not an empty prefix, which would select every surname; it is compared as a
    // character, and record 8 has it.
    QTest::newRow("star alone matches only a star") << u"(Nachname = '*')"_s << QList<qint64>{8};
    QTest::newRow("inner star is a character") << u"(Nachname = 'St*r*')"_s << QList<qint64>{9};
    // Inside a constant '' stands for one apostrophe, so the prefix is O'Neil. Record 7, Oneil,
    // has no apostrophe and stays out.
    QTest::newRow("O'Neil as typed") << u"(Nachname = 'O''Neil*')"_s << QList<qint64>{5, 6};
    QTest::newRow("blank never begins with") << u"(Vorname2 = 'M*')"_s << QList<qint64>{3};
    QTest::newRow("blank is the empty text") << u"(Nachname = '')"_s << QList<qint64>{10};
    // The birthday patterns, as "**" became "*": 15, 1, 1.5, 1.1, 12.12., 5.3.1980.
    QTest::newRow("day 15") << u"(GBS = '15*') OR (GBS = '15*') OR (GBS = '15*')"_s << QList<qint64>{11};
    // '01*' gives records 1, 3, 4 and 6, '1*' gives 2, 5, 8, 9, 10 and 11. The first two patterns
    // are the same, yet a record that meets both is listed once.
    QTest::newRow("day 1: 1st and 10th to 19th") << u"(GBS = '01*') OR (GBS = '01*') OR (GBS = '1*')"_s
                                                 << QList<qint64>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    QTest::newRow("1.5: 1 May") << u"(GBS = '01.05*') OR (GBS = '01.5*') OR (GBS = '1*.5*')"_s
                                << QList<qint64>{1};
    // '01.01*' finds record 3, '01.1*' finds 4 (01.10.) and 6 (01.12.). The inner star of '1*.1*'
    // is a plain character, so that pattern adds nothing; as a wildcard it would also take
    // 14.12.1995.
    QTest::newRow("1.1: 1 January, October, November, December")
        << u"(GBS = '01.01*') OR (GBS = '01.1*') OR (GBS = '1*.1*')"_s << QList<qint64>{3, 4, 6};
    QTest::newRow("12.12.") << u"(GBS = '12.12.*') OR (GBS = '12.12.*') OR (GBS = '12.12.*')"_s
                            << QList<qint64>{8};
    QTest::newRow("5.3.1980") << u"(GBS = '05.03.1980*') OR (GBS = '05.3*.1980*') OR (GBS = '5*.3*.1980*')"_s
                              << QList<qint64>{7};
    // Age 30 on 13 December 2026; the borders belong to the range.
    QTest::newRow("age range") << u"(Geburtstag >= '14.12.1995') AND (Geburtstag <= '13.12.1996')"_s
                               << QList<qint64>{4, 9, 10};
    // Grouped as O* OR (M* AND A*): records 5, 6 and 7 by surname, plus 3, Anna Müller. Read
    // strictly from left to right it would give 3 alone, which is the result of the next row.
    QTest::newRow("AND before OR") << u"(Nachname = 'O*') OR (Nachname = 'M*') AND (Vorname = 'A*')"_s
                                   << QList<qint64>{3, 5, 6, 7};
    QTest::newRow("nested parentheses")
        << u"((Nachname = 'O*') OR (Nachname = 'M*')) AND (Vorname = 'A*')"_s << QList<qint64>{3};
    // By character code 'M' comes before 'm' and 'ü' after 'Z', so Meier and Müller would drop out
    // below the lower bound.
    QTest::newRow("text range in dictionary order")
        << u"(Nachname >= 'm') AND (Nachname <= 'MZ')"_s << QList<qint64>{1, 2, 3, 4};
    // Both bounds belong to the range and ignore case: Müller equals the lower one, O'Neil the
    // upper one. O'Neill goes on after the upper bound and so lies behind it.
    QTest::newRow("text range bounds")
        << u"(Nachname >= 'müller') AND (Nachname <= 'O''NEIL')"_s << QList<qint64>{3, 4, 5};
    // The constants are quoted but have to be numbers, see "bad number" in badFilters_data().
    // Expected are the birthdays on 1, 10 and 15 January; record 12, without a birthday, is not in
    // the range although it starts at 0.
    QTest::newRow("number column") << u"(GBSi >= '0') AND (GBSi <= '14')"_s << QList<qint64>{2, 3, 11};
    QTest::newRow("keywords in any case")
        << u"(Nachname = 'z*') or (Nachname = 'w*')"_s << QList<qint64>{11, 12};
}

void TestFilter::filters()
{
    QFETCH(QString, filter);
    QFETCH(QList<qint64>, expected);
    auto cursor = m_db->openTable(u"KXAdressen.db"_s);
    cursor->setFilter(filter);
    cursor->setFiltered(true);
    QCOMPARE(cursor->recordCount(), expected.size());
    // Compared element by element, so the records must also arrive in ascending number order, as
    // the expected lists are written.
    QCOMPARE(numbers(*cursor), expected);
    // The same filter on the live query gives the same records.
    auto query = m_db->select(u"SELECT * FROM KXAdressen.db"_s);
    query->setFilter(filter);
    query->setFiltered(true);
    QCOMPARE(numbers(*query), expected);
}

void TestFilter::filterSurvivesOffAndOn()
{
    auto cursor = m_db->openTable(u"KXAdressen.db"_s);
    cursor->setFilter(u"(Nachname = 'o''n*')"_s);
    QCOMPARE(cursor->recordCount(), 12); // set but not yet switched on
    // The lower-case prefix o'n meets O'Neil and O'Neill, hence two records.
    cursor->setFiltered(true);
    QCOMPARE(cursor->recordCount(), 2);
    cursor->setFiltered(false);
    QCOMPARE(cursor->recordCount(), 12);
    QCOMPARE(cursor->filter(), u"(Nachname = 'o''n*')"_s);
    cursor->setFiltered(true);
    // The extra parentheses keep the comma in {5, 6} from splitting the macro's arguments.
    QCOMPARE(numbers(*cursor), (QList<qint64>{5, 6}));
}

// Columns count from 1. In (Nachname = 'x' the constant fills columns 13 to 15, so the missing
// parenthesis is reported at 16, one past the end; an unclosed constant is reported at its opening
// quote, 13. The category travels as an int and is compared as one in badFilters().
void TestFilter::badFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("message");

    const int syntax = int(Error::Category::Syntax);
    QTest::newRow("unclosed parenthesis") << u"(Nachname = 'x'"_s << syntax << u"column 16"_s;
    QTest::newRow("unclosed constant") << u"(Nachname = 'x)"_s << syntax << u"column 13"_s;
    QTest::newRow("constant without quotes") << u"(Nachname = x)"_s << syntax << u"column 13"_s;
    QTest::newRow("double quotes") << u"(Nachname = \"x\")"_s << syntax << u"column 13"_s;
    QTest::newRow("other operator") << u"(Nachname < 'x')"_s << syntax << u"column 11"_s;
    QTest::newRow("LIKE") << u"(Nachname LIKE 'x%')"_s << syntax << u"column 11"_s;
    QTest::newRow("dangling AND") << u"(Nachname = 'x') AND"_s << syntax << u"column 21"_s;
    QTest::newRow("bad date") << u"(Geburtstag >= '1995-12-14')"_s << syntax << u"column 16"_s;
    // A star gives no prefix search on a date column: the constant has to be a whole date.
    QTest::newRow("date with star") << u"(Geburtstag = '14.12*')"_s << syntax << u"not a date"_s;
    QTest::newRow("bad number") << u"(GBSi >= 'x')"_s << syntax << u"not a number"_s;
    QTest::newRow("dangling OR") << u"(Nachname = 'a') OR"_s << syntax << u"column 20"_s;
    // The depth has to stop the parser before the end of the text, where it would complain about
    // something missing instead.
    QTest::newRow("deep nesting") << QString(500, u'(') << syntax << u"nested too deeply"_s;
    QTest::newRow("unknown column") << u"(Alter = '30')"_s << int(Error::Category::NotFound)
                                    << u"\"Alter\""_s;
}

void TestFilter::badFilters()
{
    QFETCH(QString, filter);
    QFETCH(int, category);
    QFETCH(QString, message);
    auto cursor = m_db->openTable(u"KXAdressen.db"_s);
    // A working filter is put in force first, so that the checks after the catch can tell whether
    // the refused one disturbed it.
    cursor->setFilter(u"(Nachname = 'M*')"_s);
    cursor->setFiltered(true);
    try {
        cursor->setFilter(filter);
        QFAIL("accepted");
    } catch (const Error &e) {
        QCOMPARE(int(e.category()), category);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // The earlier filter stays in force.
    QCOMPARE(cursor->filter(), u"(Nachname = 'M*')"_s);
    // Counting again shows that the old filter still selects, not just that its text was kept: M*
    // has four records.
    QCOMPARE(cursor->recordCount(), 4);
}

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
