// Durability and atomicity of writes: every disk step of a write is made to fail, to cut the
// process off, or to lose power (unsynced data dropped). Afterwards the table must open, pass the
// integrity check and hold exactly the state before or after the write, never a mix; a write
// that returned must survive a power cut. Also: stale and incomplete journals.

#include "EngineTestSupport.h"

#include "engine/Error.h"
#include "engine/FaultyFileSystem.h"
#include "engine/Journal.h"
#include "engine/MemoryFileSystem.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"
#include "engine/Transaction.h"

#include <QTest>

#include <functional>

using namespace engine;
using namespace enginetest;

namespace {

const QString kPath = QStringLiteral("/data/KXAdressen.db");

using Operation = std::function<void(Table &)>;
using Writes = QList<QPair<int, QByteArray>>; // offset and bytes, in order

enum class Fault { Fail, Kill, PowerCut };

// Every record, rendered, in table order; identifies a table state.
QStringList dump(FileSystem &fs)
{
    auto t = Table::open(fs, kPath);
    QStringList out;
    for (const RecordId id : t->recordIds()) {
        QStringList cells;
        for (const Value &v : t->read(id))
            cells << render(v);
        out << cells.join(u'|');
    }
    out << QString::number(t->fields().size());
    return out;
}

void setUp(MemoryFileSystem &fs)
{
    Table::create(fs, kPath, addressFields(), 1);
    auto t = Table::open(fs, kPath);
    std::vector<Record> records;
    for (int i = 1; i <= 40; ++i)
        records.push_back(addressRecord(i, i % 4 == 0 ? memoText(i * 90, i) : QString()));
    (void)t->insertMany(records);
    t->remove(7);
}

struct Outcome {
    QStringList before;
    QStringList after;
    int steps = 0;
};

// A write made through the same table object before the one under test, so that this one
// patches the index the first one built instead of building it anew.
void warmUp(Table &t, bool warm)
{
    if (warm)
        (void)t.insert(addressRecord(99));
}

// Runs the operation once without faults to learn its result and how many disk steps it takes.
Outcome referenceRun(const Operation &op, bool warm)
{
    Outcome o;
    MemoryFileSystem mem;
    setUp(mem);
    FaultyFileSystem faulty(mem);
    {
        auto t = Table::open(faulty, kPath);
        warmUp(*t, warm);
        o.before = dump(mem);
        faulty.arm(FaultyFileSystem::Mode::Off, -1);
        op(*t);
        o.steps = faulty.steps();
    }
    mem.crash(); // a returned write survives a power cut
    o.after = dump(mem);
    return o;
}

} // namespace

class TestEngineDurability : public QObject {
    Q_OBJECT

private slots:
    void everyStep_data()
    {
        QTest::addColumn<Operation>("op");
        QTest::addColumn<bool>("warm");
        QTest::addColumn<int>("fault");
        const std::vector<std::pair<const char *, Operation>> ops{
            {"insert", [](Table &t) { (void)t.insert(addressRecord(100)); }},
            {"insert with memo", [](Table &t) { (void)t.insert(addressRecord(101, memoText(5000))); }},
            {"insert batch",
             [](Table &t) {
                 (void)t.insertMany({addressRecord(102, memoText(300)), addressRecord(103)});
             }},
            {"update memo", [](Table &t) { t.update(8, addressRecord(8, memoText(2500, 1))); }},
            {"update text", [](Table &t) { t.update(9, addressRecord(900)); }},
            {"remove with memo", [](Table &t) { t.remove(12); }},
            {"remove block head", [](Table &t) { t.remove(1); }},
            {"remove many",
             [](Table &t) {
                 t.removeMany({12, 13, 1});
             }},
            {"write many",
             [](Table &t) {
                 (void)t.writeMany({addressRecord(104, memoText(400)), addressRecord(105)},
                                   {{9, addressRecord(901)}, {8, addressRecord(8, memoText(2600, 2))}},
                                   {12, 2});
             }},
            {"add fields",
             [](Table &t) {
                 t.addFields({{u"Extra"_qs, FieldType::Alpha, 12}});
             }},
        };
        const std::vector<const char *> afterAWrite{"insert", "insert batch", "remove block head",
                                                    "update text"};
        for (const auto &[name, op] : ops) {
            for (const bool warm : {false, true}) {
                if (warm && std::find(afterAWrite.begin(), afterAWrite.end(), QByteArrayView(name)) ==
                                afterAWrite.end())
                    continue;
                const char *when = warm ? " after a write" : "";
                QTest::addRow("%s%s, failing step", name, when) << op << warm << int(Fault::Fail);
                QTest::addRow("%s%s, killed", name, when) << op << warm << int(Fault::Kill);
                QTest::addRow("%s%s, power cut", name, when) << op << warm << int(Fault::PowerCut);
            }
        }
    }

