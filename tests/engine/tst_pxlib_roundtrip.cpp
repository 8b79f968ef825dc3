// Round trips between our table engine and pxlib, an independent Paradox implementation:
// pxlib reads what we write, we read what pxlib writes. The first group checks the pxlib
// oracle itself against real tables of the Windows engine, so that a fault found later is
// ours and not the oracle's.
#include "engine/Table.h"
#include "support/PxlibOracle.h"
#include "support/ScratchDir.h"
#include "tools/AddressBookGenerator.h"
#include "tools/AddressBookWriter.h"
#include "tools/KXAdressenLayout.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;
using engine::FieldDef;
using engine::FieldType;
using engine::Record;
using engine::Value;
using testsupport::PrimaryIndex;

namespace {

// A value as text for table-driven expectations: "blank", dates dd.MM.yyyy, times with ms.
QString show(const Value &v)
{
    // Each type a Value can hold has its own overload, so a bool is not printed as a number. A
    // blank becomes the word "blank" while an empty string stays empty, which keeps the two apart
    // in comparisons. The type itself is lost: the integer 2 and the double 2.0 both give "2".
    struct Visitor {
        QString operator()(std::monostate) const { return u"blank"_s; }
        QString operator()(const QString &s) const { return s; }
        QString operator()(const QDate &d) const { return d.toString(u"dd.MM.yyyy"_s); }
        QString operator()(qint64 n) const { return QString::number(n); }
        // 15 significant digits print -1.387 and 200.36 as they are written in the tables here;
        // differences in the last bits of a double do not show.
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(bool b) const { return b ? u"true"_s : u"false"_s; }
        QString operator()(const QTime &t) const { return t.toString(u"HH:mm:ss.zzz"_s); }
        QString operator()(const QDateTime &t) const { return t.toString(u"dd.MM.yyyy HH:mm:ss.zzz"_s); }
        QString operator()(const QByteArray &b) const { return QString::fromLatin1(b.toHex()); }
    };
    return std::visit(Visitor{}, v);
}

// Memo lengths are stored in bytes of the table's code page, not in characters of a QString. In
// windows-1252 "ß" and "€" take one byte each, in UTF-8 two and three.
qint64 cp1252Length(const QString &text)
{
    // Looked up by name, because windows-1252 is not among the encodings QStringConverter has
    // built in; the Qt in use must offer it, for example through ICU.
    QStringEncoder encoder("windows-1252");
    return QByteArray(encoder(text)).size();
}

// Every field except Nr and the memo, as text.
QStringList plainValues(const Record &r)
{
    // Relies on the column constants being consecutive with the memo behind the plain fields. The
    // range stops before ColBemerk, so a column placed after the memo would not be compared.
    QStringList texts;
    for (size_t f = tools::ColNachname; f < tools::ColBemerk; ++f)
        texts << show(r[f]);
    return texts;
}

// The mixed-type layout both directions use: one column per fixed-size type.
const std::vector<FieldDef> &typedFields()
{
    // Built once and returned by reference, so both directions test the same layout. The order
    // must match the values in typedRecords(), which are matched to the fields by position.
    static const std::vector<FieldDef> fields{
        {u"Name"_s, FieldType::Alpha, 12},
        {u"Anzahl"_s, FieldType::Short, 2},
        {u"Menge"_s, FieldType::Long, 4},
        {u"Betrag"_s, FieldType::Currency, 8},
        {u"Wert"_s, FieldType::Number, 8},
        {u"Ja"_s, FieldType::Logical, 1},
        {u"Tag"_s, FieldType::Date, 4},
        {u"Uhr"_s, FieldType::Time, 4},
        {u"Zeitpunkt"_s, FieldType::Timestamp, 8},
    };
    return fields;
}

const std::vector<Record> &typedRecords()
{
    // Zero, 0.0, false and midnight appear next to an all-blank record, since each must come back
    // as a value and not as blank. The eight characters of "ÄÖÜäöüß€" fit the 12 bytes of Name at
    // one byte each; in UTF-8 they would need 17. The dates include 29 February in 2000 and 2024,
    // and 28 February 1900, the last of that month in a year without a leap day.
    static const std::vector<Record> records{
        {u"Grüße"_s, qint64(-3), qint64(-2147483647), -12.5, -1.387, false, QDate(1900, 2, 28), QTime(0, 0),
         QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59, 250))},
        {u"ÄÖÜäöüß€"_s, qint64(0), qint64(0), 0.0, 0.0, true, QDate(2024, 2, 29), QTime(12, 30, 0, 5),
         QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {u"x"_s, qint64(32767), qint64(2147483647), 1e9, 200.36, Value{}, QDate(9999, 12, 31),
         QTime(23, 59, 59, 999), Value{}},
        {Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}},
    };
    return records;
}

