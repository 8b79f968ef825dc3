// Cursors: navigation, locate, live writes through "SELECT *" and table cursors, the sort
// index pIndex, and changes made by another user of the same tables.

#include "SqlFixture.h"

#include "engine/CodePage.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sqlfixture;
using engine::Error;
using engine::Value;

namespace {

const QString kTable = u"KXAdressen.db"_s;
// Without a WHERE, an ORDER BY or a column list this select gives a live cursor, through which
// records can be written.
const QString kSelectAll = u"SELECT * FROM KXAdressen.db"_s;

// Reads from the first row to the last in the cursor's own order and leaves the cursor on the last
// row. A test that needs its old place must locate the record again.
QStringList surnames(engine::Cursor &cursor)
{
    QStringList result;
    const int field = cursor.fieldIndex(u"Nachname"_s);
    for (bool more = cursor.first(); more; more = cursor.next())
        result << engine::ValueConversion::text(cursor.value(field));
    return result;
}

} // namespace

// init() runs before each test function and each data row, so a test may change or delete records
// without affecting the next one.
class TestSqlCursor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void emptyCursorIsBofAndEof();
    void navigation();
    void moveToAndValueAt();
    void storedText();
    void locate_data();
    void locate();
    void liveQueryWritesToTheTable();
    void resultFollowsTheTable();
    void indexOrder_data();
    void indexOrder();
    void indexReplacedAndDropped();
    void insertFollowsTheRecordIntoTheIndexOrder();
    void removeMovesToTheNextRecord();
    void writeErrorsLeaveTheCursor();
    void changesOfAnotherUser();
    void exclusiveOpen();

private:
    // Kept beside the Database so that a test can open a second Database on the same tables and
    // play another user.
    std::shared_ptr<engine::MemoryStorage> m_storage;
    std::unique_ptr<engine::Database> m_db;
};

// The records get Nr 1 to 6 in this order, and many expected positions are simply Nr - 1. The
// names bring an umlaut, two spellings that differ in case and a blank surname; Nr 3 has no
// birthday. Changing a record here changes the sort orders expected further down.
void TestSqlCursor::init()
{
    m_storage = std::make_shared<engine::MemoryStorage>();
    m_db = std::make_unique<engine::Database>(u"/data"_s, m_storage);
    m_db->execute(createStatement());
    insertAddresses(*m_db, {
                               {u"Schmidt"_s, u"Anna"_s, {}, {}, {}, QDate(1985, 12, 13)}, // 1
                               {u"Älter"_s, u"Bernd"_s, {}, {}, {}, QDate(1940, 2, 1)},    // 2
                               {u"müller"_s, u"Carla"_s, {}, {}, {}, {}},                  // 3
                               {u"Zorn"_s, u"Dora"_s, {}, {}, {}, QDate(2001, 7, 4)},      // 4
                               {u"Müller"_s, u"Emil"_s, {}, {}, {}, QDate(1970, 3, 9)},    // 5
                               {{}, u"Franz"_s, {}, {}, {}, QDate(1999, 1, 1)},            // 6
                           });
}

void TestSqlCursor::emptyCursorIsBofAndEof()
{
    // A condition that no record meets. Every move then fails, both ends are reported at once, and
    // the position is -1 instead of 0.
    auto cursor = m_db->select(kSelectAll + u" WHERE Nachname = \"nobody\""_s);
    QCOMPARE(cursor->recordCount(), 0);
    QVERIFY(cursor->bof());
    QVERIFY(cursor->eof());
    QVERIFY(!cursor->first());
    QVERIFY(!cursor->next());
    QVERIFY(!cursor->prior());
    QVERIFY(!cursor->last());
    QVERIFY(cursor->bof() && cursor->eof());
    QCOMPARE(cursor->position(), -1);
    QVERIFY(!cursor->currentId());
    // Reading without a current row is allowed and gives a blank, whereas writing throws.
    QVERIFY(engine::isBlank(cursor->value(1)));
    QVERIFY_THROWS_EXCEPTION(Error, cursor->update(cursor->record()));
}

