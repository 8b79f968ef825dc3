// The main window's start-up (settings, data folder, table check and upgrade, the three
// birthday searches, opening the data page's data sets, showing the window) on generated
// address books of 1 000, 10 000 and 100 000 records (only 1 000 when TERMELLO_BENCH_SMOKE is
// set), beside its limits:
//  - ReadTableFiles: reading KXAdressen.db, .px and .mb from the same folder into memory;
//  - EmptyWindow: creating and showing a main window with two empty pages;
//  - StartupNoAddresses: the real window on a table without addresses (its cost before data).
// The target is Startup < 3 x ReadTableFiles + EmptyWindow.

#include "app/WindowServices.h"
#include "engine/AddressFixture.h"

#include "app/TTMFRIX.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTabWidget>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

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
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!s.prompts.records().isEmpty())
        state.SkipWithError("the start-up showed a message");
    state.counters["bytes"] = double(bench::addressBookBytes(folder));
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

BENCHMARK(BM_Startup)->Apply(bench::windowSizes);
// The same window on a table without addresses: what the window costs before any data.
BENCHMARK(BM_Startup)->Name("BM_StartupNoAddresses")->Arg(0)->Unit(benchmark::kMillisecond);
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
