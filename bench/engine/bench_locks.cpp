// What several users on one data folder cost, each figure beside its floor in the same run, on a
// generated address book of 1 000 records (a private copy on a real disk):
//  - taking and releasing a record lock (engine::Table::lockRecord/unlockRecord, which also
//    checks that the record still exists) vs a bare fcntl F_OFD_SETLK lock and unlock of one
//    byte of an open file;
//  - the idle check for other processes' changes that runs on a timer (TableDataSet::
//    refreshIfChanged when nothing changed, and engine::Table::refresh below it) vs one stat()
//    of the .db file;
//  - a durable update as a post from the data page writes it (record lock, write that checks
//    the record is unchanged, unlock) vs a durable update that takes no record lock at all (the
//    same table through a file system that grants every record lock without a system call).
#include "AddressFixture.h"
#include "Guarded.h"

#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "engine/Table.h"
#include "support/LockIgnoringFileSystem.h"
#include "tools/KXAdressenLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecords = 1000;

void BM_RecordLockUnlock_Table(benchmark::State &state)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(kRecords);
        const auto table = engine::Table::open(tools::kxAdressenPath(copy->path()));
        const engine::RecordId id = table->recordIds()[kRecords / 2];
        for (auto _ : state) {
            table->lockRecord(id);
            table->unlockRecord(id);
        }
    });
}

void BM_LockUnlock_BareFcntl(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"bare-lock"_s));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot create the lock file");
        return;
    }
    struct flock fl {};
    fl.l_whence = SEEK_SET;
    fl.l_start = (off_t(1) << 40) + kRecords / 2;
    fl.l_len = 1;
    for (auto _ : state) {
        fl.l_type = F_WRLCK;
        benchmark::DoNotOptimize(::fcntl(fd, F_OFD_SETLK, &fl));
        fl.l_type = F_UNLCK;
        benchmark::DoNotOptimize(::fcntl(fd, F_OFD_SETLK, &fl));
    }
    ::close(fd);
}

void BM_IdleCheck_DataSet(benchmark::State &state)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(kRecords);
        dataset::Session session;
        dataset::TableDataSet addresses(session);
        addresses.setDatabaseName(copy->path());
        addresses.setTableName(u"KXAdressen.db"_s);
        addresses.open();
        addresses.moveTo(kRecords / 2);
        for (auto _ : state)
            benchmark::DoNotOptimize(addresses.refreshIfChanged());
    });
}

void BM_IdleCheck_Table(benchmark::State &state)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(kRecords);
        const auto table = engine::Table::open(tools::kxAdressenPath(copy->path()));
        for (auto _ : state)
            benchmark::DoNotOptimize(table->refresh());
    });
}

void BM_IdleCheck_Stat(benchmark::State &state)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(kRecords);
        const QByteArray path = QFile::encodeName(tools::kxAdressenPath(copy->path()));
        struct stat st {};
        for (auto _ : state)
            benchmark::DoNotOptimize(::stat(path.constData(), &st));
    });
}

void changeAddress(engine::Record &record, qint64 round)
{
    record[tools::ColOrt] = u"Neustadt %1"_s.arg(round % 1000);
    record[tools::ColStrasse] = u"Umzugsweg %1"_s.arg(round % 97 + 1);
}

// Durable updates of 64 records in turn; write(table, id, before, after) does one.
void updates(benchmark::State &state, engine::FileSystem &fs,
             const std::function<void(engine::Table &, engine::RecordId, const engine::Record &,
                                      const engine::Record &)> &write)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(kRecords);
        const auto table = engine::Table::open(fs, tools::kxAdressenPath(copy->path()));
        const auto ids = table->recordIds();
        std::vector<std::pair<engine::RecordId, engine::Record>> records;
        for (size_t i = 0; i < 64; ++i) {
            const engine::RecordId id = ids[(i * 7919) % ids.size()];
            records.emplace_back(id, table->read(id));
        }
        qint64 round = 0;
        for (auto _ : state) {
            auto &[id, record] = records[size_t(round % qint64(records.size()))];
            const engine::Record before = record;
            changeAddress(record, round++);
            write(*table, id, before, record);
        }
        state.SetItemsProcessed(state.iterations());
    });
}

void BM_DurableUpdate_Posted(benchmark::State &state)
{
    updates(state, engine::FileSystem::real(),
            [](engine::Table &table, engine::RecordId id, const engine::Record &before,
               const engine::Record &after) {
                table.lockRecord(id);
                table.update(id, after, before);
                table.unlockRecord(id);
            });
}

void BM_DurableUpdate_NoRecordLock(benchmark::State &state)
{
    LockIgnoringFileSystem withoutLocks;
    updates(state, withoutLocks,
            [](engine::Table &table, engine::RecordId id, const engine::Record &,
               const engine::Record &after) { table.update(id, after); });
}

} // namespace

BENCHMARK(BM_RecordLockUnlock_Table)->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(BM_LockUnlock_BareFcntl)->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(BM_IdleCheck_DataSet)->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(BM_IdleCheck_Table)->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(BM_IdleCheck_Stat)->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(BM_DurableUpdate_Posted)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DurableUpdate_NoRecordLock)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
