// The main window's start-up (settings, data folder, table check and upgrade, the three
// birthday searches, opening the data page's data sets, showing the window) on generated
// address books of 1 000, 10 000 and 100 000 records (only 1 000 when TERMELLO_BENCH_SMOKE is
// set), beside its limits:
//  - ReadTableFiles: reading KXAdressen.db, .px and .mb from the same folder into memory;
//  - EmptyWindow: creating and showing a main window with two empty pages;
//  - StartupNoAddresses: the real window on a table without addresses (its cost before data).
//  - OpenAndSearches: what the start-up must do with the table: open it in a new Database and
//    run the three birthday searches (today, the default look-ahead, the month) as the window
//    sends them, reading every value of every row.
// Targets: Startup(n) < 1.5 x (StartupNoAddresses + OpenAndSearches(n)); the resident memory
// after the start-up (counter "rss", VmRSS of the process with the window shown) within 1.5 x
// the table files ("bytes"); "rss_added" is that minus the same counter of the window on a
// table without addresses.

#include "app/WindowServices.h"
#include "engine/AddressFixture.h"

#include "app/TTMFRIX.h"
#include "engine/Database.h"
#include "overview/BirthdaySearch.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTabWidget>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Resident bytes of the window on a table without addresses, from the last such run.
double g_emptyRss = 0;

void BM_Startup(benchmark::State &state)
{
    const QString folder = bench::addressBookFolder(int(state.range(0)));
    bench::WindowServices s(folder);
    for (auto _ : state) {
        auto window = std::make_unique<TTMFRIX>(s.services);
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->windowTitle());
        state.PauseTiming();
        const double rss = double(bench::residentBytes());
        state.counters["rss"] = rss;
        if (state.range(0) == 0)
            g_emptyRss = rss;
        else if (g_emptyRss > 0)
            state.counters["rss_added"] = rss - g_emptyRss;
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!s.prompts.records().isEmpty())
        state.SkipWithError("the start-up showed a message");
    state.counters["bytes"] = double(bench::addressBookBytes(folder));
}

// Reads every value of every row of a result.
qint64 readRows(engine::Cursor &cursor)
{
    qint64 chars = 0;
    const int fields = int(cursor.fields().size());
    for (bool more = cursor.first(); more; more = cursor.next()) {
        for (int f = 0; f < fields; ++f) {
            const engine::Value v = cursor.value(f);
            if (const auto *text = std::get_if<QString>(&v))
                chars += text->size();
        }
    }
    return chars;
}

void BM_OpenAndSearches(benchmark::State &state)
{
    const QString folder = bench::addressBookFolder(int(state.range(0)));
    const QDate today(2026, 12, 13);                          // the window's clock
    const QList<TTagRec> days = overview::dayTable(today, 7); // the default look-ahead of 6 days
    const QStringList statements{overview::todayStatement(days.front()), overview::aheadStatement(days),
                                 overview::monthStatement(overview::monthPatternOfDay(days.front()))};
    for (auto _ : state) {
        engine::Database db(folder);
        auto table = db.openTable(u"KXAdressen.db"_s); // kept open, as the window does
        qint64 chars = 0;
        for (const QString &sql : statements) {
            auto result = db.select(sql);
            chars += readRows(*result);
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetLabel("parts");
}

void BM_ReadTableFiles(benchmark::State &state)
{
    const QString folder = bench::addressBookFolder(int(state.range(0)));
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const char *suffix : {".db", ".px", ".mb"}) {
            QFile file(folder + u"/KXAdressen"_s + QLatin1StringView(suffix));
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("cannot read the table files");
            bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_EmptyWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        auto *pages = new QTabWidget(window.get());
        pages->addTab(new QWidget(pages), u"1"_s);
        pages->addTab(new QWidget(pages), u"2"_s);
        window->setCentralWidget(pages);
        window->resize(801, 550);
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("limit");
}

} // namespace

// The same window on a table without addresses: what the window costs before any data.
BENCHMARK(BM_Startup)->Name("BM_StartupNoAddresses")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->Apply(bench::windowSizes);
BENCHMARK(BM_OpenAndSearches)->Apply(bench::windowSizes);
BENCHMARK(BM_ReadTableFiles)->Apply(bench::windowSizes);
BENCHMARK(BM_EmptyWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