// Runs a test body, turning an exception (engine or oracle) into a test failure.
template <typename Body> void guarded(Body body)
{
    // QCOMPARE, QVERIFY and QSKIP leave the enclosing function by return, and here that is the
    // lambda passed as body. Code after a guarded() call would therefore still run after a failed
    // check, which is why the tests put their whole body inside.
    try {
        body();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

QString samplesDir()
{
    // The macro has to expand to a string literal, as QStringLiteral builds the string at compile
    // time. Callers append a relative path directly after the final slash.
    return QStringLiteral(TERMELLO_SAMPLES_DIR) + u"/paradoxdriver/"_s;
}

} // namespace

// Carries tables across between the engine and pxlib in both directions and compares them value by
// value. The oracle tests run first and use pxlib alone, on sample tables and on a file it wrote
// itself. After them pxlib reads address books, index entries and typed columns the engine wrote,
// and the engine reads the same kinds of table written by pxlib. Plain values are compared as text
// through show(); memos read by pxlib are checked by length and leader, memos read by the engine
// in full. Each test wraps its body in guarded(), so an exception becomes a failure.
class TestPxlibRoundtrip : public QObject {
    Q_OBJECT

private slots:
    void oracleReadsSamples_data();
    void oracleReadsSamples();
    void oracleReadsSampleMemos_data();
    void oracleReadsSampleMemos();
    void oracleWritesWhatItReads();
    void pxlibReadsOurAddressBook_data();
    void pxlibReadsOurAddressBook();
    void pxlibReadsOurTwoLevelIndex_data();
    void pxlibReadsOurTwoLevelIndex();
    void weReadPxlibAddressBook();
    void pxlibReadsOurTypes();
    void weReadPxlibTypes();

private:
    // Holds oracle.db for oracleWritesWhatItReads() and is removed together with the test object;
    // the other writing tests take a directory from scratchDir().
    QTemporaryDir m_dir;
};

void TestPxlibRoundtrip::oracleReadsSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withIndex");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << u"fields/date7.db"_s << false << 1 << u"DATE"_s << u"01.02.2018"_s;
    QTest::newRow("blank date") << u"fields/date7.db"_s << false << 3 << u"DATE"_s << u"blank"_s;
    QTest::newRow("time") << u"fields/date7.db"_s << false << 2 << u"TIME"_s << u"09:25:25.000"_s;
    QTest::newRow("blank time") << u"fields/date7.db"_s << false << 4 << u"TIME"_s << u"blank"_s;
    QTest::newRow("timestamp") << u"fields/timestamp.db"_s << false << 1 << u"Timestamp"_s
                               << u"01.02.2020 01:00:01.000"_s;
    QTest::newRow("blank timestamp") << u"fields/timestamp.db"_s << false << 0 << u"Timestamp"_s
                                     << u"blank"_s;
    QTest::newRow("long") << u"fields/long.db"_s << true << 1 << u"LONG"_s << u"2"_s;
    QTest::newRow("blank long") << u"fields/long.db"_s << true << 2 << u"LONG"_s << u"blank"_s;
    // Record positions count from 0: position 2 holds the row whose Id is 3.
    QTest::newRow("autoinc") << u"fields/long.db"_s << true << 2 << u"Id"_s << u"3"_s;
    QTest::newRow("negative number") << u"db/DECIMAL.DB"_s << false << 0 << u"DECIMAL"_s << u"-200"_s;
    QTest::newRow("logical") << u"fields/logical.db"_s << false << 1 << u"BOOL"_s << u"false"_s;
    QTest::newRow("alpha keyed") << u"db/CUSTOMER.DB"_s << true << 2 << u"EMail"_s
                                 << u"lpetzold@earthenwear.com"_s;
    QTest::newRow("alpha 16 KiB blocks")
        << u"db/AREACODES.DB"_s << true << 0 << u"Cities"_s << u"Hackensack, Jersey City (201/551 overlay)"_s;
}

