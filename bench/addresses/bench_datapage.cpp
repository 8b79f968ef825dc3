// Two operations of the data page on generated address books of 1 000, 10 000 and 100 000
// records (only 1 000 when TERMELLO_BENCH_SMOKE is set), each beside its bare engine peer:
//  - PostWithResort: a changed town posted with the navigator's post button in the real
//    window: the record is written, the sort index pIndex rebuilt, TMain and QMain reopened
//    and the record made current again.
//    Peer EnginePostWithResort: the same update through an engine cursor, CREATE INDEX, a
//    cursor opened on the index and a locate of the record.
//  - FilterKeystroke: a search value typed into Edit1 until the grid shows the result.
//    Peer EngineFilter: the same filter on an engine cursor on the index, counted and the
//    first record read. Peer EngineFilterBothAndPage: what the engine does for the keystroke
//    in the program, where the filter is set on both data sets (TMain and QMain) and the grid
//    reads one page of rows.
// Targets: a post under 100 ms and a keystroke under 50 ms at 100 000 records, both within
// 3 x their peers.

#include "app/WindowServices.h"
#include "engine/AddressFixture.h"

#include "app/TTMFRIX.h"
#include "dataset/DBNavigator.h"
#include "dataset/TableDataSet.h"
#include "engine/Database.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The real window with fakes for every service on a private copy of an address book, showing
// the data page.
struct Window {
    explicit Window(int count) : data(bench::copyOfAddressBook(count)), fakes(data->path())
    {
        window = std::make_unique<TTMFRIX>(fakes.services);
        window->show();
        window->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        QCoreApplication::processEvents();
        table = window->findChild<dataset::TableDataSet *>(u"TMain"_s);
    }

    std::unique_ptr<QTemporaryDir> data;
    bench::WindowServices fakes;
    std::unique_ptr<TTMFRIX> window;
    dataset::TableDataSet *table = nullptr;
};

QString town(qint64 iteration)
{
    return iteration % 2 ? u"Aachen"_s : u"Zwickau"_s;
}

void BM_PostWithResort(benchmark::State &state)
{
    Window w(int(state.range(0)));
    auto *navigator = w.window->findChild<dataset::DBNavigator *>(u"DBNavigator1"_s);
    w.table->moveTo(w.table->rowCount() / 2);
    qint64 i = 0;
    for (auto _ : state) {
        w.table->edit();
        w.table->fieldByName(u"Ort"_s).setValue(town(++i));
        navigator->click(dataset::DBNavigator::Button::Post);
        QCoreApplication::processEvents();
    }
    if (!w.fakes.prompts.records().isEmpty() || w.table->isEditing())
        state.SkipWithError("the post did not go through silently");
}

void BM_EnginePostWithResort(benchmark::State &state)
{
    const auto data = bench::copyOfAddressBook(int(state.range(0)));
    engine::Database db(data->path());
    // One open cursor for the whole run, as the window keeps its data sets open.
    auto cursor = db.openTable(u"KXAdressen.db"_s);
    qint64 i = 0;
    for (auto _ : state) {
        cursor->moveTo(cursor->recordCount() / 2);
        engine::Record record = cursor->record();
        const engine::Value nr = record[0];
        record[6] = town(++i);
        cursor->update(record);
        db.execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
        auto sorted = db.openTable(u"KXAdressen.db"_s, engine::OpenMode::Shared, u"pIndex"_s);
        benchmark::DoNotOptimize(sorted->locate(u"Nr"_s, nr));
    }
    state.SetLabel("peer");
}

void BM_FilterKeystroke(benchmark::State &state)
{
    Window w(int(state.range(0)));
    auto *value = w.window->findChild<QLineEdit *>(u"Edit1"_s);
    value->setText(u"M"_s);
    qint64 i = 0;
    for (auto _ : state) {
        value->setText(++i % 2 ? u"Me"_s : u"M"_s);
        QCoreApplication::processEvents();
    }
    if (!w.fakes.prompts.records().isEmpty() || !w.table->isFiltered())
        state.SkipWithError("the filter was not set silently");
}

void BM_EngineFilter(benchmark::State &state)
{
    const QString folder = bench::addressBookFolder(int(state.range(0)));
    engine::Database db(folder);
    db.execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
    auto cursor = db.openTable(u"KXAdressen.db"_s, engine::OpenMode::Shared, u"pIndex"_s);
    qint64 i = 0;
    for (auto _ : state) {
        cursor->setFilter(++i % 2 ? u"(Nachname = 'Me*')"_s : u"(Nachname = 'M*')"_s);
        cursor->setFiltered(true);
        benchmark::DoNotOptimize(cursor->recordCount());
        if (cursor->first())
            benchmark::DoNotOptimize(cursor->record());
    }
    state.SetLabel("peer");
}

// The engine work one keystroke needs in the program: the filter set on both cursors the data
// page keeps (TMain on the index, QMain over SELECT *), and the rows of one grid page read.
void BM_EngineFilterBothAndPage(benchmark::State &state)
{
    const QString folder = bench::addressBookFolder(int(state.range(0)));
    engine::Database db(folder);
    db.execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
    auto table = db.openTable(u"KXAdressen.db"_s, engine::OpenMode::Shared, u"pIndex"_s);
    auto query = db.select(u"SELECT * FROM KXAdressen.db"_s);
    constexpr int kGridRows = 25;
    qint64 i = 0;
    for (auto _ : state) {
        const QString filter = ++i % 2 ? u"(Nachname = 'Me*')"_s : u"(Nachname = 'M*')"_s;
        for (engine::Cursor *cursor :
             {static_cast<engine::Cursor *>(table.get()), static_cast<engine::Cursor *>(query.get())}) {
            cursor->setFilter(filter, true);
            benchmark::DoNotOptimize(cursor->recordCount());
        }
        int row = 0;
        for (bool more = table->first(); more && row < kGridRows; more = table->next(), ++row)
            benchmark::DoNotOptimize(table->record());
    }
    state.SetLabel("peer");
}

} // namespace

BENCHMARK(BM_PostWithResort)->Apply(bench::windowSizes);
BENCHMARK(BM_EnginePostWithResort)->Apply(bench::windowSizes);
BENCHMARK(BM_FilterKeystroke)->Apply(bench::windowSizes);
BENCHMARK(BM_EngineFilter)->Apply(bench::windowSizes);
BENCHMARK(BM_EngineFilterBothAndPage)->Apply(bench::windowSizes);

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
