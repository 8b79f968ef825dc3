// The birthday patterns of the searches (LIKE "dd.mm.%" and "__.mm.%") on birth texts of every
// form, the searches answered from the day-and-month view against the same conditions tested on
// every record, and search results that follow changes made through this or another Database on
// the same table files.

#include "SqlFixture.h"

#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include "engine/Table.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sqlfixture;

namespace {

// All twelfth-month birthdays in the order of the year, the older person first where two share a
// day. "__" takes any two characters, so a text such as "ab.12.1990" passes the LIKE; the
// condition on gbsi then drops records whose day index is blank.
const QString kMonthSearch =
    u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel, mobil, pfax, "
    u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz ||\",   \"|| ort AS wohnort, email "
    u"FROM KXAdressen.db\nWHERE gbs LIKE \"__.12.%\"\nAND gbsi >= \"0\"\nORDER BY gbsi ASC, Geburtstag ASC"_s;

// Takes the parts in the order the birth texts are written, day first, while QDate wants the year
// first.
QDate d(int day, int month, int year)
{
    return {year, month, day};
}

// Selects anew on each call, so it shows what a search started now finds, in contrast to a cursor
// that was opened before a change.
QList<qint64> run(engine::Database &db, const QString &statement)
{
    auto cursor = db.select(statement);
    return numbers(*cursor);
}

// The columns and order of the overview's searches.
const QString kSearchColumns =
    u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel, mobil, pfax, "
    u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz ||\",   \"|| ort AS wohnort, email "
    u"FROM KXAdressen.db"_s;
// Both statements of searchesMatchPlainScan end with this order, so their rows can be compared one
// by one.
const QString kSearchOrder = u"ORDER BY gbsi ASC, Geburtstag ASC"_s;

// The WHERE of a search for `days` birthdays from `first` on, as the overview writes it: one
// LIKE "dd.mm.%" per day, the last one with the day index check.
QString daysCondition(QDate first, int days)
{
    // For 14.12.2026 and two days this gives gbs LIKE "14.12.%" OR gbs LIKE "15.12.%" AND gbsi >=
    // "0". AND binds tighter than OR, so only the last day carries the index check. A caller that
    // embeds the text in a larger condition must put parentheses round the whole.
    QStringList parts;
    // left(6) cuts "14.12.2026" to "14.12.", with the second dot, so the year is left open.
    // addDays() carries over the ends of months and years and knows 29.02 in leap years.
    for (int i = 0; i < days; ++i)
        parts << u"gbs LIKE \"%1%\""_s.arg(first.addDays(i).toString(u"dd.MM.yyyy"_s).left(6));
    return parts.join(u"\nOR "_s) + u"\nAND gbsi >= \"0\""_s;
}

QString monthCondition(int month)
{
    // Pads the month to two digits, as the birth texts have it: 1 becomes "__.01.%".
    return u"gbs LIKE \"__.%1.%\"\nAND gbsi >= \"0\""_s.arg(month, 2, 10, QLatin1Char('0'));
}

// Every value of every row, in order.
std::vector<engine::Record> allRows(engine::Database &db, const QString &statement)
{
    // first() is false on an empty result, which then gives an empty vector. The rows keep the
    // cursor's order, because the comparison is about order as well as content.
    auto cursor = db.select(statement);
    std::vector<engine::Record> rows;
    for (bool more = cursor->first(); more; more = cursor->next())
        rows.push_back(cursor->record());
    return rows;
}

// Generated addresses (every 20th without a birthday, every 20th on 29.02), with birth texts of
// other forms in between, as other programs may have left them.
std::vector<engine::Record> generatedAddresses(int count)
{
    // Forms that break the pattern in different places: no year, single digits, letters for the
    // day, day 00, no second dot, month 13, and dashes for dots.
    const std::vector<QString> odd{u"31.12."_s, u"1.1.2000"_s,   u"ab.12.1990"_s, u"00.01.1970"_s,
                                   u"29.02"_s,  u"01.13.1980"_s, u"31-12-1999"_s};
    tools::AddressBookGenerator generator(7);
    std::vector<engine::Record> records = generator.generate(count);
    // Records 5, 42, 79 and so on get the texts in turn: 5 / 37 is 0 and takes "31.12.", 42 / 37
    // is 1 and takes "1.1.2000". Only the text is overwritten; the other fields of the record stay
    // as generated and may disagree with it.
    for (size_t i = 5; i < records.size(); i += 37)
        records[i][tools::ColGBS] = odd[(i / 37) % odd.size()];
    return records;
}

} // namespace

