// The whole vCard import (read the file, check every address against the table, one atomic
// write, the undo record) beside its peer: the same records inserted by one bare insertMany into
// the same kind of fresh table. 10 000 addresses (1 000 when TERMELLO_BENCH_SMOKE is set), in the
// same run, each iteration on a new table in a temporary folder.

#include "engine/Table.h"
#include "exchange/AddressImport.h"
#include "exchange/AddressRecord.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

int addressCount()
{
    return qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE") ? 1000 : 10000;
}

// The generated addresses as a vCard file and as the records the import writes for them.
struct Data {
    QByteArray cards;
    std::vector<engine::Record> records;
};

const Data &data()
{
    static const Data d = [] {
        tools::AddressBookGenerator generator(11);
        const exchange::AddressColumns columns(tools::kxAdressenFields());
        std::vector<exchange::ImportAddress> addresses;
        for (const engine::Record &r : generator.generate(addressCount()))
            addresses.push_back(columns.address(r));
        Data result{exchange::writeVCards(addresses), {}};
        for (const exchange::ImportAddress &a : exchange::VCardReader::read(result.cards))
            result.records.push_back(columns.record(a));
        return result;
    }();
    return d;
}

// A new empty address table in its own folder, made while the timer is paused.
std::unique_ptr<engine::Table> freshTable(benchmark::State &state, QTemporaryDir &dir)
{
    state.PauseTiming();
    const QString path = tools::kxAdressenPath(dir.path());
    engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path);
    state.ResumeTiming();
    return table;
}

// Minor page faults of this process so far: fresh memory the work touched for the first time
// (costly here, and not seen in instruction counts).
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs work(table, folder) once per iteration on a new empty table; only work is timed.
// Reports the page faults of work per iteration ("faults").
template <typename Work> void onFreshTables(benchmark::State &state, Work work)
{
    long faults = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        auto table = freshTable(state, dir);
        const long before = pageFaults();
        work(*table, dir.path());
        faults += pageFaults() - before;
        state.PauseTiming();
        table.reset();
        dir.remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * qint64(data().records.size()));
    state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

void BM_ImportVCards(benchmark::State &state)
{
    onFreshTables(state, [](engine::Table &table, const QString &folder) {
        const exchange::ImportPlan plan =
            exchange::planImport(exchange::VCardReader::read(data().cards), table);
        const auto outcome = exchange::commitImport(table, plan, folder, u"bench.vcf"_s, QDateTime());
        benchmark::DoNotOptimize(outcome.inserted);
    });
}

void BM_BareInsertMany(benchmark::State &state)
{
    onFreshTables(state, [](engine::Table &table, const QString &) {
        const auto ids = table.insertMany(data().records);
        benchmark::DoNotOptimize(ids.data());
    });
}

// The least an import can cost: the cards read and the same records inserted bare, nothing else
// (no checks, no conversion to records, no undo record).
void BM_ReadThenBareInsert(benchmark::State &state)
{
    onFreshTables(state, [](engine::Table &table, const QString &) {
        benchmark::DoNotOptimize(exchange::VCardReader::read(data().cards).size());
        const auto ids = table.insertMany(data().records);
        benchmark::DoNotOptimize(ids.data());
    });
}

// The stages of the import on their own, to see where its time goes.
void BM_ReadVCardsOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(exchange::VCardReader::read(data().cards).size());
}

void BM_PlanOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = tools::kxAdressenPath(dir.path());
    engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path);
    const auto cards = exchange::VCardReader::read(data().cards);
    for (auto _ : state)
        benchmark::DoNotOptimize(exchange::planImport(cards, *table).inserts.size());
}

} // namespace

BENCHMARK(BM_ReadVCardsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInsertMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThenBareInsert)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    // Freed memory stays with the process and large buffers come from the heap: every round of
    // every side then works in memory the process already has. Without this, whether a round pays
    // for fresh pages (about 2 us a fault on this virtual machine, thousands a round) depends on
    // what ran before it: run alone, the bare insert faulted 5 800 times a round and took 2.6
    // times as long as after the import had run. The faults counter shows what is left.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)data(); // made before any timing starts
    // By default five rounds of each, in random order, medians reported: a burst of load on this
    // shared machine then hits the import and its peer alike. Flags given on the command line
    // come later and win.
    std::vector<char *> args(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleaved, repetitions, aggregates});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
