// The data-aware layer beside the engine cursor it sits on (the limit), on a generated address
// book of 100 000 records (only 1 000 when TERMELLO_BENCH_SMOKE is set):
//  - opening and showing the first screen: a fresh engine Database, the table opened and the
//    first 30 rows read, against a TableDataSet opened through a Session with a grid model
//    asking for the 30 rows x 13 columns of the address grid (texts, with the calculated
//    fields of the data page for the "Calculated" variant); "Widget" renders a real DBGrid;
//  - moving through all records with next: cursor first()/next() reading every record, against
//    DataSet first()/next() (which reads every record into its buffer), also with a grid model
//    bound ("WithModel") and with calculated fields ("Calculated").
// "Files" runs read the Paradox files (kept on a RAM disk by the table benchmark's fixture);
// "InMemory" runs read an in-memory table, showing the layer's own cost without the file layer.

#include "engine/AddressFixture.h"

#include "dataset/DBGrid.h"
#include "dataset/DataSetModel.h"
#include "dataset/DataSource.h"
#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "engine/Database.h"
#include "engine/MemoryStorage.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QApplication>
#include <QHeaderView>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using dataset::DataSet;

namespace {

constexpr int screenRows = 30;
const QString tableName = u"KXAdressen.db"_s;

int recordCount()
{
    return qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE") ? 1000 : 100000;
}

// Where the records come from: the generated files, or the same records in memory.
struct Source {
    std::shared_ptr<engine::Storage> storage; // nullptr: files
    QString folder;
};

const Source &files()
{
    static const Source source{nullptr, bench::addressBookFolder(recordCount())};
    return source;
}

const Source &memory()
{
    static const Source source = [] {
        auto storage = std::make_shared<engine::MemoryStorage>();
        const QString folder = u"/memory"_s;
        const QString path = engine::Database(folder, storage).tablePath(tableName);
        storage->create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
        auto table = storage->open(path, engine::OpenMode::Exclusive);
        tools::AddressBookGenerator generator(1);
        for (int i = 0; i < recordCount(); ++i)
            table->insert(generator.next());
        return Source{storage, folder};
    }();
    return source;
}

std::unique_ptr<engine::Database> database(const Source &source)
{
    return source.storage ? std::make_unique<engine::Database>(source.folder, source.storage)
                          : std::make_unique<engine::Database>(source.folder);
}

// The columns of the address grid of the data page.
std::vector<dataset::DBGridColumn> addressColumns()
{
    std::vector<dataset::DBGridColumn> columns;
    for (const char16_t *name : {u"Nr", u"Nachname", u"Vornamen", u"Geburtstag", u"Alter", u"Land", u"PLZ",
                                 u"Ort", u"Strasse", u"PTel", u"Mobil", u"PFax", u"Email"})
        columns.emplace_back(QString::fromUtf16(name));
    return columns;
}

// The calculated fields of the data page and a handler of the same kind of work.
void addCalculatedFields(DataSet &ds)
{
    ds.addCalculatedField(u"Vornamen"_s, engine::FieldType::Alpha, 70);
    ds.addCalculatedField(u"Alter"_s, engine::FieldType::Long);
    ds.addCalculatedField(u"Wochentag"_s, engine::FieldType::Alpha, 2);
    ds.handlers.calcFields = [](DataSet &d) {
        d.fieldByName(u"Vornamen"_s)
            .setValue(d.fieldByName(u"Vorname"_s).asString() + u' ' +
                      d.fieldByName(u"Vorname2"_s).asString());
        const QDate born = d.fieldByName(u"Geburtstag"_s).asDate();
        if (!born.isValid()) {
            d.fieldByName(u"Alter"_s).setValue(qint64(0));
            return;
        }
        d.fieldByName(u"Alter"_s).setValue(qint64(2026 - born.year()));
        d.fieldByName(u"Wochentag"_s).setValue(QLocale(QLocale::German).dayName(born.dayOfWeek()).left(2));
    };
}

struct DataSetSide {
    dataset::Session session;
    dataset::TableDataSet table{session};
    dataset::DataSource source;
    explicit DataSetSide(const Source &from, bool calculated) : session(from.storage)
    {
        table.setDatabaseName(from.folder);
        table.setTableName(tableName);
        if (calculated) {
            for (const engine::FieldDef &def : tools::kxAdressenFields())
                table.addField(def.name, def.type, def.size);
            addCalculatedFields(table);
        }
        source.setDataSet(&table);
    }
};

void setRecords(benchmark::State &state, qint64 perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// ---- opening and the first screen --------------------------------------------------------

void openFirstScreenCursor(benchmark::State &state, const Source &from)
{
    for (auto _ : state) {
        auto db = database(from);
        auto cursor = db->openTable(tableName);
        benchmark::DoNotOptimize(cursor->recordCount());
        for (int row = 0; row < screenRows; ++row) {
            cursor->moveTo(row);
            benchmark::DoNotOptimize(cursor->record());
        }
    }
    setRecords(state, screenRows);
}

void openFirstScreenDataSet(benchmark::State &state, const Source &from, bool calculated)
{
    const auto columns = addressColumns();
    for (auto _ : state) {
        DataSetSide side(from, calculated);
        dataset::DataSetModel model;
        model.setColumns(columns);
        model.setDataSource(&side.source);
        side.table.open();
        for (int row = 0; row < screenRows; ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
    }
    setRecords(state, screenRows);
}

void openFirstScreenWidget(benchmark::State &state, const Source &from)
{
    for (auto _ : state) {
        DataSetSide side(from, true);
        dataset::DBGrid grid;
        grid.setColumns(addressColumns());
        grid.setDataSource(&side.source);
        grid.resize(800, 30 * grid.verticalHeader()->defaultSectionSize());
        side.table.open();
        benchmark::DoNotOptimize(grid.grab());
    }
    setRecords(state, screenRows);
}

void BM_OpenFirstScreen_Cursor_Files(benchmark::State &state)
{
    openFirstScreenCursor(state, files());
}
void BM_OpenFirstScreen_DataSet_Files(benchmark::State &state)
{
    openFirstScreenDataSet(state, files(), false);
}
void BM_OpenFirstScreen_DataSetCalculated_Files(benchmark::State &state)
{
    openFirstScreenDataSet(state, files(), true);
}
void BM_OpenFirstScreen_Widget_Files(benchmark::State &state)
{
    openFirstScreenWidget(state, files());
}
void BM_OpenFirstScreen_Cursor_InMemory(benchmark::State &state)
{
    openFirstScreenCursor(state, memory());
}
void BM_OpenFirstScreen_DataSet_InMemory(benchmark::State &state)
{
    openFirstScreenDataSet(state, memory(), false);
}

// ---- moving through all records ----------------------------------------------------------

void nextAllCursor(benchmark::State &state, const Source &from)
{
    auto db = database(from);
    auto cursor = db->openTable(tableName);
    qint64 records = 0;
    for (auto _ : state) {
        records = 0;
        for (bool more = cursor->first(); more; more = cursor->next()) {
            benchmark::DoNotOptimize(cursor->record());
            ++records;
        }
    }
    setRecords(state, records);
}

void nextAllDataSet(benchmark::State &state, const Source &from, bool withModel, bool calculated)
{
    DataSetSide side(from, calculated);
    dataset::DataSetModel model;
    if (withModel)
        model.setDataSource(&side.source);
    side.table.open();
    const dataset::Field &surname = side.table.fieldByName(u"Nachname"_s);
    qint64 records = 0;
    for (auto _ : state) {
        records = 0;
        for (side.table.first(); !side.table.eof(); side.table.next()) {
            benchmark::DoNotOptimize(surname.value());
            ++records;
        }
    }
    setRecords(state, records);
}

void BM_NextAll_Cursor_Files(benchmark::State &state)
{
    nextAllCursor(state, files());
}
void BM_NextAll_DataSet_Files(benchmark::State &state)
{
    nextAllDataSet(state, files(), false, false);
}
void BM_NextAll_DataSetWithModel_Files(benchmark::State &state)
{
    nextAllDataSet(state, files(), true, false);
}
void BM_NextAll_DataSetCalculated_Files(benchmark::State &state)
{
    nextAllDataSet(state, files(), false, true);
}
void BM_NextAll_Cursor_InMemory(benchmark::State &state)
{
    nextAllCursor(state, memory());
}
void BM_NextAll_DataSet_InMemory(benchmark::State &state)
{
    nextAllDataSet(state, memory(), false, false);
}

} // namespace

BENCHMARK(BM_OpenFirstScreen_Cursor_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirstScreen_DataSet_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirstScreen_DataSetCalculated_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirstScreen_Widget_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirstScreen_Cursor_InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirstScreen_DataSet_InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAll_Cursor_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAll_DataSet_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAll_DataSetWithModel_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAll_DataSetCalculated_Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAll_Cursor_InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextAll_DataSet_InMemory)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the widget run needs it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
