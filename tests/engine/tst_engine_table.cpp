// Round trips through our own tables: the address layout with umlauts, memos of every storage
// class, dates, many records over many blocks, deletes, the auto-increment counter, updates,
// restructuring, value constraints and the open modes.

#include "EngineTestSupport.h"

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

using namespace engine;
using namespace enginetest;

namespace {

// Reads through a handle of its own, so the tests see the bytes in the file and not the state held
// by a Table. A file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Runs the call and returns the category of the engine::Error it throws. If nothing is thrown,
// qFatal aborts the whole test program instead of failing one test. An exception of another type
// passes through to the caller.
Error::Category categoryOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &e) {
        return e.category();
    }
    qFatal("expected an engine::Error");
}

} // namespace

// Qt Test runs the private slots in order of declaration on one object, and a slot ending in _data
// supplies the rows for its namesake. The tests share one folder but no table: each table test
// first removes and recreates the files it needs, so it does not depend on what an earlier one
// left behind. Handles must be closed before the next test starts, because removeFiles throws
// Locked while one is open.
class TestEngineTable : public QObject {
    Q_OBJECT

private:
    // The folder goes away together with the test object, so it outlives the local table handles
    // of the tests.
    QTemporaryDir m_dir;
    QString path(const QString &name = QStringLiteral("KXAdressen.db")) const { return m_dir.filePath(name); }