// Finds the column by name, so a row does not depend on field positions in the sample. Column and
// record are checked before they are used as indexes, and a wrong name or a short table ends in a
// failed check, not in a read past the end.
void TestPxlibRoundtrip::oracleReadsSamples()
{
    guarded([&] {
        QFETCH(QString, file);
        QFETCH(bool, withIndex);
        QFETCH(int, record);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Without the sample tables the row is reported as skipped, not as failed.
        if (!QFileInfo::exists(samplesDir() + file))
            QSKIP("sample tables not available");
        const auto table = testsupport::readWithPxlib(samplesDir() + file, withIndex ? PrimaryIndex::Attach
                                                                                     : PrimaryIndex::Ignore);
        int column = -1;
        for (size_t f = 0; f < table.fields.size(); ++f)
            if (table.fields[f].name == field)
                column = int(f);
        QVERIFY(column >= 0);
        QVERIFY(size_t(record) < table.records.size());
        QCOMPARE(show(table.records[size_t(record)][size_t(column)]), expected);
    });
}

// Lengths are those of the whole memo. An empty leaderStart fits any leader, so those rows check
// the lengths alone.
void TestPxlibRoundtrip::oracleReadsSampleMemos_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("leaderStart");
    QTest::newRow("inline") << 0 << qint64(32) << u"Small comment (less 100 symbols)"_s;
    QTest::newRow("sub-allocated") << 1 << qint64(518) << QString();
    QTest::newRow("single block") << 3 << qint64(56864) << QString();
}

void TestPxlibRoundtrip::oracleReadsSampleMemos()
{
    guarded([&] {
        QFETCH(int, record);
        QFETCH(qint64, length);
        QFETCH(QString, leaderStart);
        const QString file = samplesDir() + u"db/CUSTOMER.DB"_s;
        if (!QFileInfo::exists(file))
            QSKIP("sample tables not available");
        const auto table = testsupport::readWithPxlib(file, PrimaryIndex::Attach);
        // Pins the assumptions of the lines below: column 8 is the memo, and 100 bytes of it are
        // kept as leader in the record.
        QCOMPARE(table.fields[8].name, u"Comments"_s);
        QCOMPARE(table.fields[8].size, 100);
        const auto &memo = table.memos[size_t(record)][8];
        QCOMPARE(memo.length, length);
        // A short memo lies wholly in the leader, a long one fills it: 32 gives 32, 518 gives 100.
        QCOMPARE(memo.leader.size(), qsizetype(std::min<qint64>(length, 100)));
        QVERIFY(memo.leader.startsWith(leaderStart));
    });
}

// Writes and reads back with pxlib alone. Once this holds, a difference in the later tests can be
// looked for on the engine's side.
void TestPxlibRoundtrip::oracleWritesWhatItReads()
{
    guarded([&] {
        const std::vector<FieldDef> fields{
            {u"Id"_s, FieldType::AutoInc, 4},
            {u"Name"_s, FieldType::Alpha, 12},
            {u"Anzahl"_s, FieldType::Short, 2},
            {u"Betrag"_s, FieldType::Currency, 8},
            {u"Wert"_s, FieldType::Number, 8},
            {u"Ja"_s, FieldType::Logical, 1},
            {u"Tag"_s, FieldType::Date, 4},
            {u"Uhr"_s, FieldType::Time, 4},
            {u"Zeitpunkt"_s, FieldType::Timestamp, 8},
            {u"Notiz"_s, FieldType::Memo, 10},
        };
        // The Ids jump from 2 to 5, so that the auto-increment value read back, 5, can be told
        // from the record count, 3. The memos are one shorter than the 10-byte leader, one longer
        // and one blank.
        const std::vector<Record> records{
            {qint64(1), u"Grüße"_s, qint64(-3), -12.5, 0.0, false, QDate(1900, 2, 28), QTime(0, 0),
             QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59, 250)), u"kurz"_s},
            {qint64(2), Value{}, qint64(0), 0.0, -1.387, true, QDate(2024, 2, 29), QTime(12, 30, 0, 5),
             Value{}, QString(300, u'ä')},
            {qint64(5), u"ÄÖÜäöüß€"_s, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{},
             Value{}},
        };
        const QString path = m_dir.filePath(u"oracle.db"_s);
        testsupport::writeWithPxlib(path, fields, 1, records);
        const auto table = testsupport::readWithPxlib(path, PrimaryIndex::Attach);
        QCOMPARE(table.keyFieldCount, 1);
        QCOMPARE(table.autoIncrement, 5);
        QCOMPARE(table.codePage, 1252);
        QCOMPARE(table.records.size(), records.size());
        for (size_t r = 0; r < records.size(); ++r) {
            // Stops one short of the last field: the memo comes back in table.memos, not among the
            // plain values, and is checked after the loop.
            for (size_t f = 0; f + 1 < fields.size(); ++f)
                QCOMPARE(show(table.records[r][f]), show(records[r][f]));
        }
        QCOMPARE(table.memos[0][9].leader, u"kurz"_s);
        // 300 times "ä" is 300 bytes in code page 1252; the leader holds the first 10.
        QCOMPARE(table.memos[1][9].length, qint64(300));
        QCOMPARE(table.memos[1][9].leader, QString(10, u'ä'));
        QCOMPARE(table.memos[2][9].length, qint64(0));
    });
}

