// The table engine against its peers, side by side in one run, on generated address books
// of 1 000, 10 000 and 100 000 records (only 1 000 when TERMELLO_BENCH_SMOKE is set):
//  - open and read every record: engine::Table vs pxlib reading the same file vs reading the
//    files' bytes; opening alone beside them, and the floor of building the records' values
//    from bytes already in memory;
//  - one durable update and one durable insert: engine::Table vs SQLite (synchronous=FULL,
//    journal_mode=DELETE, a one-row transaction, same data);
//  - resident memory after opening, as counters beside the size of the files.
#include "AddressFixture.h"
#include "Guarded.h"

#include "engine/Table.h"
#include "support/PxlibOracle.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <functional>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

void countRecords(benchmark::State &state, int count, qint64 bytesPerRun)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytesPerRun);
}

// Opens the generated table of state.range(0) records once per iteration and hands it to use.
void openEachRound(benchmark::State &state, const std::function<void(engine::Table &, int)> &use)
{
    guarded(state, [&] {
        const int count = int(state.range(0));
        const QString folder = bench::addressBookFolder(count);
        const QString path = tools::kxAdressenPath(folder);
        for (auto _ : state) {
            const auto table = engine::Table::open(path);
            use(*table, count);
        }
        countRecords(state, count, bench::addressBookBytes(folder));
    });
}

void BM_OpenReadAll_Table(benchmark::State &state)
{
    openEachRound(state, [](engine::Table &table, int) {
        for (const engine::RecordId id : table.recordIds()) {
            engine::Record record = table.read(id);
            benchmark::DoNotOptimize(record);
        }
    });
}

// Opening alone: the files read, checked and indexed in memory, no value decoded yet.
void BM_Open_Table(benchmark::State &state)
{
    openEachRound(state, [](engine::Table &table, int count) {
        if (table.recordCount() != count)
            throw std::runtime_error("the table holds a different number of records");
    });
}

void BM_OpenReadAll_Pxlib(benchmark::State &state)
{
    guarded(state, [&] {
        const int count = int(state.range(0));
        const QString folder = bench::addressBookFolder(count);
        const QString path = tools::kxAdressenPath(folder);
        for (auto _ : state) {
            const auto table = testsupport::readWithPxlib(path);
            if (table.records.size() != size_t(count))
                throw std::runtime_error("pxlib read a different number of records");
            benchmark::DoNotOptimize(table.records.data());
        }
        countRecords(state, count, bench::addressBookBytes(folder));
    });
}