// bof() and eof() are reported while the cursor stands on a record. Right after opening it is on
// row 0 with bof() true, and last() gives eof() on row 5. A failed prior() or next() does not move
// off the row.
void TestSqlCursor::navigation()
{
    auto cursor = m_db->openTable(kTable);
    QVERIFY(cursor->bof());
    QVERIFY(!cursor->eof());
    QCOMPARE(cursor->position(), 0);
    QVERIFY(!cursor->prior());
    QVERIFY(cursor->bof());
    QVERIFY(cursor->next());
    QVERIFY(!cursor->bof() && !cursor->eof());
    QVERIFY(cursor->last());
    QVERIFY(cursor->eof());
    QVERIFY(!cursor->bof());
    QCOMPARE(cursor->position(), 5);
    QVERIFY(!cursor->next());
    QVERIFY(cursor->eof());
    QCOMPARE(cursor->position(), 5);
    QVERIFY(cursor->prior());
    QVERIFY(!cursor->eof());
    // One back from the last of six rows is position 4, the record with Nr 5.
    QCOMPARE(cursor->currentId(), std::optional<engine::RecordId>(5));
    QCOMPARE(cursor->value(cursor->fieldIndex(u"vorname"_s)), Value(u"Emil"_s));
    QVERIFY(cursor->first());
    QVERIFY(cursor->bof());
    QCOMPARE(cursor->record().size(), size_t(16));
    QCOMPARE(cursor->record()[1], Value(u"Schmidt"_s));
}

// By first name descending the rows are Franz, Emil, Dora, Carla, Bernd, Anna, so row 3 is Carla
// and row 5 Anna.
void TestSqlCursor::moveToAndValueAt()
{
    auto cursor = m_db->select(u"SELECT Nachname, Vorname FROM KXAdressen.db ORDER BY Vorname DESC"_s);
    QCOMPARE(cursor->valueAt(0, 1), Value(u"Franz"_s));
    QCOMPARE(cursor->valueAt(5, 1), Value(u"Anna"_s));
    // A row or column past the end gives a blank and no error. valueAt() reads any row without
    // moving, as the position 0 below shows.
    QVERIFY(engine::isBlank(cursor->valueAt(6, 1)));
    QVERIFY(engine::isBlank(cursor->valueAt(0, 2)));
    QCOMPARE(cursor->position(), 0);
    QVERIFY(cursor->moveTo(3));
    QCOMPARE(cursor->value(1), Value(u"Carla"_s));
    // Six rows allow the positions 0 to 5. A move outside them is refused and not cut to the
    // nearest end, so the cursor stays on row 3.
    QVERIFY(!cursor->moveTo(6));
    QVERIFY(!cursor->moveTo(-1));
    QCOMPARE(cursor->position(), 3);
}

