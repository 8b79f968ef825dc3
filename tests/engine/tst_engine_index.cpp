// The primary index follows the table write by write. Whether a write patches the image or
// builds it anew, the result must be the image a whole build of the table's entries gives, and
// the byte ranges handed to the file must turn the old image into the new one.
#include "engine/DbHeader.h"
#include "engine/FieldCodec.h"
#include "engine/PrimaryIndex.h"
#include "engine/TableData.h"

#include <QTest>

using namespace Qt::StringLiterals;
using engine::FieldType;
using engine::PrimaryIndex;
using engine::TableData;

namespace {

// A wide key (Long + Alpha 200) and 1 KiB data blocks keep the trees small: 4 records per data
// block and 9 entries per index block, so two index levels start at 10 data blocks and three
// at 82.
constexpr int kPerDataBlock = 4;
constexpr int kPerIndexBlock = 9;

engine::DbHeader wideKeyHeader()
{
    return engine::DbHeader::createNew({{u"Nr"_s, FieldType::Long, 4},
                                        {u"Name"_s, FieldType::Alpha, 200},
                                        {u"Menge"_s, FieldType::Short, 2}},
                                       2, 1, u"index.db"_s);
}

QByteArray recordFor(const TableData &d, qint64 key, int amount = 0)
{
    QByteArray bytes(d.header().recordSize(), '\0');
    engine::FieldCodec::encodeInt(bytes.data(), 4, key);
    bytes.replace(4, 5, "Name ");
    engine::FieldCodec::encodeInt(bytes.data() + 204, 2, amount);
    return bytes;
}

enum class Op { Insert, Remove, Replace };

struct Step {
    Op op;
    QList<int> keys; // one write for all of them
};

// The state of a table with its index as a table store keeps them between writes.
class IndexedTable {
public:
    // Records with the keys 10, 20, ... 10 x records, less the keys `removed`.
    IndexedTable(int records, const QList<int> &removed = {})
        : m_data(wideKeyHeader()), m_index(PrimaryIndex::createNew(m_data.header(), u"index.px"_s))
    {
        for (int i = 1; i <= records; ++i)
            m_data.insert(recordFor(m_data, 10 * i), 10 * i);
        apply({Op::Remove, removed});
    }

    TableData &data() { return m_data; }
    const PrimaryIndex &index() const { return m_index; }

    void apply(const Step &step)
    {
        for (const int key : step.keys) {
            switch (step.op) {
            case Op::Insert:
                m_data.insert(recordFor(m_data, key), key);
                break;
            case Op::Remove:
                m_data.remove(key);
                break;
            case Op::Replace:
                m_data.replace(key, recordFor(m_data, key, ++m_amount));
                break;
            }
        }
    }

    // Brings the index up to the table as a write does; returns whether it patched. Checks
    // the result against a whole build and the written ranges against the result.
    bool write()
    {
        const QByteArray before = m_index.image();
        PrimaryIndex::Update update = m_index.update(m_data, ++m_changes % 256);
        const bool incremental = update.incremental;
        QByteArray written = before;
        for (const auto &[offset, bytes] : update.writes) {
            if (offset + bytes.size() > written.size())
                written.resize(offset + bytes.size(), '\0');
            written.replace(offset, bytes.size(), bytes);
        }
        m_index.adopt(std::move(update));
        m_data.clearDirty();
        const auto entries = m_data.indexEntries();
        const QByteArray expected = m_index.build(entries, m_changes % 256);
        [&] {
            QCOMPARE(m_index.image().size(), expected.size());
            QVERIFY2(m_index.image() == expected, qPrintable(firstDifference(m_index.image(), expected)));
            QVERIFY2(written == expected,
                     qPrintable(u"written ranges: "_s + firstDifference(written, expected)));
            const QStringList problems = m_index.verify(entries, u"index.px"_s);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }();
        return incremental;
    }

    [[nodiscard]] int levels() const { return uchar(m_index.image()[0x20]); }

private:
    static QString firstDifference(const QByteArray &a, const QByteArray &b)
    {
        for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
            if (a[i] != b[i])
                return u"first difference at byte 0x%1"_s.arg(i, 0, 16);
        }
        return u"sizes %1 and %2"_s.arg(a.size()).arg(b.size());
    }

    TableData m_data;
    PrimaryIndex m_index;
    int m_changes = 0;
    int m_amount = 0;
};

QList<int> keysFrom(int first, int count)
{
    QList<int> keys;
    for (int i = 0; i < count; ++i)
        keys << first + 10 * i;
    return keys;
}

} // namespace

class TestEngineIndex : public QObject {
    Q_OBJECT

private slots:
    void writeKeepsTheBuiltImage_data();
    void writeKeepsTheBuiltImage();
    void firstWriteAfterOpeningBuildsWhole();
    void autoincKeysComeFromTheIds();
};