// The generated addresses are filled in once and only read by searchesMatchPlainScan. Tests that
// write make a folder of their own through createAddressFolder(), so no test or data row sees the
// changes of another.
class TestSqlBirthdayViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dayMonthPatterns_data();
    void dayMonthPatterns();
    void searchesMatchPlainScan_data();
    void searchesMatchPlainScan();
    void searchFollowsChanges_data();
    void searchFollowsChanges();
    void openResultReadsAnotherWriter();

private:
    // A table in a temporary folder with four December birthdays (Nr 1-4) and one in May (5).
    void createAddressFolder();

    // Held by pointer so that each call of createAddressFolder() can put a new folder in its
    // place; the old one is deleted with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The same generated addresses in table files and in memory.
    QTemporaryDir m_generatedDir;
    // Null until initTestCase() has written the table files. Declared after m_generatedDir, it is
    // destroyed first, so the folder is not removed under an open Database.
    std::unique_ptr<engine::Database> m_generatedFiles;
    std::unique_ptr<engine::Database> m_generatedMemory = memoryDatabase();
};

// Qt Test runs this once before the other tests, and runs none of them if it fails, so they may
// rely on both databases being filled.
void TestSqlBirthdayViews::initTestCase()
{
    QVERIFY(m_generatedDir.isValid());
    // Generated once and stored twice, in the same order: a difference between the two databases
    // then cannot come from the data.
    const std::vector<engine::Record> records = generatedAddresses(3000);
    const QString path = tools::kxAdressenPath(m_generatedDir.path());
    engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
    // The exclusive handle is a temporary that ends with this statement, before the Database below
    // is made on the folder.
    engine::Table::open(path, engine::OpenMode::Exclusive)->insertMany(records);
    m_generatedFiles = std::make_unique<engine::Database>(m_generatedDir.path());
    m_generatedMemory->execute(createStatement());
    auto table = m_generatedMemory->openTable(u"KXAdressen.db"_s);
    for (const engine::Record &record : records)
        table->insert(record);
}

// The expected numbers are places in the list `texts` of dayMonthPatterns(), counted from 1.
// Adding or moving a text there shifts them here.
void TestSqlBirthdayViews::dayMonthPatterns_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<qint64>>("expected");

    // Nr 8 is the bare "14.12.": the percent sign also matches nothing at all.
    QTest::newRow("day and month") << u"gbs LIKE \"14.12.%\""_s << QList<qint64>{1, 2, 8};
    QTest::newRow("month") << u"gbs LIKE \"__.12.%\""_s << QList<qint64>{1, 2, 3, 4, 5, 8};
    QTest::newRow("another month") << u"gbs LIKE \"__.01.%\""_s << QList<qint64>{11};
    // The text goes on into the year, so day and month alone do not decide: Nr 2 is from 2001 and
    // must drop out.
    QTest::newRow("day, month and more") << u"gbs LIKE \"14.12.19%\""_s << QList<qint64>{1};
    QTest::newRow("days of two months")
        << u"gbs LIKE \"14.12.%\" OR gbs LIKE \"31.01.%\""_s << QList<qint64>{1, 2, 8, 11};
    // No calendar day, yet the text "00.12.2000" matches. LIKE is about characters, so a lookup by
    // day and month must not lose it.
    QTest::newRow("day 00 is no day") << u"gbs LIKE \"00.12.%\""_s << QList<qint64>{5};
    // The open digit needs a character to stand for. "4.12.2000" (Nr 6) has none before its 4 and
    // is not found.
    QTest::newRow("one open digit") << u"gbs LIKE \"_4.12.%\""_s << QList<qint64>{1, 2, 8};
    // Compared with the plain month row, Nr 4, 5 and 8 are gone: their texts match, but their day
    // index is blank.
    QTest::newRow("with the day index")
        << u"gbs LIKE \"__.12.%\" AND gbsi >= \"0\""_s << QList<qint64>{1, 2, 3};
    QTest::newRow("month 13 is no month") << u"gbs LIKE \"__.13.%\""_s << QList<qint64>{12};
}