void BM_OpenReadAll_RawBytes(benchmark::State &state)
{
    guarded(state, [&] {
        const int count = int(state.range(0));
        const QDir folder(bench::addressBookFolder(count));
        const QStringList files = folder.entryList({u"KXAdressen.*"_s}, QDir::Files);
        for (auto _ : state) {
            for (const QString &name : files) {
                QFile file(folder.filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error("cannot read " + name.toStdString());
                const QByteArray bytes = file.readAll();
                benchmark::DoNotOptimize(bytes.constData());
            }
        }
        countRecords(state, count, bench::addressBookBytes(folder.path()));
    });
}

// The floor for any reader that hands out values: the same records built again from their
// texts' bytes already in memory (QString::fromLatin1 per text, other values copied), with no
// file, no format and no lookup. Open-and-read can never beat raw bytes plus this.
void BM_BuildValuesOnly(benchmark::State &state)
{
    guarded(state, [&] {
        const int count = int(state.range(0));
        const QString folder = bench::addressBookFolder(count);
        std::vector<std::vector<std::variant<QByteArray, engine::Value>>> sources;
        const auto table = engine::Table::open(tools::kxAdressenPath(folder));
        for (const engine::RecordId id : table->recordIds()) {
            auto &fields = sources.emplace_back();
            for (const engine::Value &value : table->read(id)) {
                if (const auto *text = std::get_if<QString>(&value))
                    fields.emplace_back(text->toLatin1());
                else
                    fields.emplace_back(value);
            }
        }
        for (auto _ : state) {
            for (const auto &fields : sources) {
                engine::Record record;
                record.reserve(fields.size());
                for (const auto &field : fields) {
                    if (const auto *bytes = std::get_if<QByteArray>(&field))
                        record.emplace_back(QString::fromLatin1(*bytes));
                    else
                        record.push_back(std::get<engine::Value>(field));
                }
                benchmark::DoNotOptimize(record);
            }
        }
        countRecords(state, count, bench::addressBookBytes(folder));
    });
}

// Records to write back: a few existing ones, each changed in town and street per update.
std::vector<std::pair<engine::RecordId, engine::Record>> someRecords(engine::Table &table)
{
    std::vector<std::pair<engine::RecordId, engine::Record>> picked;
    const auto ids = table.recordIds();
    for (size_t i = 0; i < 64 && !ids.empty(); ++i) {
        const engine::RecordId id = ids[(i * 7919) % ids.size()];
        picked.emplace_back(id, table.read(id));
    }
    return picked;
}

void changeAddress(engine::Record &record, qint64 round)
{
    record[tools::ColOrt] = u"Neustadt %1"_s.arg(round % 1000);
    record[tools::ColStrasse] = u"Umzugsweg %1"_s.arg(round % 97 + 1);
}

void BM_DurableUpdate_Table(benchmark::State &state)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(int(state.range(0)));
        const auto table = engine::Table::open(tools::kxAdressenPath(copy->path()));
        auto records = someRecords(*table);
        qint64 round = 0;
        for (auto _ : state) {
            auto &[id, record] = records[size_t(round % qint64(records.size()))];
            changeAddress(record, round++);
            table->update(id, record);
        }
        state.SetItemsProcessed(state.iterations());
    });
}

// Runs one statement per iteration inside its own transaction; prepare binds the parameters.
void sqliteOneRowTransactions(benchmark::State &state, bench::SqliteAddressBook &book, const char *sql,
                              const std::function<void(sqlite3_stmt *, qint64)> &prepare)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(book.db(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(book.db()));
    qint64 round = 0;
    for (auto _ : state) {
        book.exec("BEGIN");
        prepare(stmt, round++);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        book.exec("COMMIT");
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(stmt);
            throw std::runtime_error(sqlite3_errmsg(book.db()));
        }
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations());
}

void BM_DurableUpdate_Sqlite(benchmark::State &state)
{
    guarded(state, [&] {
        const int count = int(state.range(0));
        bench::SqliteAddressBook book(count);
        auto records =
            someRecords(*engine::Table::open(tools::kxAdressenPath(bench::addressBookFolder(count))));
        const char *sql =
            "UPDATE kxadressen SET nachname=?2, vorname=?3, vorname2=?4, land=?5, plz=?6, ort=?7,"
            " strasse=?8, ptel=?9, email=?10, geburtstag=?11, gbs=?12, gbsi=?13, mobil=?14,"
            " pfax=?15, bemerk=?16 WHERE nr=?1";
        sqliteOneRowTransactions(state, book, sql, [&](sqlite3_stmt *stmt, qint64 round) {
            auto &record = records[size_t(round % qint64(records.size()))].second;
            changeAddress(record, round);
            bench::bindAddress(stmt, record);
        });
    });
}

void BM_DurableInsert_Table(benchmark::State &state)
{
    guarded(state, [&] {
        const auto copy = bench::copyOfAddressBook(int(state.range(0)));
        const auto table = engine::Table::open(tools::kxAdressenPath(copy->path()));
        tools::AddressBookGenerator generator(2);
        for (auto _ : state) {
            state.PauseTiming();
            const engine::Record record = generator.next();
            state.ResumeTiming();
            benchmark::DoNotOptimize(table->insert(record));
        }
        state.SetItemsProcessed(state.iterations());
    });
}