void TestEngineIndex::writeKeepsTheBuiltImage_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("removed"); // before the index is first built
    QTest::addColumn<int>("op");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<int>("levels"); // after the write

    const int full1 = kPerIndexBlock * kPerDataBlock;     // a full one-block index
    const int full2 = 2 * kPerIndexBlock * kPerDataBlock; // two full leaf blocks
    const int root2 = kPerIndexBlock * full1;             // a full root over full leaves
    const int level3 = 2 * kPerIndexBlock * full1;        // three levels, two full middle blocks
    const auto row = [](const char *name, int records, Op op, QList<int> keys, bool incremental, int levels,
                        QList<int> removed = {}) {
        QTest::newRow(name) << records << removed << int(op) << keys << incremental << levels;
    };
    row("append into the last block's room", 5, Op::Insert, {60}, true, 1);
    row("append in the last block before its last record", 6, Op::Insert, {55}, true, 1);
    row("append a data block", 8, Op::Insert, {90}, true, 1);
    row("split the full last block", 8, Op::Insert, {75}, true, 1);
    row("split the full last block into a new leaf block", full2, Op::Insert, {10 * full2 - 5}, true, 2);
    row("append a data block that needs a new leaf block", full2, Op::Insert, {10 * full2 + 10}, true, 2);
    row("append a data block under three levels", level3 + 1, Op::Insert, {10 * level3 + 20}, true, 3);
    row("many appends in one write across leaf blocks", full2 - 2, Op::Insert, keysFrom(10 * full2 - 10, 30),
        true, 2);
    row("a new lowest key changes the first keys up to the root", full2, Op::Insert, {5}, true, 2, {10});
    row("remove a block's first record under a leaf block's first entry", full2, Op::Remove,
        {10 * full1 + 10}, true, 2);
    row("remove the very first record", full2, Op::Remove, {10}, true, 2);
    row("remove a middle record", 12, Op::Remove, {70}, true, 1);
    row("replace a record keeping its key", full2, Op::Replace, {10 * full1 + 10, 20}, true, 2);
    row("a one-block index grows a level", full1, Op::Insert, {10 * full1 + 10}, false, 2);
    row("a full root grows a level", root2, Op::Insert, {10 * root2 + 10}, false, 3);
    row("a middle level needs another block", level3, Op::Insert, {10 * level3 + 10}, false, 3);
    row("remove the only record of the last block", 5, Op::Remove, {50}, false, 1);
    row("remove the only record of the first block", 8, Op::Remove, {10, 20, 30, 40}, false, 1);
    row("insert into a full middle block splits it", full2, Op::Insert, {15}, false, 2);
}

// The write under test, then appends one by one into the next leaf block and beyond: each
// write, patched or not, yields the built image, and the ones expected to patch did.
void TestEngineIndex::writeKeepsTheBuiltImage()
{
    QFETCH(int, records);
    QFETCH(QList<int>, removed);
    QFETCH(int, op);
    QFETCH(QList<int>, keys);
    QFETCH(bool, incremental);
    QFETCH(int, levels);
    IndexedTable table(records, removed);
    QVERIFY(!table.write());
    if (QTest::currentTestFailed())
        return;

    table.apply({Op(op), keys});
    QCOMPARE(table.write(), incremental);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(table.levels(), levels);
    int next = 10 * (records + int(keys.size())) + 1000;
    for (int i = 0; i < kPerIndexBlock * kPerDataBlock + 1; ++i) {
        table.apply({Op::Insert, {next += 10}});
        (void)table.write();
        if (QTest::currentTestFailed())
            return;
    }
}

// An image read from a file is not known to be the packed layout of the table's entries, so
// it is built whole once, and patched from then on as long as it saw every change.
void TestEngineIndex::firstWriteAfterOpeningBuildsWhole()
{
    IndexedTable table(20);
    QVERIFY(!table.write());
    table.apply({Op::Insert, {1000}});
    QVERIFY(table.write());
    // A change the index never saw (as after a reload): the next write must not patch over it.
    table.apply({Op::Insert, {1010}});
    table.data().clearDirty();
    table.apply({Op::Insert, {1020}});
    QVERIFY(!table.write());
}

// A table keyed on its Autoinc field gives the entries' keys from the ids, without reading the
// blocks; they must be the bytes of each block's first record all the same.
void TestEngineIndex::autoincKeysComeFromTheIds()
{
    TableData d(engine::DbHeader::createNew(
        {{u"Nr"_s, FieldType::AutoInc, 4}, {u"Name"_s, FieldType::Alpha, 200}}, 1, 1, u"auto.db"_s));
    for (const int id : {7, 300, 70000, 2147483647, 1, 2, 3, 4, 5, 6, 8, 9, 10}) {
        QByteArray bytes(d.header().recordSize(), '\0');
        engine::FieldCodec::encodeInt(bytes.data(), 4, id);
        d.insert(bytes, id);
    }
    d.remove(1); // the first block now starts with another record
    const auto entries = d.indexEntries();
    QCOMPARE(entries.size(), d.chain().size());
    for (const auto &e : entries) {
        QVERIFY(e.count > 0);
        const QByteArrayView first(d.record({e.block, 0}), 4);
        QCOMPARE(e.key.toByteArray().toHex(), first.toByteArray().toHex());
        QCOMPARE(d.indexEntry(e.block).key.toByteArray().toHex(), first.toByteArray().toHex());
    }
}

QTEST_GUILESS_MAIN(TestEngineIndex)
#include "tst_engine_index.moc"