// Each row starts from an empty table in memory, so the insertion order of the texts gives the Nr
// values 1 to 12 that the expected lists name.
void TestSqlBirthdayViews::dayMonthPatterns()
{
    QFETCH(QString, where);
    QFETCH(QList<qint64>, expected);
    auto db = memoryDatabase();
    db->execute(createStatement());
    auto table = db->openTable(u"KXAdressen.db"_s);
    const int gbs = table->fieldIndex(u"GBS"_s);
    // The day index counts from 0 and ignores leap days: 31.01. is 30, and 15.12.1980 is 348
    // although 1980 was a leap year. In the list below, -1 marks a text without an index.
    const int gbsi = table->fieldIndex(u"GBSi"_s);
    // Birth texts as other programs may have left them, next to proper ones.
    const std::vector<std::pair<QString, qint64>> texts{
        {u"14.12.1990"_s, 347}, {u"14.12.2001"_s, 347}, {u"15.12.1980"_s, 348}, {u"ab.12.1990"_s, -1},
        {u"00.12.2000"_s, -1},  {u"4.12.2000"_s, -1},   {u"14.1.2000"_s, -1},   {u"14.12."_s, -1},
        {QString(), -1},        {u"14-12-1990"_s, -1},  {u"31.01.1970"_s, 30},  {u"01.13.1970"_s, -1},
    };
    for (const auto &[text, index] : texts) {
        engine::Record record = addressRecord(*table, {u"Name"_s, {}, {}, {}, {}, {}});
        // The empty text is stored as a blank value. Nr 9 therefore stands for a record without a
        // birthday, which no pattern may find.
        record[size_t(gbs)] = text.isEmpty() ? engine::Value() : engine::Value(text);
        if (index >= 0)
            record[size_t(gbsi)] = index;
        table->insert(record);
    }
    // ORDER BY Nr makes the outcome independent of the way in which the engine collects the rows.
    QCOMPARE(run(*db, u"SELECT Nr FROM \"KXAdressen.db\" WHERE "_s + where + u" ORDER BY Nr"_s), expected);
}

// The dates sit where a list of days can go wrong: the ends of the year and of February, with and
// without a leap day.
void TestSqlBirthdayViews::searchesMatchPlainScan_data()
{
    QTest::addColumn<QString>("where");

    QTest::newRow("today") << daysCondition(QDate(2026, 12, 13), 1);
    QTest::newRow("today 29.02") << daysCondition(QDate(2028, 2, 29), 1);
    QTest::newRow("today 01.01") << daysCondition(QDate(2027, 1, 1), 1);
    QTest::newRow("look-ahead 6 days") << daysCondition(QDate(2026, 12, 14), 6);
    // The 21 days run from 20.12. to 09.01. The order by day index puts the January rows before
    // the December ones, against the order of the conditions.
    QTest::newRow("look-ahead over 31.12 -> 01.01") << daysCondition(QDate(2026, 12, 20), 21);
    // Ten days of February, 29.02. among them, and then 01.03. to 11.03. The next row, in a common
    // year, has nine days of February and no 29.02.
    QTest::newRow("look-ahead over 28.02 -> 01.03, leap year") << daysCondition(QDate(2028, 2, 20), 21);
    QTest::newRow("look-ahead over 28.02 -> 01.03") << daysCondition(QDate(2027, 2, 20), 21);
    QTest::newRow("month 12") << monthCondition(12);
    QTest::newRow("month 01") << monthCondition(1);
    QTest::newRow("month 02") << monthCondition(2);
    QTest::newRow("without the day index") << u"gbs LIKE \"__.03.%\" OR gbs LIKE \"31.12.%\""_s;
    // The year takes part in the pattern, so the day and month can only narrow the choice. The odd
    // text "29.02" lacks the second dot and must not appear.
    QTest::newRow("day and year") << u"gbs LIKE \"29.02.19%\""_s;
}