void TestPxlibRoundtrip::pxlibReadsOurAddressBook_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withIndex");
    QTest::newRow("one record") << 1 << true;
    QTest::newRow("a few blocks") << 150 << true;
    QTest::newRow("two index levels, read along the chain") << 2500 << false;
}

// pxlib reads every value of the .db and .px we wrote; memos as leader and length.
void TestPxlibRoundtrip::pxlibReadsOurAddressBook()
{
    // The expected records are not read from the engine but generated a second time from the same
    // seed, so the comparison does not depend on the engine's own reading.
    guarded([&] {
        QFETCH(int, count);
        QFETCH(bool, withIndex);
        const auto dir = testsupport::scratchDir(u"tst_pxlib_roundtrip"_s);
        // The seed 11 must equal the one given to AddressBookGenerator below, otherwise file and
        // expectation hold different people.
        const QString path = tools::writeAddressBook(dir->path(), count, 11);
        const auto table =
            testsupport::readWithPxlib(path, withIndex ? PrimaryIndex::Attach : PrimaryIndex::Ignore);

        QCOMPARE(table.fileVersion, 70); // pxlib's number for level 7
        QCOMPARE(table.codePage, 1252);
        QCOMPARE(table.keyFieldCount, 1);
        // Nr runs from 1 without gaps, so the last number handed out equals the record count.
        QCOMPARE(table.autoIncrement, count);
        const auto fields = tools::kxAdressenFields();
        QCOMPARE(table.fields.size(), fields.size());
        for (size_t f = 0; f < fields.size(); ++f) {
            QCOMPARE(table.fields[f].name, fields[f].name);
            QCOMPARE(table.fields[f].type, fields[f].type);
            QCOMPARE(table.fields[f].size, fields[f].size);
        }
        const auto expected = tools::AddressBookGenerator(11).generate(count);
        QCOMPARE(table.records.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r) {
            QCOMPARE(show(table.records[r][tools::ColNr]), show(expected[r][tools::ColNr]));
            QCOMPARE(plainValues(table.records[r]), plainValues(expected[r]));
            // Null when the memo is blank; length 0 and an empty leader are then expected.
            const auto *memo = std::get_if<QString>(&expected[r][tools::ColBemerk]);
            const auto &stored = table.memos[r][tools::ColBemerk];
            QCOMPARE(stored.length, memo ? cp1252Length(*memo) : 0);
            // The first 40 characters are also the first 40 bytes, as the code page uses one byte
            // per character.
            QCOMPARE(stored.leader, memo ? memo->left(40) : QString());
        }
    });
}