void TestSqlCursor::storedText()
{
    // Table files keep Alpha values as code-page bytes: they are visited as stored, blank ones
    // empty, in the cursor's order and after its WHERE, without moving it.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The Database of init() keeps its tables in memory and holds values, so this part needs real
    // table files.
    engine::Database files(root.path());
    files.execute(createStatement());
    insertAddresses(files, {
                               {u"Schmidt"_s, u"Anna"_s, {}, {}, {}, QDate(1985, 12, 13)},
                               {u"\u00C4lter"_s, u"Bernd"_s, {}, {}, {}, QDate(1940, 2, 1)},
                               {{}, u"Franz"_s, {}, {}, {}, QDate(1999, 1, 1)},
                               {u"M\u00FCller"_s, u"Emil"_s, {}, {}, {}, {}},
                           });
    const QString select =
        u"SELECT Nachname, Vorname, Geburtstag FROM KXAdressen.db WHERE Vorname <> \"Anna\" ORDER BY Vorname DESC"_s;
    auto cursor = files.select(select);
    // The numbers count the columns of the result: 0 and 1 are text, 2 is the date, and 3 does not
    // exist, which is answered with false.
    QVERIFY(cursor->holdsStoredText(0) && cursor->holdsStoredText(1));
    QVERIFY(!cursor->holdsStoredText(2)); // a date
    QVERIFY(!cursor->holdsStoredText(3));
    // Leaves the first row on purpose: only then does the position checked after the visit show
    // that the cursor was not moved.
    QVERIFY(cursor->moveTo(1));
    QList<QByteArray> rows;
    QList<std::size_t> positions;
    int codePage = 0;
    // The texts arrive in the order of the requested columns, here the first name before the
    // surname, not in the order of the SELECT.
    QVERIFY(
        cursor->visitStoredText({1, 0}, [&](std::size_t position, const std::vector<QByteArrayView> &texts,
                                            const engine::CodePage &page) {
            // The callback gets views of the bytes, so what is needed after the visit is copied
            // here.
            rows << texts[0].toByteArray() + '|' + texts[1].toByteArray();
            positions << position;
            codePage = page.number();
        }));
    // Anna is filtered out and the rest comes by first name descending. The blank surname of Franz
    // is an empty text, and the umlauts are the single bytes FC and C4 of code page 1252.
    QCOMPARE(rows, QList<QByteArray>({"Franz|", "Emil|M\xFCller", "Bernd|\xC4lter"}));
    // Positions are rows of the result, not record numbers: Franz was inserted third and is at 0.
    QCOMPARE(positions, QList<std::size_t>({0, 1, 2}));
    QCOMPARE(codePage, 1252);
    QCOMPARE(cursor->position(), 1);
    // Column 2 is the date. Asking for it is an error, unlike a source that has no stored bytes,
    // which returns false.
    QVERIFY_THROWS_EXCEPTION(Error,
                             cursor->visitStoredText({2}, [](std::size_t, const auto &, const auto &) {}));
    // A source that keeps values, not bytes, visits nothing.
    auto memory = m_db->select(select);
    bool visited = false;
    QVERIFY(!memory->visitStoredText(
        {0}, [&visited](std::size_t, const auto &, const auto &) { visited = true; }));
    QVERIFY(!visited);
}

// Positions count from 0 in key order, so Nr 4 is at 3.
void TestSqlCursor::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Value>("value");
    QTest::addColumn<qint64>("position"); // -1: not found

    QTest::newRow("Nr") << u"Nr"_s << Value(qint64(4)) << qint64(3);
    QTest::newRow("field name in other case") << u"NR"_s << Value(qint64(2)) << qint64(1);
    // "müller" at position 2 comes first but differs in case. The search must pass it and stop at
    // position 4.
    QTest::newRow("text exactly") << u"Nachname"_s << Value(u"Müller"_s) << qint64(4);
    QTest::newRow("text in other case is another text") << u"Nachname"_s << Value(u"MÜLLER"_s) << qint64(-1);
    QTest::newRow("date") << u"Geburtstag"_s << Value(QDate(2001, 7, 4)) << qint64(3);
    // The text "31" is compared as a number. It is the day index of 01.02., counted from 0, which
    // is the birthday of Nr 2.
    QTest::newRow("number given as text") << u"GBSi"_s << Value(u"31"_s) << qint64(1);
    // A blank value is something to look for like any other and finds Nr 6, the record without a
    // surname.
    QTest::newRow("blank") << u"Nachname"_s << Value() << qint64(5);
    QTest::newRow("not there") << u"Nr"_s << Value(qint64(99)) << qint64(-1);
}

// Starts on row 2 for two reasons: a failed search must leave the cursor there, and a match at
// position 1 shows that rows before the current one are searched too.
void TestSqlCursor::locate()
{
    QFETCH(QString, field);
    QFETCH(Value, value);
    QFETCH(qint64, position);
    auto cursor = m_db->openTable(kTable);
    QVERIFY(cursor->moveTo(2));
    QCOMPARE(cursor->locate(field, value), position >= 0);
    QCOMPARE(cursor->position(), position >= 0 ? position : 2);
}

