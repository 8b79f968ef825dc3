// Measures the resident memory an open table costs: creates an address table of N records (every
// fourth with a memo) in a temporary folder, opens it and reads every record, and prints the
// growth of VmRSS next to the size of the .db file.
//
//   engine_memory_probe [records]      (default 100000)

#include "EngineTestSupport.h"

#include "engine/Table.h"
#include "support/ResidentMemory.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace engine;
using namespace enginetest;

using testsupport::residentKiB;

int main(int argc, char **argv)
{
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KXAdressen.db"));
    Table::create(path, addressFields(), 1);
    {
        auto table = Table::open(path, OpenMode::Exclusive);
        for (int start = 0; start < count; start += 1000) {
            std::vector<Record> batch;
            for (int n = start; n < qMin(count, start + 1000); ++n)
                batch.push_back(addressRecord(n, n % 4 == 0 ? memoText(20 + n % 300, n) : QString()));
            (void)table->insertMany(batch);
        }
    }
    const long before = residentKiB();
    auto table = Table::open(path);
    qint64 fields = 0;
    for (const RecordId id : table->recordIds())
        fields += qint64(table->read(id).size());
    const long after = residentKiB();
    const qint64 dbKiB = QFileInfo(path).size() / 1024;
    std::printf("records %lld, fields read %lld, .db %lld KiB, resident growth %ld KiB (%.2f x the .db)\n",
                static_cast<long long>(table->recordCount()), static_cast<long long>(fields),
                static_cast<long long>(dbKiB), after - before, double(after - before) / double(dbKiB));
    return 0;
}