// 3260 records in 408 blocks means 8 to a block, and 408 blocks in two leaves means 204 entries to
// a leaf. So 2500 records need 313 blocks and two leaves. In the second row the last block holds 4
// records: of the 12 single inserts 4 fill it, and the other 8 need block 409, whose entry starts
// the third leaf.
void TestPxlibRoundtrip::pxlibReadsOurTwoLevelIndex_data()
{
    QTest::addColumn<int>("written"); // in batches
    QTest::addColumn<int>("added");   // then one per write
    QTest::addColumn<int>("leafBlocks");
    QTest::newRow("written in batches") << 2500 << 0 << 2;
    // 408 data blocks fill two leaf blocks; the single writes append a third one
    QTest::newRow("single inserts add a leaf block") << 3260 << 12 << 3;
}

// pxlib 0.6.8 cannot attach a two-level .px unless its root is block 1, so it reads the index
// entries as records of the .px, and they must describe the .db it read along the chain.
void TestPxlibRoundtrip::pxlibReadsOurTwoLevelIndex()
{
    guarded([&] {
        QFETCH(int, written);
        QFETCH(int, added);
        QFETCH(int, leafBlocks);
        const auto dir = testsupport::scratchDir(u"tst_pxlib_roundtrip"_s);
        const int count = written + added;
        const QString path = tools::writeAddressBook(dir->path(), written, 12);
        if (added > 0) {
            // The table belongs to this block and is closed at its end, before pxlib opens the
            // files.
            auto table = engine::Table::open(path);
            // Another seed than the one used for the file; the checks below look at keys and
            // counts, not at the other contents.
            tools::AddressBookGenerator generator(13);
            for (int i = 0; i < added; ++i)
                (void)table->insert(generator.next());
        }
        const auto index = testsupport::readIndexWithPxlib(testsupport::companionPath(path, u".px"_s));
        const auto table = testsupport::readWithPxlib(path);
        QCOMPARE(index.levels, 2);
        // Each level of the index must account for all records, so the counts are summed
        // separately for the root and for the leaves.
        int rootTotal = 0;
        int leafTotal = 0;
        std::set<int> dbBlocks;
        for (const auto &entry : index.entries) {
            if (entry.inBlock == index.root) {
                rootTotal += entry.count;
                continue;
            }
            // a level-1 entry: its key is the first record of its .db block, in chain order
            QVERIFY(size_t(leafTotal) < table.records.size());
            // leafTotal still excludes this entry, so it is the position of the block's first
            // record. With 8 records to a block the second entry must carry the key of record 8,
            // counted from 0. This needs the leaf entries in key order.
            QCOMPARE(show(entry.key.at(0)), show(table.records[size_t(leafTotal)][tools::ColNr]));
            QVERIFY(entry.count > 0);
            // insert() reports false for a block number seen before: two entries must not point to
            // the same .db block.
            QVERIFY(dbBlocks.insert(entry.block).second);
            leafTotal += entry.count;
        }
        QCOMPARE(rootTotal, count);
        QCOMPARE(leafTotal, count);
        // The root has one entry for each leaf block, so counting its entries gives the number of
        // leaves.
        QCOMPARE(std::count_if(index.entries.begin(), index.entries.end(),
                               [&](const auto &e) { return e.inBlock == index.root; }),
                 leafBlocks);
        for (const auto &top : index.entries) {
            if (top.inBlock != index.root)
                continue;
            // a root entry: the first key and the record count of the .px block it points to
            int below = 0;
            QString firstKey;
            for (const auto &entry : index.entries) {
                if (entry.inBlock != top.block)
                    continue;
                // Empty means not set yet; show() gives no empty text for a number or a blank, so
                // the first entry found stays.
                if (firstKey.isEmpty())
                    firstKey = show(entry.key.at(0));
                below += entry.count;
            }
            QCOMPARE(firstKey, show(top.key.at(0)));
            QCOMPARE(below, top.count);
        }
    });
}