// The query and the table cursor belong to the same Database. What one writes the other shows at
// once, with no refresh() in between.
void TestSqlCursor::liveQueryWritesToTheTable()
{
    auto query = m_db->select(kSelectAll);
    QVERIFY(query->isLive());
    auto table = m_db->openTable(kTable);

    const engine::RecordId id = query->insert(addressRecord(*query, {u"Neu"_s, u"Nina"_s, {}, {}, {}, {}}));
    QCOMPARE(id, 7);
    // After an insert the cursor stands on the new record.
    QCOMPARE(query->currentId(), std::optional<engine::RecordId>(7));
    QCOMPARE(table->recordCount(), 7);
    QVERIFY(table->locate(u"Nr"_s, qint64(7)));
    QCOMPARE(table->value(table->fieldIndex(u"Vorname"_s)), Value(u"Nina"_s));

    QVERIFY(query->locate(u"Nr"_s, qint64(1)));
    // update() takes a whole record, so the present one is read and only the field Ort is
    // replaced.
    engine::Record record = query->record();
    record[size_t(query->fieldIndex(u"Ort"_s))] = u"Köln"_s;
    query->update(record);
    QVERIFY(table->locate(u"Nr"_s, qint64(1)));
    QCOMPARE(table->value(table->fieldIndex(u"Ort"_s)), Value(u"Köln"_s));

    query->remove();
    // With Nr 1 gone the cursor stands on the record that followed it. Seven records less one
    // leaves six.
    QCOMPARE(query->currentId(), std::optional<engine::RecordId>(2));
    QCOMPARE(table->recordCount(), 6);
    QVERIFY(!table->locate(u"Nr"_s, qint64(1)));
}

// A result with a condition is followed as well: the added birthday on 13.12. makes the second row
// appear in the search that was already open.
void TestSqlCursor::resultFollowsTheTable()
{
    auto search = m_db->select(
        u"SELECT Nr, Nachname FROM KXAdressen.db WHERE gbs LIKE \"13.12.%\" AND gbsi >= \"0\""_s);
    QCOMPARE(search->recordCount(), 1);
    auto table = m_db->openTable(kTable);
    table->insert(addressRecord(*table, {u"Dezember"_s, u"Dirk"_s, {}, {}, {}, QDate(1990, 12, 13)}));
    QCOMPARE(search->recordCount(), 2);
    QVERIFY(search->last());
    QCOMPARE(search->value(1), Value(u"Dezember"_s));
}

void TestSqlCursor::indexOrder_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QList<qint64>>("expected");

    // "Älter" is sorted as if it began with A, and "Müller" comes directly before "müller". By
    // character codes the umlaut would follow "Zorn".
    QTest::newRow("surname ascending: blank first, dictionary order, capital first")
        << u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s << QList<qint64>{6, 2, 5, 3, 1, 4};
    QTest::newRow("surname descending")
        << u"CREATE DESC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s << QList<qint64>{4, 1, 3, 5, 2, 6};
    // Descending dates put the youngest first: 2001, 1999, 1985, 1970, 1940. A blank counts as
    // lowest, so Nr 3 ends the list here and starts it in the ascending row below.
    QTest::newRow("age: birth date descending, blank last")
        << u"CREATE DESC INDEX pIndex ON \"KXAdressen.db\" (Geburtstag)"_s << QList<qint64>{4, 6, 1, 5, 2, 3};
    // The indexes are blank for Nr 3, then 0, 31, 67, 184 and 346 for 01.01., 01.02., 09.03.,
    // 04.07. and 13.12.
    QTest::newRow("day of the year") << u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (GBSi)"_s
                                     << QList<qint64>{3, 6, 2, 5, 4, 1};
    // The value is the same in all records. The Nr then decides, and it goes upwards even in a
    // descending index.
    QTest::newRow("equal values by Nr")
        << u"CREATE DESC INDEX pIndex ON \"KXAdressen.db\" (Land)"_s << QList<qint64>{1, 2, 3, 4, 5, 6};
}