    void everyStep()
    {
        QFETCH(Operation, op);
        QFETCH(bool, warm);
        QFETCH(int, fault);
        const Outcome ref = referenceRun(op, warm);
        QVERIFY(ref.before != ref.after);
        QVERIFY(ref.steps > 4);
        for (int step = 0; step < ref.steps; ++step) {
            MemoryFileSystem mem;
            setUp(mem);
            FaultyFileSystem faulty(mem);
            {
                auto t = Table::open(faulty, kPath);
                warmUp(*t, warm);
                faulty.arm(fault == int(Fault::Fail) ? FaultyFileSystem::Mode::Fail
                                                     : FaultyFileSystem::Mode::Crash,
                           step);
                try {
                    op(*t);
                    QFAIL(qPrintable(QStringLiteral("step %1: no error").arg(step)));
                } catch (const Error &e) {
                    QCOMPARE(e.category(), Error::Category::Io);
                }
                if (fault == int(Fault::Fail)) {
                    // the same object goes on working after a failed write
                    const QStringList now = dump(mem);
                    QVERIFY2(now == ref.before || now == ref.after,
                             qPrintable(QStringLiteral("step %1").arg(step)));
                    Record extra = addressRecord(555);
                    extra.resize(t->fields().size());
                    const RecordId id = t->insert(extra);
                    QCOMPARE(std::get<QString>(t->value(id, Strasse)), QStringLiteral("Königsallee 555"));
                    continue;
                }
            }
            if (fault == int(Fault::PowerCut))
                mem.crash();
            const QStringList problems = checkTable(mem, kPath);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(problems.join(u'\n'))));
            const QStringList now = dump(mem);
            QVERIFY2(now == ref.before || now == ref.after,
                     qPrintable(QStringLiteral("step %1: mixed state").arg(step)));
            QVERIFY(!Journal(mem, Journal::pathFor(kPath)).hot());
        }
    }

    // A batch with one refused part writes none of its parts.
    void batchIsRefusedAsAWhole()
    {
        MemoryFileSystem mem;
        setUp(mem);
        const QStringList before = dump(mem);
        {
            auto t = Table::open(mem, kPath);
            QVERIFY_THROWS_EXCEPTION(
                Error, (void)t->writeMany({addressRecord(106)}, {{9, addressRecord(902)}}, {7}));
            QVERIFY_THROWS_EXCEPTION(Error, t->removeMany({10, 11, 7}));
            QVERIFY_THROWS_EXCEPTION(Error, t->removeMany({10, 10}));
        }
        QCOMPARE(dump(mem), before);
    }

    void createLeavesNothingBehind()
    {
        int steps = 0;
        {
            MemoryFileSystem mem;
            FaultyFileSystem faulty(mem);
            Table::create(faulty, kPath, addressFields(), 1);
            steps = faulty.steps();
        }
        for (int step = 0; step < steps; ++step) {
            MemoryFileSystem mem;
            FaultyFileSystem faulty(mem);
            faulty.arm(FaultyFileSystem::Mode::Fail, step);
            QVERIFY_THROWS_EXCEPTION(Error, Table::create(faulty, kPath, addressFields(), 1));
            for (const char *name : {"KXAdressen.db", "KXAdressen.px", "KXAdressen.mb", "KXAdressen.db-new",
                                     "KXAdressen.px-new", "KXAdressen.mb-new"})
                QVERIFY2(!mem.exists(QStringLiteral("/data/") + QLatin1StringView(name)), name);
        }
    }

    void journalChecksum_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("crc"); // the common CRC-32 (zlib, PNG) of data
        QByteArray counting(1000, '\0');
        for (int i = 0; i < counting.size(); ++i)
            counting[i] = char((i * 7 + 3) & 0xFF);
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("sentence") << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414FA339u;
        QTest::newRow("1000 bytes") << counting << 0x17BC2A46u;
    }

    // Journals written by earlier versions must still verify, and a checksum may be continued.
    void journalChecksum()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, crc);
        QCOMPARE(Journal::crc32(data), crc);
        for (qsizetype cut = 0; cut <= qMin<qsizetype>(data.size(), 17); ++cut)
            QCOMPARE(Journal::crc32(QByteArrayView(data).sliced(cut), Journal::crc32(data.left(cut))), crc);
    }

    void strayJournals_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray(300, '\x5a');
        QTest::newRow("magic only") << QByteArray("TRMXJRN1");
    }

    void strayJournals()
    {
        QFETCH(QByteArray, journal);
        MemoryFileSystem mem;
        setUp(mem);
        const QStringList before = dump(mem);
        mem.setContents(Journal::pathFor(kPath), journal);
        QCOMPARE(dump(mem), before);
        QVERIFY(!Journal(mem, Journal::pathFor(kPath)).hot());
    }

    // Journals are written over each other in place: a short one over a longer committed one
    // must restore exactly its own ranges, and a torn one must not be applied at all.
    void journalWrittenOverALongerOne()
    {
        const QString dbPath = QStringLiteral("/t/x.db");
        const QString journalPath = Journal::pathFor(dbPath);
        MemoryFileSystem mem;
        mem.setContents(dbPath, QByteArray(64, 'n'));
        auto db = mem.open(dbPath, OpenFlag::ReadWrite);
        Journal j(mem, journalPath);
        j.write(db->identity(), {64, -1, -1}, {{Journal::Db, 0, QByteArray(4000, 'L')}});
        j.commit();
        QVERIFY(!j.hot());
        QVERIFY(mem.sizeOf(journalPath) > 4000);
        j.write(db->identity(), {64, -1, -1}, {{Journal::Db, 8, QByteArray(8, 'o')}});
        QVERIFY(mem.sizeOf(journalPath) > 4000); // the old tail is still there
        QVERIFY(j.hot());
        QVERIFY(j.recover({db.get(), nullptr, nullptr}, db->identity()));
        QCOMPARE(mem.contents(dbPath), QByteArray(8, 'n') + QByteArray(8, 'o') + QByteArray(48, 'n'));
        QVERIFY(!j.hot());

        // A new journal torn after its header: the checksum of its payload fails.
        j.write(db->identity(), {64, -1, -1}, {{Journal::Db, 0, QByteArray(32, 'p')}});
        QByteArray torn = mem.contents(journalPath);
        const qsizetype newData = torn.indexOf(QByteArray(32, 'p'));
        QVERIFY(newData > 0);
        torn[newData + 5] = 'X';
        mem.setContents(journalPath, torn);
        QVERIFY(!j.recover({db.get(), nullptr, nullptr}, db->identity()));
        QCOMPARE(mem.contents(dbPath), QByteArray(8, 'n') + QByteArray(8, 'o') + QByteArray(48, 'n'));
        QVERIFY(!j.hot());
    }

    void journalOfAnotherTableIsNotApplied()
    {
        MemoryFileSystem mem;
        setUp(mem);
        // A complete journal written for an earlier file of the same name
        Journal j(mem, Journal::pathFor(kPath));
        j.write("someone-else", {0, -1, -1}, {{Journal::Db, 0, QByteArray(2048, '\0')}});
        QVERIFY(Journal(mem, Journal::pathFor(kPath)).hot());
        const QStringList problems = checkTable(mem, kPath);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(!Journal(mem, Journal::pathFor(kPath)).hot());
        QCOMPARE(dump(mem).size(), 40);
    }

    // Reads through a transaction give the bytes the file will hold after commit: compared with a
    // plain copy of the file that takes every write in order, for every range around them.
    void transactionReadsTheBytesAfterCommit_data()
    {
        QTest::addColumn<Writes>("writes"); // offset, bytes, in order
        using W = Writes;
        QTest::newRow("none") << W{};
        QTest::newRow("one inside") << W{{4, "abc"}};
        QTest::newRow("counter written again and again")
            << W{{3, "11"}, {20, "xxxxxx"}, {3, "22"}, {26, "yy"}, {3, "33"}};
        QTest::newRow("wide write over a narrow one") << W{{5, "n"}, {0, "WWWWWWWWWWWW"}};
        QTest::newRow("narrow write over a wide one") << W{{0, "WWWWWWWWWWWW"}, {5, "n"}, {6, "mm"}};
        QTest::newRow("overlapping partly") << W{{2, "aaaa"}, {4, "bbbb"}, {0, "cc"}, {5, "d"}};
        QTest::newRow("past the end") << W{{30, "end"}, {28, "ee"}};
        QByteArray random;
        W many;
        quint32 seed = 7;
        const auto next = [&seed](quint32 n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        for (int i = 0; i < 60; ++i)
            many << qMakePair(int(next(36)), QByteArray(int(next(8)) + 1, char('A' + next(26))));
        QTest::newRow("sixty at random") << many;
    }

    void transactionReadsTheBytesAfterCommit()
    {
        QFETCH(Writes, writes);
        MemoryFileSystem fs;
        const QByteArray original = "0123456789abcdefghijklmnopqrstuvwxyz";
        auto file = fs.open(kPath, OpenFlag::Create);
        file->write(0, original.constData(), original.size());
        Journal journal(fs, Journal::pathFor(kPath));
        Transaction tx(journal, {file.get(), nullptr, nullptr}, file->identity());
        QByteArray expected = original + QByteArray(16, '\0');
        for (const auto &[offset, bytes] : std::as_const(writes)) {
            tx.write(Journal::Db, offset, bytes);
            expected.replace(offset, bytes.size(), bytes);
        }
        for (int from = 0; from < 48; ++from)
            for (int len = 0; from + len <= 48; ++len)
                QCOMPARE(tx.read(Journal::Db, from, len), expected.mid(from, len));
    }

    void hotJournalIsRolledBackBeforeAnotherHandleReads()
    {
        // A writer dies after changing blocks; a handle that was already open notices the change
        // and gets the old state back, not the half-written one.
        MemoryFileSystem mem;
        setUp(mem);
        const QStringList before = dump(mem);
        auto reader = Table::open(mem, kPath);
        FaultyFileSystem faulty(mem);
        {
            auto writer = Table::open(faulty, kPath);
            faulty.arm(FaultyFileSystem::Mode::Crash, 8);
            QVERIFY_THROWS_EXCEPTION(Error, writer->insert(addressRecord(77, memoText(4000))));
        }
        QCOMPARE(reader->recordCount(), qint64(39));
        QCOMPARE(dump(mem), before);
        QCOMPARE(reader->insert(addressRecord(78)), RecordId(41));
    }
};

QTEST_GUILESS_MAIN(TestEngineDurability)
#include "tst_engine_durability.moc"