// We read every value of an address book pxlib wrote, memos up to 2048 bytes included, and
// can go on adding to it.
void TestPxlibRoundtrip::weReadPxlibAddressBook()
{
    guarded([&] {
        auto records = tools::AddressBookGenerator(5).generate(300);
        // 40 and 41 lie on either side of the 40-byte leader: the first memo fits into the record,
        // the second just does not.
        for (const int memoLength : {40, 41, 2047, 2048}) {
            Record r = tools::AddressBookGenerator(6).next();
            // Each pass starts a new generator with the same seed and gets the same person, so the
            // key has to be set by hand. After 300 generated records these get 301 to 304.
            r[tools::ColNr] = qint64(records.size() + 1);
            // memoLength - 1 umlauts and a line feed make exactly memoLength bytes in code page
            // 1252. A lost last byte would show as a missing line feed.
            r[tools::ColBemerk] = QString(memoLength - 1, u'ü') + u'\n';
            records.push_back(r);
        }
        const auto dir = testsupport::scratchDir(u"tst_pxlib_roundtrip"_s);
        const QString path = tools::kxAdressenPath(dir->path());
        testsupport::writeWithPxlib(path, tools::kxAdressenFields(), 1, records);

        auto table = engine::Table::open(path);
        QCOMPARE(table->recordCount(), qint64(records.size()));
        const auto ids = table->recordIds();
        QCOMPARE(ids.size(), records.size());
        for (size_t r = 0; r < records.size(); ++r) {
            const Record read = table->read(ids[r]);
            QCOMPARE(read.size(), records[r].size());
            for (size_t f = 0; f < read.size(); ++f)
                QCOMPARE(show(read[f]), show(records[r][f]));
            // Reads the memo a second time through value(), which fetches a single field, so both
            // ways of reading are compared with the full text.
            QCOMPARE(show(table->value(ids[r], tools::ColBemerk)), show(records[r][tools::ColBemerk]));
        }

        const auto added = table->insert(tools::AddressBookGenerator(8).next());
        // The inserted record comes from a new generator, yet its key must continue the file's
        // numbering: 305 after 304 records.
        QCOMPARE(std::get<qint64>(table->read(added)[tools::ColNr]), qint64(records.size() + 1));
        // Closes the table before pxlib reads the file again.
        table.reset();
        // With the index attached, so the .px that pxlib wrote must still fit the table after the
        // engine's insert.
        const auto reread = testsupport::readWithPxlib(path, PrimaryIndex::Attach);
        QCOMPARE(reread.records.size(), records.size() + 1);
        QCOMPARE(show(reread.records.back()[tools::ColNr]), QString::number(records.size() + 1));
    });
}

void TestPxlibRoundtrip::pxlibReadsOurTypes()
{
    guarded([&] {
        const auto dir = testsupport::scratchDir(u"tst_pxlib_roundtrip"_s);
        const QString path = dir->filePath(u"typen.db"_s);
        // The last argument is the number of key fields. With 0 there is no primary index to
        // attach, and the records are expected back in the order they were inserted.
        engine::Table::create(path, typedFields(), 0);
        {
            // The inner block closes the table before pxlib reads it.
            const auto table = engine::Table::open(path);
            for (const Record &r : typedRecords())
                table->insert(r);
        }
        const auto read = testsupport::readWithPxlib(path);
        QCOMPARE(read.keyFieldCount, 0);
        QCOMPARE(read.records.size(), typedRecords().size());
        for (size_t r = 0; r < read.records.size(); ++r)
            for (size_t f = 0; f < typedFields().size(); ++f)
                QCOMPARE(show(read.records[r][f]), show(typedRecords()[r][f]));
    });
}

// The counterpart of pxlibReadsOurTypes(): same layout and records, but pxlib writes and the
// engine reads. If just one of the two fails, the fault is on one side of the engine, its writing
// or its reading.
void TestPxlibRoundtrip::weReadPxlibTypes()
{
    guarded([&] {
        const auto dir = testsupport::scratchDir(u"tst_pxlib_roundtrip"_s);
        const QString path = dir->filePath(u"typen.db"_s);
        testsupport::writeWithPxlib(path, typedFields(), 0, typedRecords());
        const auto table = engine::Table::open(path);
        const auto ids = table->recordIds();
        // Checked before the loop, which uses positions in ids as positions in typedRecords().
        QCOMPARE(ids.size(), typedRecords().size());
        for (size_t r = 0; r < ids.size(); ++r) {
            const Record read = table->read(ids[r]);
            for (size_t f = 0; f < typedFields().size(); ++f)
                QCOMPARE(show(read[f]), show(typedRecords()[r][f]));
        }
    });
}

// Starts a QCoreApplication without the GUI, so the test runs where there is no display.
QTEST_GUILESS_MAIN(TestPxlibRoundtrip)
#include "tst_pxlib_roundtrip.moc"