    // Returns a shared handle on an empty address table with one key field. The old files have to
    // go first because create refuses a path where a table exists, and no handle on the same name
    // may still be open at that point.
    std::unique_ptr<Table> freshAddressTable(const QString &name = QStringLiteral("KXAdressen.db"))
    {
        Table::removeFiles(path(name));
        Table::create(path(name), addressFields(), 1);
        return Table::open(path(name));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void createsTheThreeFiles()
    {
        auto t = freshAddressTable();
        for (const char *ext : {".db", ".px", ".mb"})
            QVERIFY2(QFile::exists(m_dir.filePath(QStringLiteral("KXAdressen") + QLatin1StringView(ext))),
                     ext);
        // The pattern would also catch a fourth file beside the table. The count is taken while
        // the handle is open, so creating and opening alone must not leave one.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("KXAdressen*")}, QDir::Files).size(), 3);
        QCOMPARE(t->recordCount(), qint64(0));
        QCOMPARE(t->keyFieldCount(), 1);
        const auto expected = addressFields();
        QCOMPARE(t->fields().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(t->fields()[i].name, expected[i].name);
            QCOMPARE(t->fields()[i].type, expected[i].type);
        }
        QCOMPARE(t->fields()[Bemerk].size, 40);
        QCOMPARE(t->fields()[Nachname].size, 40);
        QCOMPARE(t->fields()[Nr].size, 4);
        // Names are looked up without regard to case, and an unknown name gives -1 instead of an
        // exception.
        QCOMPARE(t->fieldIndex(QStringLiteral("gEbUrTsTaG")), int(Geburtstag));
        QCOMPARE(t->fieldIndex(QStringLiteral("Alter")), -1);
        QCOMPARE(checkTable(path()), QStringList());
        const QByteArray header = fileBytes(path());
        QCOMPARE(int(uchar(header[0x39])), 0x0C);                    // level 7
        QCOMPARE(int(bytes::le16(header.constData() + 0x6A)), 1252); // code page
    }

    // The Constraint rows carry a definition that must be refused. The two Io rows carry a valid
    // definition, so there the refusal can only come from the target path.
    void createRefusesExistingAndBadDefinitions_data()
    {
        QTest::addColumn<std::vector<FieldDef>>("fields");
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("category");
        using F = FieldDef;
        const auto c = int(Error::Category::Constraint);
        QTest::newRow("no fields") << std::vector<F>{} << 0 << c;
        // The two names differ only in case, which is enough to count as a duplicate.
        QTest::newRow("duplicate name")
            << std::vector<F>{{u"Ort"_qs, FieldType::Alpha, 5}, {u"ORT"_qs, FieldType::Alpha, 5}} << 0 << c;
        QTest::newRow("alpha too long") << std::vector<F>{{u"A"_qs, FieldType::Alpha, 256}} << 0 << c;
        QTest::newRow("alpha empty") << std::vector<F>{{u"A"_qs, FieldType::Alpha, 0}} << 0 << c;
        QTest::newRow("memo leader 0") << std::vector<F>{{u"M"_qs, FieldType::Memo, 0}} << 0 << c;
        QTest::newRow("memo leader 241") << std::vector<F>{{u"M"_qs, FieldType::Memo, 241}} << 0 << c;
        // Ł and ź have no code in cp1252, while ó has one, so a single unmappable letter must be
        // enough to refuse the name.
        QTest::newRow("name not in cp1252") << std::vector<F>{{u"Łódź"_qs, FieldType::Alpha, 5}} << 0 << c;
        // The name is a single space, so a name made only of blanks counts as empty.
        QTest::newRow("empty name") << std::vector<F>{{u" "_qs, FieldType::Alpha, 5}} << 0 << c;
        QTest::newRow("key on memo") << std::vector<F>{{u"M"_qs, FieldType::Memo, 10}} << 1 << c;
        QTest::newRow("more keys than fields") << std::vector<F>{{u"N"_qs, FieldType::AutoInc, 0}} << 2 << c;
        QTest::newRow("record too large") << std::vector<F>(200, {u"x"_qs, FieldType::Alpha, 200}) << 0 << c;
        QTest::newRow("exists already") << addressFields() << 1 << int(Error::Category::Io);
        QTest::newRow("folder missing") << addressFields() << 1 << int(Error::Category::Io);
    }

    void createRefusesExistingAndBadDefinitions()
    {
        QFETCH(std::vector<FieldDef>, fields);
        QFETCH(int, keys);
        QFETCH(int, category);
        // The address table exists for every row but is closed again at once. In the "exists
        // already" row it is therefore the files that stop create, not an open handle.
        auto existing = freshAddressTable();
        existing.reset();
        // Picks the path by row: a subfolder that is never created, the existing address table for
        // the other Io row, or the unused name Bad.db, where nothing but the definition can cause
        // the error.
        const QString target =
            QLatin1StringView(QTest::currentDataTag()) == QLatin1StringView("folder missing")
                ? path(QStringLiteral("nix/KXAdressen.db"))
            : category == int(Error::Category::Io) ? path()
                                                   : path(QStringLiteral("Bad.db"));
        // Only file names are compared, which is enough to show that a refused create leaves no
        // half-made .db, .px or .mb.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        QCOMPARE(int(categoryOf([&] { Table::create(target, fields, keys); })), category);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before); // nothing left behind
    }

    void roundTrip_data()
    {
        QTest::addColumn<Record>("record");
        Record plain = addressRecord(1);
        QTest::newRow("umlauts") << plain;
        // Sixteen default values, one per address field. Even the key field is blank here, and the
        // insert still has to hand out number 1.
        Record blank(16);
        QTest::newRow("all blank") << blank;
        Record full = addressRecord(2);
        // ß takes one byte in cp1252 but two in UTF-8, so 40 of them fit a field of size 40 only
        // if the length is measured in the table's code page. The euro sign in the next line tests
        // the same.
        full[Nachname] = QString(40, QChar(u'ß'));
        full[Email] = QStringLiteral("€") + QString(79, QChar(u'x'));
        full[Land] = QStringLiteral("ÄÖÜ");
        QTest::newRow("fields filled to the brim") << full;
        // 39, 40 and 41 lie around the 40 bytes that Bemerk keeps as its size, 2048 and 2049 lie
        // on both sides of the next step, and 70000 is more than 16 bits can count.
        for (const int length : {1, 39, 40, 41, 2000, 2048, 2049, 5000, 70000}) {
            Record r = addressRecord(length);
            r[Bemerk] = memoText(length, length);
            QTest::addRow("memo %d", length) << r;
        }
        Record leap = addressRecord(3);
        leap[Geburtstag] = QDate(2000, 2, 29);
        leap[GBS] = QStringLiteral("29.02.2000");
        QTest::newRow("29 February") << leap;
        Record noDate = addressRecord(4);
        noDate[Geburtstag] = Value{};
        noDate[GBS] = Value{};
        noDate[GBSi] = Value{};
        QTest::newRow("no birthday") << noDate;
        Record extremes = addressRecord(5);
        extremes[Geburtstag] = QDate(1, 1, 1);
        // One above the smallest 32-bit integer, which is -2147483648.
        extremes[GBSi] = qint64(-2147483647);
        QTest::newRow("extreme values") << extremes;
        Record zero = addressRecord(6);
        zero[GBSi] = qint64(0);
        zero[Geburtstag] = QDate(9999, 12, 31);
        QTest::newRow("zero is not blank") << zero;
    }

    // Compares the record twice: through the handle that wrote it, and through a new one after the
    // first has closed at the end of the inner scope. The second pass shows that the data is in
    // the files and not just in memory.
    void roundTrip()
    {
        QFETCH(Record, record);
        RecordId id = 0;
        {
            auto t = freshAddressTable();
            id = t->insert(record);
            QCOMPARE(id, RecordId(1));
            const Record same = t->read(id);
            // Starts at 1 because field 0 is the number the table assigns itself; it is checked
            // separately below.
            for (int i = 1; i < 16; ++i)
                QCOMPARE(render(same[size_t(i)]), render(record[size_t(i)]));
        }
        auto t = Table::open(path());
        const Record back = t->read(id);
        QCOMPARE(render(back[Nr]), QStringLiteral("1"));
        for (int i = 1; i < 16; ++i)
            QCOMPARE(render(back[size_t(i)]), render(record[size_t(i)]));
        QCOMPARE(checkTable(path()), QStringList());
    }

    void manyRecordsAndDeletes()
    {
        auto t = freshAddressTable();
        std::vector<Record> batch;
        // Every fifth record gets a memo. The operators * and % bind from left to right and before
        // +, so record 500 gets 30 + (3500 % 3000) = 530 characters. The check after reopening
        // repeats this formula and must be changed with it.
        for (int i = 1; i <= 1800; ++i)
            batch.push_back(addressRecord(i, i % 5 == 0 ? memoText(30 + i * 7 % 3000, i) : QString()));
        const auto ids = t->insertMany(batch);
        QCOMPARE(ids.size(), batch.size());
        QCOMPARE(ids.front(), RecordId(1));
        QCOMPARE(ids.back(), RecordId(1800));
        QCOMPARE(int(uchar(fileBytes(path(QStringLiteral("KXAdressen.px")))[0x20])), 2); // index levels
        // Single inserts must carry on the numbering where the batch stopped.
        for (int i = 1801; i <= 1830; ++i)
            QCOMPARE(t->insert(addressRecord(i)), RecordId(i));
        // deletes in the middle, at block borders, the first and the last record
        std::set<RecordId> gone;
        // A set, because the conditions overlap: 702, 715 and 728 are multiples of 13 inside the
        // range 701 to 729. Removing an id twice would throw NotFound. The set ends up with 140 +
        // 29 - 3 + 2 = 168 ids.
        for (RecordId id = 1; id <= 1830; ++id) {
            if (id % 13 == 0 || (id > 700 && id < 730) || id == 1 || id == 1830)
                gone.insert(id);
        }
        for (const RecordId id : gone)
            t->remove(id);
        QCOMPARE(t->insert(addressRecord(9999)), RecordId(1831)); // never reuses a number
        QCOMPARE(checkTable(path()), QStringList());
        t.reset();
        // the journal is gone once the table is closed: only the three table files remain
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("KXAdressen*")}, QDir::Files).size(), 3);

        t = Table::open(path());
        const auto left = t->recordIds();
        QCOMPARE(qint64(left.size()), t->recordCount());
        // The + 1 is record 1831, inserted after the deletes: 1830 - 168 + 1 = 1663 records
        // remain.
        QCOMPARE(left.size(), size_t(1830 - gone.size() + 1));
        QVERIFY(std::is_sorted(left.begin(), left.end()));
        for (const RecordId id : left) {
            QVERIFY(!gone.contains(id));
            // Record 1831 was built from 9999, so its street does not match its id and the checks
            // below do not apply.
            if (id == 1831)
                continue;
            const Record r = t->read(id);
            QCOMPARE(std::get<qint64>(r[Nr]), id);
            QCOMPARE(std::get<QString>(r[Strasse]), QStringLiteral("Königsallee %1").arg(id));
            // Records 1801 to 1830 were inserted without a memo, so the multiples of 5 among them
            // must be blank.
            if (id % 5 == 0 && id <= 1800)
                QCOMPARE(std::get<QString>(r[Bemerk]), memoText(30 + int(id) * 7 % 3000, int(id)));
            else
                QVERIFY(isBlank(r[Bemerk]));
        }
        // 13 is one of the deleted ids. Reading it and deleting it again must both fail in the
        // same way.
        QCOMPARE(categoryOf([&] { (void)t->read(13); }), Error::Category::NotFound);
        QCOMPARE(categoryOf([&] { t->remove(13); }), Error::Category::NotFound);
    }

    // The counter is kept apart from the records. It must not be derived from the highest number
    // present, or deleting the newest records would give their numbers out again.
    void autoIncrementCounterSurvivesDeletes()
    {
        auto t = freshAddressTable();
        for (int i = 0; i < 5; ++i)
            (void)t->insert(addressRecord(i));
        t->remove(5);
        t->remove(4);
        // Closes the table before its header is read from the file.
        t.reset();
        const QByteArray header = fileBytes(path());
        QCOMPARE(bytes::le32(header.constData() + 0x49), quint32(5)); // last value handed out
        QCOMPARE(bytes::le32(header.constData() + 0x06), quint32(3)); // records
        t = Table::open(path());
        Record r = addressRecord(6);
        r[Nr] = qint64(2); // ignored
        // 2 belongs to an existing record, so using the supplied number would clash. The table
        // ignores it and continues after 5, although 4 and 5 are free.
        QCOMPARE(t->insert(r), RecordId(6));
        // Deletes the remaining records. Even an empty table must go on with 7 and not start again
        // at 1.
        for (RecordId id = 1; id <= 3; ++id)
            t->remove(id);
        t->remove(6);
        QCOMPARE(t->recordCount(), qint64(0));
        QCOMPARE(checkTable(path()), QStringList());
        QCOMPARE(t->insert(addressRecord(7)), RecordId(7));
    }

    void updates()
    {
        auto t = freshAddressTable();
        // The two updates shrink memos in different ways: 3000 characters become 45, still more
        // than the 40 bytes in the record, and 100 become the four of "kurz", which fit there.
        const RecordId a = t->insert(addressRecord(1, memoText(3000)));
        const RecordId b = t->insert(addressRecord(2, memoText(100)));
        Record changed = addressRecord(50, memoText(45, 9));
        changed[Nr] = qint64(77); // Autoinc keeps its value
        changed[PTel] = QStringLiteral("0211-123");
        t->update(a, changed);
        // update takes a complete record, so changing single fields means reading the record,
        // editing it and writing it back.
        Record shorter = t->read(b);
        shorter[Bemerk] = QStringLiteral("kurz");
        shorter[Ort] = Value{};
        t->update(b, shorter);
        // The new handle is opened before the assignment releases the old one, so two handles
        // exist for a moment. This works because both are shared.
        t = Table::open(path());
        const Record ra = t->read(a);
        QCOMPARE(std::get<qint64>(ra[Nr]), a);
        QCOMPARE(std::get<QString>(ra[PTel]), QStringLiteral("0211-123"));
        QCOMPARE(std::get<QString>(ra[Bemerk]), memoText(45, 9));
        QCOMPARE(render(t->value(b, Bemerk)), QStringLiteral("kurz"));
        QVERIFY(isBlank(t->value(b, Ort)));
        QCOMPARE(t->recordIds(), (std::vector<RecordId>{a, b}));
        QCOMPARE(checkTable(path()), QStringList());
        QCOMPARE(categoryOf([&] { t->update(99, changed); }), Error::Category::NotFound);
    }

    // Rewrites two memos 25 times and limits how far the .mb may grow. The large one alone writes
    // 203000 characters, while the limit allows 16384 bytes above the first size, so the test
    // passes only if released space is used again.
    void memoSpaceIsReused()
    {
        auto t = freshAddressTable();
        const RecordId small = t->insert(addressRecord(1, memoText(500)));
        const RecordId large = t->insert(addressRecord(2, memoText(9000)));
        const qint64 sizeAfterFirst = QFileInfo(path(QStringLiteral("KXAdressen.mb"))).size();
        for (int round = 0; round < 25; ++round) {
            t->update(small, addressRecord(1, memoText(100 + round * 40, round)));
            t->update(large, addressRecord(2, memoText(8000 + round * 10, round)));
        }
        // Values of the last round, 24: 100 + 960 = 1060 and 8000 + 240 = 8240 characters. Reading
        // them back shows that reuse has not overwritten the other memo.
        QCOMPARE(std::get<QString>(t->value(small, Bemerk)), memoText(100 + 24 * 40, 24));
        QCOMPARE(std::get<QString>(t->value(large, Bemerk)), memoText(8000 + 240, 24));
        QVERIFY2(QFileInfo(path(QStringLiteral("KXAdressen.mb"))).size() <= sizeAfterFirst + 4 * 4096,
                 "memo file keeps growing although old copies are released");
        QCOMPARE(checkTable(path()), QStringList());
    }

    void valuesThatDoNotFit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Value>("value");
        QTest::newRow("text longer than the field") << int(Land) << Value(QStringLiteral("DEUT"));
        QTest::newRow("character outside cp1252") << int(Ort) << Value(QStringLiteral("Łódź"));
        QTest::newRow("memo outside cp1252") << int(Bemerk) << Value(QStringLiteral("Grüße ✓"));
        QTest::newRow("number for text") << int(Ort) << Value(qint64(5));
        QTest::newRow("text for date") << int(Geburtstag) << Value(QStringLiteral("01.01.2000"));
        // 2147483648, one more than a signed 32-bit integer can hold.
        QTest::newRow("long out of range") << int(GBSi) << Value(qint64(1) << 31);
        // A null QDate is refused and not stored as blank. A blank date is an empty Value, as in
        // the "no birthday" row.
        QTest::newRow("invalid date") << int(Geburtstag) << Value(QDate());
        // The type held by the Value decides, not its content: "x" would be a valid memo as text.
        QTest::newRow("bytes for memo") << int(Bemerk) << Value(QByteArray("x"));
    }

    void valuesThatDoNotFit()
    {
        QFETCH(int, column);
        QFETCH(Value, value);
        auto t = freshAddressTable();
        const RecordId id = t->insert(addressRecord(1));
        const QByteArray before = fileBytes(path());
        // The other fields of the record are valid, so the refusal can only come from the replaced
        // column.
        Record r = addressRecord(2);
        r[size_t(column)] = value;
        QCOMPARE(categoryOf([&] { t->insert(r); }), Error::Category::Constraint);
        QCOMPARE(categoryOf([&] { t->update(id, r); }), Error::Category::Constraint);
        // A record with 15 values for 16 fields is refused, not padded with a blank.
        QCOMPARE(categoryOf([&] { t->insert(Record(15)); }), Error::Category::Constraint);
        // The comparison covers the whole .db including its header, so the record count and the
        // counter may not move either. The insert below confirms it: the refused ones used up no
        // number, and the next is 2.
        QCOMPARE(fileBytes(path()), before); // nothing written
        QCOMPARE(t->recordCount(), qint64(1));
        QCOMPARE(t->insert(addressRecord(3)), RecordId(2));
    }

    void otherFieldTypes()
    {
        const std::vector<FieldDef> fields{
            {u"S"_qs, FieldType::Short, 0},    {u"N"_qs, FieldType::Number, 0},
            {u"C"_qs, FieldType::Currency, 0}, {u"L"_qs, FieldType::Logical, 0},
            {u"T"_qs, FieldType::Time, 0},     {u"TS"_qs, FieldType::Timestamp, 0},
            {u"B"_qs, FieldType::Bcd, 2},      {u"Y"_qs, FieldType::Bytes, 6},
            {u"BL"_qs, FieldType::Blob, 0},    {u"G"_qs, FieldType::Graphic, 10},
            {u"F"_qs, FieldType::FmtMemo, 5},  {u"O"_qs, FieldType::Ole, 20},
        };
        const QString p = path(QStringLiteral("types.db"));
        Table::removeFiles(p);
        Table::create(p, fields, 0);
        const QByteArray blob(5000, '\x7f');
        // The first two rows mix ordinary values with edge cases such as -0.0, midnight and false,
        // which are values and not blanks; the third is entirely blank. 02:30 on 29 March 2020 was
        // skipped by summer time in much of Europe, so it survives only if no local time comes in.
        // The byte strings with zeros need an explicit length, or they would end at the first
        // zero.
        const std::vector<Record> records{
            {qint64(-32767), -0.0, 12.5, false, QTime(0, 0),
             QDateTime(QDate(2020, 3, 29), QTime(2, 30, 0, 250), Qt::UTC), -1234.56,
             QByteArray("\x01\x02\0\0\0\0", 6), blob, QByteArray("BMxyz"), QStringLiteral("{\\rtf1}"),
             QByteArray(30, 'o')},
            {qint64(0), 1e300, -0.01, true, QTime(23, 59, 59, 999),
             QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), 0.0, QByteArray(6, '\xff'), QByteArray(1, '\0'),
             QByteArray(3000, 'g'), QStringLiteral("abc"), Value{}},
            Record(12),
        };
        {
            auto t = Table::open(p);
            for (const Record &r : records)
                (void)t->insert(r);
        }
        auto t = Table::open(p);
        const auto ids = t->recordIds();
        QCOMPARE(ids.size(), records.size());
        // Rows can be matched by position because a table without a key returns its records in
        // insertion order.
        for (size_t row = 0; row < records.size(); ++row) {
            const Record back = t->read(ids[row]);
            for (size_t c = 0; c < fields.size(); ++c)
                QCOMPARE(render(back[c]), render(records[row][c]));
        }
        QCOMPARE(checkTable(p), QStringList());
    }

    void addFieldsUpgradesAnOldLayout()
    {
        auto fields = addressFields();
        // Without Bemerk no memo field is left, which is why no .mb may exist yet.
        fields.resize(13); // before layout 2.1: no Mobil, PFax, Bemerk
        const QString p = path(QStringLiteral("Old.db"));
        Table::removeFiles(p);
        Table::create(p, fields, 1);
        QVERIFY(!QFile::exists(path(QStringLiteral("Old.mb"))));
        auto t = Table::open(p);
        std::vector<Record> old;
        for (int i = 1; i <= 300; ++i) {
            Record r = addressRecord(i);
            r.resize(13);
            old.push_back(r);
        }
        (void)t->insertMany(old);
        // Leaves a gap in the numbers, so that restructuring has to keep the existing ids instead
        // of counting afresh.
        t->remove(10);
        t->addFields({{u"Mobil"_qs, FieldType::Alpha, 30}});
        // Adds the first memo field, so from here on the table needs an .mb file that it did not
        // have before.
        t->addFields({{u"PFax"_qs, FieldType::Alpha, 30}, {u"Bemerk"_qs, FieldType::Memo, 40}});
        QCOMPARE(categoryOf([&] {
                     t->addFields({{u"mobil"_qs, FieldType::Alpha, 30}});
                 }),
                 Error::Category::Constraint);
        // 13 + 1 + 2 fields. The refused "mobil", a duplicate of Mobil apart from case, must not
        // have added one.
        QCOMPARE(int(t->fields().size()), 16);
        // The counter has to come through both restructurings: 299 records are left, yet the next
        // number is 301.
        QCOMPARE(t->insert(addressRecord(301, memoText(600))), RecordId(301));
        t = Table::open(p);
        QCOMPARE(t->recordCount(), qint64(300));
        for (const RecordId id : t->recordIds()) {
            const Record r = t->read(id);
            QCOMPARE(std::get<QString>(r[Strasse]), QStringLiteral("Königsallee %1").arg(id));
            if (id == 301) {
                QCOMPARE(std::get<QString>(r[Bemerk]), memoText(600));
                continue;
            }
            QVERIFY(isBlank(r[Mobil]) && isBlank(r[PFax]) && isBlank(r[Bemerk]));
        }
        QCOMPARE(checkTable(p), QStringList());
        // Adding fields needs the table to itself. A second handle, even an idle one, makes it
        // fail with Locked, and once that handle is closed the same call succeeds.
        auto other = Table::open(p);
        QCOMPARE(categoryOf([&] {
                     t->addFields({{u"Extra"_qs, FieldType::Alpha, 3}});
                 }),
                 Error::Category::Locked);
        other.reset();
        t->addFields({{u"Extra"_qs, FieldType::Alpha, 3}});
        QCOMPARE(int(t->fields().size()), 17);
    }

    void numericKeyKeepsKeyOrderThroughSplits()
    {
        // Keys arrive in random order, so records go into the middle of full blocks and blocks
        // split; the chain must stay in key order and the index must match it.
        const QString p = path(QStringLiteral("Keyed.db"));
        Table::removeFiles(p);
        Table::create(p, {{u"K"_qs, FieldType::Long, 0}, {u"Text"_qs, FieldType::Alpha, 200}}, 1);
        auto t = Table::open(p);
        std::vector<int> keys(900);
        // -450 to 449, so the order has to be right across the change of sign as well.
        std::iota(keys.begin(), keys.end(), -450);
        // The fixed seed gives the same order on every run with the same standard library. Another
        // library may shuffle differently, so the checks must not depend on the exact order.
        std::mt19937 random(7);
        std::shuffle(keys.begin(), keys.end(), random);
        std::vector<Record> records;
        for (const int k : keys)
            records.push_back({qint64(k), QStringLiteral("v%1").arg(k)});
        // The ids come back in the order of the input, not of the keys, so this map is needed to
        // find a record by its key later.
        std::map<qint64, RecordId> idOfKey;
        const auto ids = t->insertMany(records);
        for (size_t i = 0; i < ids.size(); ++i)
            idOfKey[keys[i]] = ids[i];
        QCOMPARE(categoryOf([&] {
                     t->insert({qint64(5), QStringLiteral("again")});
                 }),
                 Error::Category::Constraint);
        t->remove(idOfKey[0]);
        // 1000 lies above the highest key, 449, so the record has to move to the end of the chain.
        // The next update keeps key 11, and the record must not be taken for a duplicate of
        // itself.
        t->update(idOfKey[10], {qint64(1000), QStringLiteral("moved")}); // key change moves the record
        t->update(idOfKey[11], {qint64(11), QStringLiteral("same key")});
        QCOMPARE(checkTable(p), QStringList());
        t = Table::open(p);
        qint64 previous = std::numeric_limits<qint64>::min();
        for (const RecordId id : t->recordIds()) {
            const Record r = t->read(id);
            const qint64 k = std::get<qint64>(r[0]);
            // Strictly greater, so a key that occurs twice fails as well as one out of order.
            QVERIFY(k > previous);
            previous = k;
            const QString expected = k == 1000 ? QStringLiteral("moved")
                                     : k == 11 ? QStringLiteral("same key")
                                               : QStringLiteral("v%1").arg(k);
            QCOMPARE(std::get<QString>(r[1]), expected);
        }
        QCOMPARE(t->recordCount(), qint64(899));
        // After the loop this holds the last key, which shows that the moved record really comes
        // last.
        QCOMPARE(previous, qint64(1000));
    }

    void unkeyedTableKeepsInsertionOrder()
    {
        const QString p = path(QStringLiteral("AL.db"));
        Table::removeFiles(p);
        Table::create(p, {{u"Nr"_qs, FieldType::AutoInc, 0}, {u"Name"_qs, FieldType::Alpha, 8}}, 0);
        QVERIFY(!QFile::exists(path(QStringLiteral("AL.px"))));
        auto t = Table::open(p);
        std::vector<RecordId> ids;
        // Nr is left blank and is numbered by the table although it is not a key.
        for (int i = 0; i < 700; ++i)
            ids.push_back(t->insert({Value{}, QStringLiteral("n%1").arg(i)}));
        // Removes "n1". After the erase ids[1] is the third record, "n2", so the ids handed out
        // earlier must still lead to their own records.
        t->remove(ids[1]);
        ids.erase(ids.begin() + 1);
        QCOMPARE(t->recordIds(), ids);
        QCOMPARE(render(t->value(ids[1], 1)), QStringLiteral("n2"));
        QCOMPARE(render(t->value(ids.back(), 0)), QStringLiteral("700"));
        QCOMPARE(checkTable(p), QStringList());
        t.reset();
        Table::removeFiles(p);
        QVERIFY(!Table::exists(p));
    }

    void openModes()
    {
        auto shared = freshAddressTable();
        QCOMPARE(shared->mode(), OpenMode::Shared);
        auto second = Table::open(path(), OpenMode::Shared);
        // A shared handle keeps an exclusive one out, and further down the reverse holds. The
        // failed attempt must not leave a lock behind, or the exclusive open after both resets
        // would fail.
        QCOMPARE(categoryOf([&] { (void)Table::open(path(), OpenMode::Exclusive); }),
                 Error::Category::Locked);
        QCOMPARE(categoryOf([&] { Table::removeFiles(path()); }), Error::Category::Locked);
        shared.reset();
        second.reset();
        auto exclusive = Table::open(path(), OpenMode::Exclusive);
        QCOMPARE(categoryOf([&] { (void)Table::open(path(), OpenMode::Shared); }), Error::Category::Locked);
        exclusive.reset();
        QVERIFY(Table::open(path(), OpenMode::Shared));
        QCOMPARE(categoryOf([&] { (void)Table::open(path(QStringLiteral("missing.db"))); }),
                 Error::Category::NotFound);
    }

    // Neither handle is told about the other's writes. Ordinary calls such as recordCount, value
    // and read have to notice them on their own.
    void seesChangesOfAnotherHandle()
    {
        auto a = freshAddressTable();
        auto b = Table::open(path());
        const quint64 before = b->changeCount();
        const RecordId id = a->insert(addressRecord(1, memoText(80)));
        QCOMPARE(b->recordCount(), qint64(1));
        QVERIFY(b->changeCount() > before);
        QCOMPARE(std::get<QString>(b->value(id, Bemerk)), memoText(80));
        Record r = addressRecord(2, memoText(90));
        a->update(id, r);
        QCOMPARE(std::get<QString>(b->read(id)[Bemerk]), memoText(90));
        b->remove(id);
        QCOMPARE(categoryOf([&] { (void)a->read(id); }), Error::Category::NotFound);
        // refresh reports whether something new was found. The read just above has already taken
        // in the delete, so nothing is left for a; b has not looked since the last insert and gets
        // true.
        QVERIFY(!a->refresh());
        QCOMPARE(a->insert(addressRecord(3)), RecordId(2));
        QVERIFY(b->refresh());
    }

    // A column scan checks for changes once, reads memos from the kept copy of the .mb and
    // still notices another handle's update at its next call.
    void columnScanSeesChangesOfAnotherHandle()
    {
        auto a = freshAddressTable();
        auto b = Table::open(path());
        const RecordId first = a->insert(addressRecord(1, memoText(300)));
        const RecordId second = a->insert(addressRecord(2, memoText(3000)));
        // 999 does not exist. column gives an empty value in its place instead of throwing, so the
        // results stay in step with the ids.
        const std::vector<RecordId> ids{first, second, RecordId(999)};
        std::vector<Value> memos = b->column(ids, Bemerk);
        QCOMPARE(memos.size(), size_t(3));
        QCOMPARE(std::get<QString>(memos[0]), memoText(300));
        QCOMPARE(std::get<QString>(memos[1]), memoText(3000));
        QVERIFY(std::holds_alternative<std::monostate>(memos[2]));
        a->update(second, addressRecord(2, memoText(40)));
        memos = b->column(ids, Bemerk);
        QCOMPARE(std::get<QString>(memos[1]), memoText(40));
        // The update replaced only the second memo; the first must still be found through the
        // renewed copy.
        QCOMPARE(std::get<QString>(b->read(first)[Bemerk]), memoText(300));
        a->remove(first);
        QVERIFY(std::holds_alternative<std::monostate>(b->column(ids, Bemerk)[0]));
        // A missing record gives an empty value, but a column number that does not exist is an
        // error.
        QCOMPARE(categoryOf([&] { (void)b->column(ids, 99); }), Error::Category::NotFound);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEngineTable)
#include "tst_engine_table.moc"