// One generated address inserted per round; synchronous is FULL unless `extraSync`.
void sqliteInserts(benchmark::State &state, bool extraSync)
{
    guarded(state, [&] {
        bench::SqliteAddressBook book(int(state.range(0)));
        if (extraSync)
            book.exec("PRAGMA synchronous=EXTRA");
        tools::AddressBookGenerator generator(2);
        sqliteOneRowTransactions(state, book, bench::insertAddressSql, [&](sqlite3_stmt *stmt, qint64) {
            engine::Record record = generator.next();
            record[tools::ColNr] = engine::Value{}; // let SQLite assign the key
            bench::bindAddress(stmt, record);
        });
    });
}

void BM_DurableInsert_Sqlite(benchmark::State &state)
{
    sqliteInserts(state, false);
}

// With synchronous=EXTRA SQLite also syncs the folder after deleting the journal, which is its
// commit; only then is a returned insert safe from a power cut, as one of ours is.
void BM_DurableInsert_SqliteExtra(benchmark::State &state)
{
    sqliteInserts(state, true);
}

// Resident memory grown by opening the table (and by reading it all), beside the file size.
void BM_MemoryAfterOpen(benchmark::State &state)
{
    guarded(state, [&] {
        const int count = int(state.range(0));
        const QString folder = bench::addressBookFolder(count);
        for (auto _ : state) {
            malloc_trim(0);
            const qint64 before = bench::residentBytes();
            const auto table = engine::Table::open(tools::kxAdressenPath(folder));
            benchmark::DoNotOptimize(table->recordCount());
            const qint64 opened = bench::residentBytes();
            for (const engine::RecordId id : table->recordIds())
                benchmark::DoNotOptimize(table->value(id, tools::ColNachname));
            const qint64 touched = bench::residentBytes();
            const double fileBytes = double(bench::addressBookBytes(folder));
            state.counters["file_MB"] = fileBytes / 1e6;
            state.counters["rss_open_MB"] = double(opened - before) / 1e6;
            state.counters["rss_open_per_file"] = double(opened - before) / fileBytes;
            state.counters["rss_after_scan_MB"] = double(touched - before) / 1e6;
        }
    });
}

void registerAll(const std::vector<int> &sizes)
{
    const auto add = [&](const char *name, void (*fn)(benchmark::State &), benchmark::TimeUnit unit) {
        auto *b = benchmark::RegisterBenchmark(name, fn)->Unit(unit)->UseRealTime();
        for (const int n : sizes)
            b->Arg(n);
        return b;
    };
    // Memory first: later benchmarks leave freed heap behind that would hide the growth.
    add("BM_MemoryAfterOpen", BM_MemoryAfterOpen, benchmark::kMillisecond)->Iterations(1);
    add("BM_OpenReadAll_Table", BM_OpenReadAll_Table, benchmark::kMillisecond);
    add("BM_Open_Table", BM_Open_Table, benchmark::kMillisecond);
    add("BM_OpenReadAll_Pxlib", BM_OpenReadAll_Pxlib, benchmark::kMillisecond);
    add("BM_OpenReadAll_RawBytes", BM_OpenReadAll_RawBytes, benchmark::kMillisecond);
    add("BM_BuildValuesOnly", BM_BuildValuesOnly, benchmark::kMillisecond);
    add("BM_DurableUpdate_Table", BM_DurableUpdate_Table, benchmark::kMicrosecond);
    add("BM_DurableUpdate_Sqlite", BM_DurableUpdate_Sqlite, benchmark::kMicrosecond);
    add("BM_DurableInsert_Table", BM_DurableInsert_Table, benchmark::kMicrosecond);
    add("BM_DurableInsert_Sqlite", BM_DurableInsert_Sqlite, benchmark::kMicrosecond);
    add("BM_DurableInsert_SqliteExtra", BM_DurableInsert_SqliteExtra, benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    // Large buffers from the heap and kept after free: every round of every side then reads into
    // memory the process already has, instead of some rounds paying for fresh pages (on this
    // virtual machine a fault costs about 2 us, and glibc's sliding mmap threshold makes it
    // depend on what ran before whether a round faults).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const bool smoke = qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE");
    registerAll(smoke ? std::vector<int>{1000} : std::vector<int>{1000, 10000, 100000});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
