// Damaged and foreign files: each gives an engine::Error that names the file and the fault, at
// open or when the damaged record is read; never a crash, a hang or a huge allocation. The
// integrity check reports the same fault.

#include "EngineTestSupport.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/MemoryFileSystem.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"

#include <QTest>

#include <functional>

using namespace engine;
using namespace enginetest;

namespace {

// Builds one small table in memory, patches bytes at fixed offsets in its .db, .px or .mb file,
// and matches the resulting message against an expected fragment. The table from build() is the
// shared ground: the offsets in the mutations hold only for its field list, record count and memo
// sizes, and sane() pins the main ones down. damaged_data() supplies the patches and damaged()
// applies one per row to a fresh file system, reading through firstError() first and then running
// checkTable(). The remaining tests cover faults that plain reading tolerates, plus missing files.
const QString kDb = QStringLiteral("/t/Probe.db");
const QString kPx = QStringLiteral("/t/Probe.px");
const QString kMb = QStringLiteral("/t/Probe.mb");
constexpr int kHeader = 0x800;
constexpr int kBlock = 2048;
constexpr int kRecord = 4 + 20 + 4 + 20; // Nr, Name, Born, Note (memo leader 10 + 10)
// The field is 20 bytes: 10 of leader text, then the blob pointer at +10 and the blob length at
// +14, both four bytes little-endian. The mutations below add these to kNote.
constexpr int kNote = 28;                // offset of the memo field in the record

using Mutation = std::function<void(QByteArray &)>;

// Blocks count from 1 and slots from 0, and 6 bytes of block header precede the first record.
// recordAt(1, 1) is 2048 + 0 + 6 + 48 = 2102, the start of record 2. Nothing checks the range: a
// block holds (2048 - 6) / 48 = 42 records, so slots run from 0 to 41.
qsizetype recordAt(int block, int slot)
{
    return kHeader + qsizetype(block - 1) * kBlock + 6 + qsizetype(slot) * kRecord;
}

// A keyed table of 100 records over three blocks; record 2 has a sub-allocated memo, record 3
// one in its own .mb block.
void build(MemoryFileSystem &fs)
{
    Table::create(fs, kDb,
                  {{u"Nr"_qs, FieldType::AutoInc, 0},
                   {u"Name"_qs, FieldType::Alpha, 20},
                   {u"Born"_qs, FieldType::Date, 0},
                   {u"Note"_qs, FieldType::Memo, 10}},
                  1);
    auto t = Table::open(fs, kDb);
    std::vector<Record> records;
    // Nr stays blank so that the table numbers the records itself. At 42 records a block, 100
    // records fill two blocks and put 16 in the third; changing the count or a field size shifts
    // the offsets used by the mutations.
    for (int i = 1; i <= 100; ++i)
        records.push_back({Value{}, QStringLiteral("Name %1").arg(i), QDate(1970, 1, 1).addDays(i),
                           i == 2   ? Value(memoText(300))
                           : i == 3 ? Value(memoText(5000))
                                    : Value{}});
    (void)t->insertMany(records);
}

// Opens the table and reads every record; returns the first error.
std::optional<Error> firstError(FileSystem &fs)
{
    // Opening alone would miss damage inside records and memos, so each record is read as well.
    // Only engine::Error is turned into a result; another exception type would escape and fail the
    // test.
    try {
        auto t = Table::open(fs, kDb);
        for (const RecordId id : t->recordIds())
            (void)t->read(id);
    } catch (const Error &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// Needed for Mutation to travel through a QTest data column. The macro specializes a Qt template,
// so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Mutation)

class TestEngineCorrupt : public QObject {
    Q_OBJECT

private slots:
    void sane()
    {
        MemoryFileSystem fs;
        build(fs);
        QVERIFY(!firstError(fs));
        QCOMPARE(checkTable(fs, kDb), QStringList());
        // the layout the mutations below rely on
        const QByteArray db = fs.contents(kDb);
        // If the engine's file layout changes, these checks fail first and explain why mutations
        // miss their targets.
        QCOMPARE(int(bytes::le16(db.constData())), kRecord);
        QCOMPARE(int(bytes::le16(db.constData() + 0x0C)), 3);
        // Skipping the 4-byte Nr lands on Name. Slot 1 holding "Name 2" confirms that slots count
        // from 0.
        QCOMPARE(db.mid(recordAt(1, 1) + 4, 6), QByteArray("Name 2"));
    }

    void damaged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("fault");
        const int corrupt = int(Error::Category::Corrupt);
        const int unsupported = int(Error::Category::Unsupported);
        // The helpers capture by value because the mutation runs in damaged(), long after this
        // function has returned.
        auto put16 = [](qsizetype at, int v) {
            return Mutation([=](QByteArray &b) { bytes::putLe16(b.data() + at, quint16(v)); });
        };
        auto put8 = [](qsizetype at, int v) { return Mutation([=](QByteArray &b) { b[at] = char(v); }); };
        auto cut = [](qsizetype size) { return Mutation([=](QByteArray &b) { b.truncate(size); }); };

        QTest::newRow("db empty") << kDb << cut(0) << corrupt << "empty";
        QTest::newRow("db header cut short") << kDb << cut(0x40) << corrupt << "cut short";
        // 0x300 bytes are enough to get beyond the "cut short" check, yet fewer than the 0x800
        // bytes of the header.
        QTest::newRow("db header part missing") << kDb << cut(0x300) << corrupt << "header size";
        // 60000 blocks of 2048 bytes would be about 117 MiB, far more than the file holds, so the
        // count has to be refused before it is used.
        QTest::newRow("db block count absurd")
            << kDb << put16(0x0C, 60000) << corrupt << "declares 60000 blocks";
        // Keeps the header, two whole blocks and 100 bytes of the third, while the header still
        // declares three.
        QTest::newRow("db last block cut")
            << kDb << cut(kHeader + 2 * kBlock + 100) << corrupt << "past the end";
        QTest::newRow("db is an index") << kDb << put8(0x04, 1) << corrupt << "primary index";
        QTest::newRow("db file type") << kDb << put8(0x04, 9) << corrupt << "file type";
        QTest::newRow("db version unknown") << kDb << put8(0x39, 0x20) << corrupt << "version";
        // Expects Unsupported, unlike the unknown version above: the message identifies the file
        // as 3.x instead of calling it damaged.
        QTest::newRow("db level 3") << kDb << put8(0x39, 0x04) << unsupported << "3.x";
        QTest::newRow("db encrypted") << kDb << put16(0x5C, 0x1234) << unsupported << "encrypted";
        QTest::newRow("db block size") << kDb << put8(0x05, 5) << corrupt << "block size";
        // The declared 49 bytes disagree with the 48 that the fields add up to.
        QTest::newRow("db record size") << kDb << put16(0x00, kRecord + 1) << corrupt << "record size";
        QTest::newRow("db record size 0") << kDb << put16(0x00, 0) << corrupt << "record size";
        QTest::newRow("db field count 0") << kDb << put16(0x21, 0) << corrupt << "field count";
        QTest::newRow("db field count absurd") << kDb << put16(0x21, 0x7FFF) << corrupt << "field count";
        QTest::newRow("db key count") << kDb << put16(0x23, 7) << corrupt << "key field count";
        QTest::newRow("db header size huge") << kDb << put16(0x02, 0xFFFF) << corrupt << "header size";
        // Each field takes two bytes from 0x78 on, type then size, so + 2 is the type of Name and
        // + 3 its size.
        QTest::newRow("db field type") << kDb << put8(0x78 + 2, 0x33) << corrupt << "unknown field type";
        QTest::newRow("db field size") << kDb << put8(0x78 + 3, 0) << corrupt << "size 0";
        // Overwrites the rest of the header with 'A', leaving no zero byte to end a name. The
        // replacement has the same length, so the blocks stay in place.
        QTest::newRow("db names unterminated") << kDb << Mutation([](QByteArray &b) {
            b.replace(0x78, kHeader - 0x78, QByteArray(kHeader - 0x78, 'A'));
        }) << corrupt << "unterminated";
        QTest::newRow("db first block out of range") << kDb << put16(0x0E, 99) << corrupt << "outside 1..3";
        QTest::newRow("db block link out of range")
            << kDb << put16(kHeader, 500) << corrupt << "block link 500";
        // Links block 3 back to block 1. A walk that merely follows links would never end.
        QTest::newRow("db block chain loops") << kDb << put16(kHeader + 2 * kBlock, 1) << corrupt << "loops";
        // 145 is not a multiple of the 48-byte record.
        QTest::newRow("db record area size")
            << kDb << put16(kHeader + 4, kRecord * 3 + 1) << corrupt << "record area size";
        // 2880 is a multiple of 48 but exceeds the 2042 bytes a block has for records, so this row
        // needs a check of its own.
        QTest::newRow("db record area too large")
            << kDb << put16(kHeader + 4, kRecord * 60) << corrupt << "record area size";
        QTest::newRow("db blank key")
            << kDb << Mutation([](QByteArray &b) { b.replace(recordAt(1, 4), 4, QByteArray(4, '\0')); })
            << corrupt << "blank or repeated";
        // Copies the key of record 4 over that of record 5; mid() returns a separate array, so the
        // replace does not read what it overwrites.
        QTest::newRow("db repeated key")
            << kDb << Mutation([](QByteArray &b) { b.replace(recordAt(1, 4), 4, b.mid(recordAt(1, 3), 4)); })
            << corrupt << "blank or repeated";
        // + 24 skips Nr (4) and Name (20) to reach Born of record 6.
        QTest::newRow("db date out of range") << kDb << Mutation([](QByteArray &b) {
            b.replace(recordAt(1, 5) + 24, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        }) << corrupt << "date day number";
        // The low byte of the pointer is a slot index, with 0xFF for a blob in its own block; the
        // rest is the block's file offset. Here that is 4 MiB, beyond the end of the .mb file.
        QTest::newRow("db blob pointer past the end") << kDb << Mutation([](QByteArray &b) {
            bytes::putLe32(b.data() + recordAt(1, 2) + kNote + 10, 0x00400000 | 0xFF);
        }) << corrupt << "outside the file";
        // 0x1100 is 4352, which is not a multiple of 4096. It draws the same message as an offset
        // beyond the end.
        QTest::newRow("db blob pointer misaligned") << kDb << Mutation([](QByteArray &b) {
            bytes::putLe32(b.data() + recordAt(1, 2) + kNote + 10, 0x00001100 | 0xFF);
        }) << corrupt << "outside the file";
        // Nearly 2 GiB: the length must be compared with the file before a buffer of that size is
        // allocated.
        QTest::newRow("db blob length absurd") << kDb << Mutation([](QByteArray &b) {
            bytes::putLe32(b.data() + recordAt(1, 2) + kNote + 14, 0x7FFFFFF0);
        }) << corrupt << "larger than the file";
        QTest::newRow("db blob slot index")
            << kDb << Mutation([](QByteArray &b) { b[recordAt(1, 1) + kNote + 10] = char(0x50); }) << corrupt
            << "slot index";
        // Marks the memo of record 2 as having its own block while the pointer still leads to the
        // shared one.
        QTest::newRow("db blob kind mismatch")
            << kDb << Mutation([](QByteArray &b) { b[recordAt(1, 1) + kNote + 10] = char(0xFF); }) << corrupt
            << "expected a single-blob block";
        // The memo really has 300 bytes; the message quotes the length declared in the record.
        QTest::newRow("db blob length mismatch") << kDb << Mutation([](QByteArray &b) {
            bytes::putLe32(b.data() + recordAt(1, 1) + kNote + 14, 290);
        }) << corrupt << "expected 290 bytes";

        // Although readers can do without the index, a .px file that exists with a damaged header
        // still has to raise an error in firstError().
        QTest::newRow("px empty") << kPx << cut(0) << corrupt << "empty";
        QTest::newRow("px cut short") << kPx << cut(0x30) << corrupt << "cut short";
        QTest::newRow("px file type") << kPx << put8(0x04, 0) << corrupt << "primary index";
        QTest::newRow("px entry size") << kPx << put16(0x00, 11) << corrupt << "entry size";
        QTest::newRow("px key field") << kPx << put8(0x58, 0x04) << corrupt << "key field 1";
        QTest::newRow("px root") << kPx << put16(0x1E, 40) << corrupt << "root block";
        QTest::newRow("px blocks past the end") << kPx << put16(0x0C, 40) << corrupt << "blocks declared";
        QTest::newRow("px encrypted") << kPx << put16(0x25, 7) << unsupported << "encrypted";

        QTest::newRow("mb empty") << kMb << cut(0) << corrupt << "empty";
        QTest::newRow("mb not a memo file") << kMb << put8(0, 3) << corrupt << "not a memo file";
        // The 5000-byte memo starts at 2 * 4096, and the cut leaves only 4196 bytes from there.
        QTest::newRow("mb blob block cut") << kMb << cut(3 * 4096 + 100) << corrupt << "too short";
        QTest::newRow("mb single blob type") << kMb << put8(2 * 4096, 4) << corrupt << "type 4";
        // Only the low half of the length is patched, which suffices because 5000 fits in 16 bits.
        // The block then claims 17 bytes against the 5000 in the record.
        QTest::newRow("mb single blob length")
            << kMb << put16(2 * 4096 + 3, 17) << corrupt << "holds 17 bytes";
        // Slot entries are 5 bytes each after a 12-byte block header, so slot 63 is at 4096 + 12 +
        // 315 = 4423. The 300-byte memo of record 2 uses it; byte 1 is patched here and byte 0 in
        // the next row.
        QTest::newRow("mb slot length") << kMb << put8(4096 + 12 + 5 * 63 + 1, 3) << corrupt << "slot 63";
        QTest::newRow("mb slot offset") << kMb << put8(4096 + 12 + 5 * 63, 0xFF) << corrupt << "slot 63";
    }

    void damaged()
    {
        QFETCH(QString, file);
        QFETCH(Mutation, mutate);
        QFETCH(int, category);
        QFETCH(QString, fault);
        MemoryFileSystem fs;
        build(fs);
        QByteArray bytes = fs.contents(file);
        // Guards against a row whose file was never built, where patching by offset would run
        // outside the array.
        QVERIFY(!bytes.isEmpty());
        mutate(bytes);
        fs.setContents(file, bytes);
        const auto error = firstError(fs);
        QVERIFY2(error, "damage went unnoticed");
        // The table is opened through the .db path, so for .px and .mb rows this proves that the
        // error names the file actually at fault.
        QVERIFY2(error->message().contains(file), qPrintable(error->message()));
        QVERIFY2(error->message().contains(fault), qPrintable(error->message()));
        QCOMPARE(int(error->category()), category);
        // checkTable() has to return the fault as text; an exception from it would fail the test.
        const QStringList problems = checkTable(fs, kDb);
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems.join(u'\n').contains(fault), qPrintable(problems.join(u'\n')));
    }

    void missingFiles()
    {
        MemoryFileSystem fs;
        build(fs);
        fs.remove(kMb);
        auto error = firstError(fs);
        QVERIFY(error);
        QCOMPARE(error->category(), Error::Category::Corrupt);
        QVERIFY(error->message().contains(kMb));
        QVERIFY(error->message().contains(QStringLiteral("missing")));

        // A missing primary index does not stop reading; the check reports it and the next write
        // rebuilds it.
        MemoryFileSystem fs2;
        build(fs2);
        fs2.remove(kPx);
        QVERIFY(!firstError(fs2));
        QVERIFY(checkTable(fs2, kDb).join(u'\n').contains(QStringLiteral("missing")));
        auto t = Table::open(fs2, kDb);
        // Any write would do; the check afterwards must find the index present and in agreement
        // with the remaining 99 records.
        t->remove(50);
        QCOMPARE(checkTable(fs2, kDb), QStringList());
    }

    void staleIndexIsReported()
    {
        MemoryFileSystem fs;
        build(fs);
        QByteArray px = fs.contents(kPx);
        // Skips the index header (0x800), the block header (6) and the 4-byte key. The entry then
        // claims a different number of records than its data block holds.
        px[0x800 + 6 + 4 + 3] = char(px[0x800 + 6 + 4 + 3] + 1); // count of the first entry
        fs.setContents(kPx, px);
        QVERIFY(!firstError(fs)); // readers do not need the index
        QVERIFY(checkTable(fs, kDb).join(u'\n').contains(QStringLiteral("index entry 1")));
    }

    void leaderThatDiffersFromItsBlobIsReported()
    {
        MemoryFileSystem fs;
        build(fs);
        QByteArray db = fs.contents(kDb);
        // The XOR flips one bit in the first leader byte of record 3, so the byte is certain to
        // change, whatever the text.
        db[recordAt(1, 2) + kNote] = char(db[recordAt(1, 2) + kNote] ^ 0x20);
        fs.setContents(kDb, db);
        QVERIFY(!firstError(fs)); // the value itself comes from the .mb
        QVERIFY(checkTable(fs, kDb).join(u'\n').contains(QStringLiteral("leader differs")));
    }

    void indexEntryCountIsChecked()
    {
        MemoryFileSystem fs;
        build(fs);
        QByteArray px = fs.contents(kPx);
        // The 32-bit count at 0x06 becomes one more than the entries the index really has.
        bytes::putLe32(px.data() + 0x06, bytes::le32(px.constData() + 0x06) + 1);
        fs.setContents(kPx, px);
        QVERIFY(checkTable(fs, kDb).join(u'\n').contains(QStringLiteral("index entries")));
    }

    void brokenFreeListIsNotUsed()
    {
        MemoryFileSystem fs;
        build(fs);
        QByteArray db = fs.contents(kDb);
        // Points the head of the free block list at block 700 in a file of three.
        bytes::putLe16(db.data() + 0x4D, 700);
        fs.setContents(kDb, db);
        QVERIFY(checkTable(fs, kDb).join(u'\n').contains(QStringLiteral("free block list")));
        auto t = Table::open(fs, kDb);
        // Three blocks hold at most 126 records, so reaching 160 forces the table to obtain a new
        // block despite the unusable list.
        for (int i = 0; i < 60; ++i)
            (void)t->insert({Value{}, QStringLiteral("more"), Value{}, Value{}});
        QCOMPARE(t->recordCount(), qint64(160));
    }
};

QTEST_GUILESS_MAIN(TestEngineCorrupt)
#include "tst_engine_corrupt.moc"