// A WHERE served by the day-and-month view gives the same rows, in the same order and with the
// same values, as the same condition tested on every record (NOT NOT has no candidate plan), on
// table files and in memory.
void TestSqlBirthdayViews::searchesMatchPlainScan()
{
    QFETCH(QString, where);
    for (engine::Database *db : {m_generatedFiles.get(), m_generatedMemory.get()}) {
        const std::vector<engine::Record> planned =
            allRows(*db, kSearchColumns + u"\nWHERE "_s + where + u'\n' + kSearchOrder);
        // The inner parentheses keep the OR list of daysCondition() together; without them NOT
        // would apply to its first part only.
        const std::vector<engine::Record> scanned =
            allRows(*db, kSearchColumns + u"\nWHERE NOT (NOT ("_s + where + u"))\n"_s + kSearchOrder);
        // Two empty results would be equal and prove nothing.
        QVERIFY(!planned.empty());
        QCOMPARE(planned.size(), scanned.size());
        // ORDER BY leaves open how rows with the same index and birth date follow each other.
        // Comparing by place demands that both ways settle such ties alike.
        for (size_t i = 0; i < planned.size(); ++i)
            QCOMPARE(planned[i], scanned[i]);
    }
}

// The Database is local and gone on return, so the tests start from the table files with databases
// of their own.
void TestSqlBirthdayViews::createAddressFolder()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    engine::Database db(m_dir->path());
    db.execute(createStatement());
    insertAddresses(db, {
                            {u"Adler"_s, u"Anna"_s, {}, u"10115"_s, u"Berlin"_s, d(24, 12, 1970)},
                            {u"Bauer"_s, u"Ben"_s, {}, u"20095"_s, u"Hamburg"_s, d(1, 12, 1985)},
                            {u"Cramer"_s, u"Carl"_s, {}, u"50667"_s, u"Köln"_s, d(31, 12, 1950)},
                            {u"Dorn"_s, u"Dora"_s, {}, u"80331"_s, u"München"_s, d(10, 12, 1990)},
                            {u"Engel"_s, u"Emil"_s, {}, u"01067"_s, u"Dresden"_s, d(5, 5, 1980)},
                        });
}

// Before a change the result is 2, 4, 1, 3, for the birthdays 01.12., 10.12., 24.12. and 31.12.
// Every change is tried with both writers and must give the same list.
void TestSqlBirthdayViews::searchFollowsChanges_data()
{
    QTest::addColumn<bool>("otherWriter");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<qint64>>("expected");

    for (const bool other : {false, true}) {
        const QByteArray who = other ? "another Database: " : "this Database: ";
        // The new address has its birthday on 03.12. and becomes Nr 6, between Nr 2 and Nr 4.
        QTest::newRow(QByteArray(who + "insert").constData())
            << other << u"insert"_s << QList<qint64>{2, 6, 4, 1, 3};
        QTest::newRow(QByteArray(who + "moved into the month").constData())
            << other << u"into"_s << QList<qint64>{2, 5, 4, 1, 3};
        QTest::newRow(QByteArray(who + "moved out of the month").constData())
            << other << u"out"_s << QList<qint64>{2, 4, 3};
        // Nr 1 moves to 01.12., the day of Nr 2. The day index is equal, so the birth date
        // decides, and 1970 comes before 1985.
        QTest::newRow(QByteArray(who + "moved within the month").constData())
            << other << u"within"_s << QList<qint64>{1, 2, 4, 3};
        QTest::newRow(QByteArray(who + "delete").constData())
            << other << u"delete"_s << QList<qint64>{2, 1, 3};
    }
}

