// Freed heap memory goes back to the system: a heap left full of freed blocks below one block
// still in use shrinks in resident memory once it is released.

#include "platform/FreeMemory.h"
#include "support/ResidentMemory.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

using testsupport::residentKiB;

class TestFreeMemory : public QObject {
    Q_OBJECT

private slots:
    void releasesFreedHeap_data();
    void releasesFreedHeap();
};

void TestFreeMemory::releasesFreedHeap_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("blocks");

    QTest::newRow("small texts") << 48 << 400000;
    QTest::newRow("records") << 1000 << 20000;
}

void TestFreeMemory::releasesFreedHeap()
{
#if !defined(__GLIBC__)
    QSKIP("only the GNU C library keeps freed heap memory resident");
#endif
    QFETCH(int, blockSize);
    QFETCH(int, blocks);
    if (residentKiB() < 0)
        QSKIP("no /proc/self/status here");
    std::vector<char *> heap;
    heap.reserve(size_t(blocks));
    for (int i = 0; i < blocks; ++i) {
        heap.push_back(static_cast<char *>(std::malloc(size_t(blockSize))));
        std::memset(heap.back(), 1, size_t(blockSize));
    }
    char *guard = heap.back(); // the last block stays, so the freed ones lie below the heap's top
    heap.pop_back();
    for (char *block : heap)
        std::free(block);
    const long before = residentKiB();
    platform::releaseFreeMemory();
    const long after = residentKiB();
    std::free(guard);
    const long freedKiB = long(blockSize) * blocks / 1024;
    QVERIFY2(before - after > freedKiB / 2,
             qPrintable(QStringLiteral("resident %1 KiB before, %2 KiB after, %3 KiB freed")
                            .arg(before)
                            .arg(after)
                            .arg(freedKiB)));
}

QTEST_GUILESS_MAIN(TestFreeMemory)
#include "tst_freememory.moc"