void TestSqlCursor::indexOrder()
{
    QFETCH(QString, statement);
    QFETCH(QList<qint64>, expected);
    m_db->execute(statement);
    // The order applies only to a cursor opened with the index name; the plain one below stays in
    // key order.
    auto sorted = m_db->openTable(kTable, engine::OpenMode::Shared, u"pIndex"_s);
    QCOMPARE(numbers(*sorted), expected);
    auto plain = m_db->openTable(kTable);
    QCOMPARE(numbers(*plain), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    // The live query has no ORDER BY: key order whatever the index.
    auto query = m_db->select(kSelectAll);
    QCOMPARE(numbers(*query), (QList<qint64>{1, 2, 3, 4, 5, 6}));
}

void TestSqlCursor::indexReplacedAndDropped()
{
    // Opening by the index name needs an existing index: it fails here before the first CREATE and
    // again at the end after the DROP.
    QVERIFY_THROWS_EXCEPTION(Error, (void)m_db->openTable(kTable, engine::OpenMode::Shared, u"pIndex"_s));
    m_db->execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Vorname)"_s);
    auto cursor = m_db->openTable(kTable, engine::OpenMode::Shared, u"pIndex"_s);
    QVERIFY(cursor->locate(u"Nr"_s, qint64(3)));
    // Replacing the index reorders open cursors; they stay on their record.
    m_db->execute(u"CREATE DESC INDEX pIndex ON \"KXAdressen.db\" (Vorname)"_s);
    QCOMPARE(cursor->currentId(), std::optional<engine::RecordId>(3));
    // Descending by first name the rows are Franz, Emil, Dora, Carla, so the record moved from row
    // 2 to row 3 and took the cursor along.
    QCOMPARE(cursor->position(), 3);
    QCOMPARE(numbers(*cursor), (QList<qint64>{6, 5, 4, 3, 2, 1}));
    // Only the index name "pIndex" shows the order.
    cursor->setIndexName(QString());
    // An empty name switches back to key order; the index itself stays and can be chosen again.
    QCOMPARE(numbers(*cursor), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    QVERIFY_THROWS_EXCEPTION(Error, cursor->setIndexName(u"xIndex"_s));
    // Index names are compared without regard to case. The refused "xIndex" before it did not
    // spoil the cursor.
    cursor->setIndexName(u"PINDEX"_s);
    QCOMPARE(numbers(*cursor), (QList<qint64>{6, 5, 4, 3, 2, 1}));

    m_db->execute(u"DROP INDEX \"KXAdressen.db\".pIndex"_s);
    // The cursor still has the index name set, yet it falls back to key order and does not fail.
    QCOMPARE(numbers(*cursor), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    // Written out as try and catch because the category counts as well: a missing index is
    // NotFound.
    try {
        m_db->execute(u"DROP INDEX \"KXAdressen.db\".pIndex"_s);
        QFAIL("dropped twice");
    } catch (const Error &e) {
        QCOMPARE(e.category(), Error::Category::NotFound);
    }
    QVERIFY_THROWS_EXCEPTION(Error, (void)m_db->openTable(kTable, engine::OpenMode::Shared, u"pIndex"_s));
}

void TestSqlCursor::insertFollowsTheRecordIntoTheIndexOrder()
{
    m_db->execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
    auto cursor = m_db->openTable(kTable, engine::OpenMode::Shared, u"pIndex"_s);
    const engine::RecordId id =
        cursor->insert(addressRecord(*cursor, {u"Ober"_s, u"Otto"_s, {}, {}, {}, {}}));
    QCOMPARE(cursor->currentId(), std::optional<engine::RecordId>(id));
    // A blank surname, Älter, Müller and müller come before Ober, so the new record is row 4 and
    // not the last one.
    QCOMPARE(cursor->position(), 4);
    QCOMPARE(surnames(*cursor), (QStringList{QString(), u"Älter"_s, u"Müller"_s, u"müller"_s, u"Ober"_s,
                                             u"Schmidt"_s, u"Zorn"_s}));
    // A changed surname moves the record; the cursor moves with it.
    QVERIFY(cursor->locate(u"Nr"_s, qint64(4)));
    engine::Record record = cursor->record();
    record[1] = u"Adler"_s;
    cursor->update(record);
    QCOMPARE(cursor->currentId(), std::optional<engine::RecordId>(4));
    // "Adler" follows the blank surname and precedes "Älter", so Nr 4 moves from the end of the
    // order to row 1.
    QCOMPARE(cursor->position(), 1);
}

void TestSqlCursor::removeMovesToTheNextRecord()
{
    auto cursor = m_db->openTable(kTable);
    QVERIFY(cursor->moveTo(2));
    cursor->remove();
    QCOMPARE(cursor->currentId(), std::optional<engine::RecordId>(4));
    QVERIFY(cursor->last());
    cursor->remove();
    // Nr 6 was the last row and nothing follows it, so the cursor steps back to the one before.
    QCOMPARE(cursor->currentId(), std::optional<engine::RecordId>(5));
    QCOMPARE(cursor->recordCount(), 4);
}

// A refused update must leave everything as it was: the stored value, the cursor's row and the
// number of records.
void TestSqlCursor::writeErrorsLeaveTheCursor()
{
    auto cursor = m_db->openTable(kTable);
    QVERIFY(cursor->moveTo(1));
    engine::Record record = cursor->record();
    record[1] = QString(41, u'x'); // longer than CHARACTER(40)
    try {
        cursor->update(record);
        QFAIL("too long");
    } catch (const Error &e) {
        QCOMPARE(e.category(), Error::Category::Constraint);
    }
    QCOMPARE(cursor->value(1), Value(u"Älter"_s));
    QCOMPARE(cursor->position(), 1);
    QCOMPARE(cursor->recordCount(), 6);
}

void TestSqlCursor::changesOfAnotherUser()
{
    // A second Database on the same storage stands for another program on the same folder.
    engine::Database other(u"/data"_s, m_storage);
    auto mine = m_db->openTable(kTable);
    const quint64 before = mine->changeCount();
    // Row 3 is Nr 4. The other side deletes Nr 2 before it, so the same record is afterwards at
    // position 2.
    QVERIFY(mine->moveTo(3));

    auto theirs = other.openTable(kTable);
    QVERIFY(theirs->locate(u"Nr"_s, qint64(2)));
    theirs->remove();
    // One record deleted and one added keeps the count at 6: the number of records alone would not
    // reveal the change.
    theirs->insert(addressRecord(*theirs, {u"Fremd"_s, u"Gerd"_s, {}, {}, {}, {}}));

    QVERIFY(mine->changeCount() > before);
    QVERIFY(mine->refresh());
    QCOMPARE(mine->currentId(), std::optional<engine::RecordId>(4));
    QCOMPARE(mine->position(), 2);
    QCOMPARE(mine->recordCount(), 6);
    // The first refresh() took in all changes, so a second one finds nothing new and returns
    // false.
    QVERIFY(!mine->refresh());
    // A cursor that stood on a record the other side deleted moves to the row that took its place.
    auto stale = m_db->openTable(kTable);
    QVERIFY(stale->locate(u"Nr"_s, qint64(4)));
    QVERIFY(theirs->locate(u"Nr"_s, qint64(4)));
    theirs->remove();
    // Reading is enough to notice the deletion, with no refresh() before it. The rows are now Nr
    // 1, 3, 5, 6, 7, so row 2 is Nr 5.
    QCOMPARE(stale->valueAt(2, 1), Value(u"Müller"_s));
    QCOMPARE(stale->currentId(), std::optional<engine::RecordId>(5));
    QCOMPARE(stale->recordCount(), 5);
    QVERIFY(!stale->locate(u"Nr"_s, qint64(4)));
}

void TestSqlCursor::exclusiveOpen()
{
    engine::Database other(u"/data"_s, m_storage);
    {
        // The block ends the life of the shared cursor. While it exists exclusive opening is
        // refused, and the open that follows succeeds only because it is gone.
        auto shared = other.openTable(kTable);
        QVERIFY_THROWS_EXCEPTION(Error, (void)m_db->openTable(kTable, engine::OpenMode::Exclusive));
    }
    auto exclusive = m_db->openTable(kTable, engine::OpenMode::Exclusive);
    QCOMPARE(exclusive->mode(), engine::OpenMode::Exclusive);
    QVERIFY_THROWS_EXCEPTION(Error, (void)other.openTable(kTable));
    // Within the same Database the exclusive table is shared by further cursors.
    auto second = m_db->select(kSelectAll);
    QCOMPARE(second->recordCount(), 6);
}

QTEST_GUILESS_MAIN(TestSqlCursor)
#include "tst_sql_cursor.moc"