void TestSqlBirthdayViews::searchFollowsChanges()
{
    QFETCH(bool, otherWriter);
    QFETCH(QString, change);
    QFETCH(QList<qint64>, expected);
    createAddressFolder();
    engine::Database reader(m_dir->path());
    auto open = reader.select(kMonthSearch); // a result open before the change
    QCOMPARE(numbers(*open), (QList<qint64>{2, 4, 1, 3}));
    // Runs the search once before the change too, so that the second run below cannot pass merely
    // by being the first.
    QCOMPARE(run(reader, kMonthSearch), (QList<qint64>{2, 4, 1, 3}));

    std::optional<engine::Database> other;
    if (otherWriter)
        other.emplace(m_dir->path());
    engine::Database &writer = otherWriter ? *other : reader;
    auto table = writer.openTable(u"KXAdressen.db"_s);
    // Builds a whole new record around the birthday, so the name and the other fields change as
    // well. Field 0 is the Nr and is carried over, because the update must stay on the same key.
    const auto moveTo = [&](qint64 nr, QDate birthday) {
        QVERIFY(table->locate(u"Nr"_s, nr));
        const engine::Record before = table->record();
        engine::Record record = addressRecord(*table, {u"X"_s, {}, {}, {}, {}, birthday});
        record[0] = before[0];
        table->update(record);
    };
    if (change == u"insert"_s) {
        table->insert(addressRecord(*table, {u"Fink"_s, {}, {}, {}, {}, d(3, 12, 2000)}));
    } else if (change == u"into"_s) {
        moveTo(5, d(9, 12, 1980));
    } else if (change == u"out"_s) {
        moveTo(1, d(24, 11, 1970));
    } else if (change == u"within"_s) {
        moveTo(1, d(1, 12, 1970));
    } else {
        QVERIFY(table->locate(u"Nr"_s, qint64(4)));
        table->remove();
    }
    // The writer's cursor is gone before the reader looks: the change has to be visible without
    // it.
    table.reset();

    QCOMPARE(run(reader, kMonthSearch), expected);
    // refresh() returns true when it found something to bring up to date, here also for a change
    // made through the same Database.
    QVERIFY(open->refresh());
    QCOMPARE(numbers(*open), expected);
}

// An open result keeps its rows but fetches their values on access, so an update by another
// Database shows without refresh().
void TestSqlBirthdayViews::openResultReadsAnotherWriter()
{
    createAddressFolder();
    engine::Database reader(m_dir->path());
    auto result = reader.select(kMonthSearch);
    const int name = result->fieldIndex(u"name"_s);
    const int ort = result->fieldIndex(u"ort"_s);
    QVERIFY(result->first()); // Nr 2
    // The trailing blank belongs to the expected text: the statement joins vorname and vorname2
    // with a space, and vorname2 is blank here.
    QCOMPARE(result->value(name), engine::Value(u"BAUER,  Ben "_s));
    QCOMPARE(result->value(ort), engine::Value(u"Hamburg"_s));

    engine::Database other(m_dir->path());
    auto table = other.openTable(u"KXAdressen.db"_s);
    QVERIFY(table->locate(u"Nr"_s, qint64(2)));
    engine::Record record = table->record();
    // Neither the day index nor the birth date changes, but the computed column `name` must be
    // worked out again from the new surname.
    record[size_t(table->fieldIndex(u"Nachname"_s))] = u"Berger"_s;
    record[size_t(table->fieldIndex(u"Ort"_s))] = u"Kiel"_s;
    table->update(record);
    // The row stays where it is until the result is refreshed, and shows what is stored now.
    QCOMPARE(result->value(name), engine::Value(u"BERGER,  Ben "_s));
    QCOMPARE(result->value(ort), engine::Value(u"Kiel"_s));

    table->remove();
    // The row of a deleted record reads as blank; it neither keeps the old value nor slides on to
    // the next record.
    QCOMPARE(result->value(ort), engine::Value());
}

QTEST_GUILESS_MAIN(TestSqlBirthdayViews)
#include "tst_sql_birthday_views.moc"
