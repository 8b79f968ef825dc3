// The place of each record id (block and slot), kept in a table by id for dense ids and in a
// hash for the others, against a plain map after every step.

#include "engine/BlockOfId.h"

#include <QTest>

#include <map>

using engine::BlockOfId;
using engine::RecordId;

namespace {

// One step: set id to (block, slot), or remove it when block is 0.
struct Step {
    RecordId id;
    int block;
    int slot;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class TestBlockOfId : public QObject {
    Q_OBJECT

private slots:
    void followsMap_data();
    void followsMap();
};

void TestBlockOfId::followsMap_data()
{
    QTest::addColumn<std::vector<Step>>("steps");

    std::vector<Step> dense;
    for (RecordId id = 1; id <= 3000; ++id)
        dense.push_back({id, int(id / 10 + 1), int(id % 10)});
    QTest::newRow("dense ids") << dense;
    QTest::newRow("far ids beside dense ones") << std::vector<Step>{
        {1, 1, 0}, {2, 1, 1}, {5000000000LL, 2, 0}, {70000, 2, 1}, {3, 1, 2}, {70000, 3, 4}};
    QTest::newRow("negative and zero ids") << std::vector<Step>{{-5, 1, 0}, {0, 1, 1}, {-5, 2, 3}, {0, 0, 0}};
    QTest::newRow("places beyond two bytes")
        << std::vector<Step>{{7, 70000, 0}, {8, 1, 70000}, {7, 2, 1}, {8, 3, 3}, {9, 65535, 65535}};
    std::vector<Step> grown{{100000, 1, 0}}; // far at first, inside the table once it grew
    for (RecordId id = 1; id <= 40000; ++id)
        grown.push_back({id, 2 + int(id / 8), int(id % 8)});
    grown.push_back({100000, 9, 5});
    grown.push_back({100000, 0, 0});
    grown.push_back({100000, 4, 4});
    QTest::newRow("a far id the table grows to") << grown;
    std::vector<Step> moved;
    for (RecordId id = 1; id <= 50; ++id)
        moved.push_back({id, 1, int(id)});
    for (RecordId id = 1; id <= 50; id += 3)
        moved.push_back({id, 0, 0});
    for (RecordId id = 2; id <= 50; id += 3)
        moved.push_back({id, 7, int(id / 2)});
    QTest::newRow("moved and removed") << moved;
}

void TestBlockOfId::followsMap()
{
    QFETCH(std::vector<Step>, steps);
    BlockOfId places;
    std::map<RecordId, BlockOfId::Place> expected;
    for (const Step &step : steps) {
        if (step.block == 0) {
            places.remove(step.id);
            expected.erase(step.id);
        } else {
            QCOMPARE(places.set(step.id, {step.block, step.slot}), !expected.count(step.id));
            expected[step.id] = {step.block, step.slot};
        }
        QCOMPARE(places.size(), qsizetype(expected.size()));
        const auto found = places.find(step.id);
        QCOMPARE(found.has_value(), expected.count(step.id) == 1);
        if (found) {
            QCOMPARE(found->block, step.block);
            QCOMPARE(found->slot, step.slot);
        }
    }
    for (const auto &[id, place] : expected) {
        const auto found = places.find(id);
        QVERIFY2(found, qPrintable(QString::number(id)));
        QCOMPARE(found->block, place.block);
        QCOMPARE(found->slot, place.slot);
    }
    QVERIFY(!places.find(123456789).has_value());
}

QTEST_GUILESS_MAIN(TestBlockOfId)
#include "tst_block_of_id.moc"
