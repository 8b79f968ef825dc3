// The engine's searches, filter and sort index beside their peers, on generated address books
// (100 000 records; only 1 000 when TERMELLO_BENCH_SMOKE is set):
//  - the today, 21-day look-ahead and month searches vs SQLite running the same SQL on the same
//    data with an index on gbs and on gbsi (LIKE made case-sensitive, as ours, so SQLite can
//    use the gbs index for prefixes);
//  - a prefix filter vs SQLite's LIKE 'x%' with an index on nachname COLLATE NOCASE;
//  - building pIndex on Nachname vs std::sort of the same surnames.
// Both sides read every column of every result row. SQLite gets a page cache that holds the
// whole database, so neither side reads the disk. The "EngineInMemory" runs put the same records
// in an in-memory table: they show the query layer's own cost without the table files.

#include "engine/AddressFixture.h"

#include "engine/Database.h"
#include "engine/MemoryStorage.h"
#include "engine/Table.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QDate>
#include <QDir>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 13);

QString pattern(QDate day)
{
    return day.toString(u"dd.MM.yyyy"_s).left(6) + u'%';
}

// The statements as the program sends them.
const QString kSelect =
    u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel, "
    u"mobil, pfax, UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz "
    u"||\",   \"|| ort AS wohnort, email FROM KXAdressen.db"_s;

QString todaySql()
{
    return QStringList{kSelect, u"WHERE gbs LIKE \"%1\""_s.arg(pattern(kToday)), u"AND gbsi >= \"0\""_s,
                       u"ORDER BY gbsi ASC, Geburtstag ASC"_s}
        .join(u'\n');
}

QString lookAheadSql()
{
    QStringList lines{kSelect, u"WHERE"_s};
    for (int i = 1; i <= 21; ++i)
        lines << (i == 1 ? u" gbs LIKE \"%1\""_s : u"OR gbs LIKE \"%1\""_s).arg(pattern(kToday.addDays(i)));
    lines << u"AND gbsi >= \"0\""_s << u"ORDER BY gbsi ASC, Geburtstag ASC"_s;
    return lines.join(u'\n');
}

QString monthSql()
{
    return QStringList{kSelect, u"WHERE gbs LIKE \"__.12.%\""_s, u"AND gbsi >= \"0\""_s,
                       u"ORDER BY gbsi ASC, Geburtstag ASC"_s}
        .join(u'\n');
}

// The same SQL for SQLite: single-quoted constants, numbers for gbsi, blanks as empty text in ||.
QByteArray sqliteSql(QString sql)
{
    sql.replace(u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2"_s,
                u"upper(nachname) || ',  ' || ifnull(vorname, '') || ' ' || ifnull(vorname2, '')"_s);
    sql.replace(u"plz ||\",   \"|| ort"_s, u"ifnull(plz, '') || ',   ' || ifnull(ort, '')"_s);
    sql.replace(u"FROM KXAdressen.db"_s, u"FROM kxadressen"_s);
    sql.replace(u"gbsi >= \"0\""_s, u"gbsi >= 0"_s);
    sql.replace(u'"', u'\'');
    return sql.toUtf8();
}

int recordCount()
{
    return qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE") ? 1000 : 100000;
}

// The generated address book (seed 1, the same records as the SQLite twin), written in large
// batches and kept between runs beside the table benchmark's data.
QString addressBook(int count)
{
    const QString root = qEnvironmentVariable("TERMELLO_BENCH_DATA", QDir::tempPath() + u"/termello-bench"_s);
    const QString folder = root + u"/sql-seed1-"_s + QString::number(count);
    const QString path = tools::kxAdressenPath(folder);
    try {
        if (engine::Table::exists(path) && engine::Table::open(path)->recordCount() == count)
            return folder;
    } catch (const engine::Error &) {
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path, engine::OpenMode::Exclusive);
    tools::AddressBookGenerator generator(1);
    for (int done = 0; done < count; done += 5000)
        table->insertMany(generator.generate(std::min(5000, count - done)));
    return folder;
}

// One engine Database on the generated folder, with the table kept open as the program does.
struct EngineSide {
    engine::Database db{addressBook(recordCount())};
    std::unique_ptr<engine::TableCursor> table = db.openTable(u"KXAdressen.db"_s);
};

// The same records in an in-memory table: the query layer's own cost, without the file layer.
struct MemorySide {
    std::shared_ptr<engine::MemoryStorage> storage = std::make_shared<engine::MemoryStorage>();
    engine::Database db{u"/memory"_s, storage};
    std::unique_ptr<engine::TableCursor> table;
    MemorySide()
    {
        const QString path = db.tablePath(u"KXAdressen.db"_s);
        storage->create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
        {
            auto source = storage->open(path, engine::OpenMode::Exclusive);
            tools::AddressBookGenerator generator(1);
            for (int i = 0; i < recordCount(); ++i)
                source->insert(generator.next());
        }
        table = db.openTable(u"KXAdressen.db"_s);
    }
};

MemorySide &memorySide()
{
    static MemorySide side;
    return side;
}

struct SqliteSide {
    bench::SqliteAddressBook book{recordCount()};
    SqliteSide()
    {
        book.exec("PRAGMA cache_size = -524288");
        book.exec("CREATE INDEX gbs_index ON kxadressen (gbs)");
        book.exec("CREATE INDEX gbsi_index ON kxadressen (gbsi)");
        book.exec("CREATE INDEX nachname_index ON kxadressen (nachname COLLATE NOCASE)");
        book.exec("ANALYZE");
    }
};

EngineSide &engineSide()
{
    static EngineSide side;
    return side;
}

SqliteSide &sqliteSide()
{
    static SqliteSide side;
    return side;
}

// Reads every field of every row; returns the rows read.
qint64 readAll(engine::Cursor &cursor, qint64 &bytes)
{
    qint64 rows = 0;
    const int fields = int(cursor.fields().size());
    for (bool more = cursor.first(); more; more = cursor.next()) {
        for (int f = 0; f < fields; ++f) {
            const engine::Value v = cursor.value(f);
            if (const auto *s = std::get_if<QString>(&v))
                bytes += s->size();
        }
        ++rows;
    }
    return rows;
}

// How the rows reach the caller: the raw column bytes, or values as a Qt program shows them
// (text as QString, like the engine's cursors deliver it).
enum class SqliteRows { RawBytes, QtValues };

qint64 readAll(sqlite3 *db, const QByteArray &sql, qint64 &bytes, SqliteRows form = SqliteRows::RawBytes)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    qint64 rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT && form == SqliteRows::QtValues)
                bytes += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                           sqlite3_column_bytes(stmt, c))
                             .size();
            else if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(stmt, c);
            else
                bytes += sqlite3_column_int64(stmt, c) != 0;
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void runEngineSearch(benchmark::State &state, const QString &sql, engine::Database &db)
{
    qint64 rows = 0;
    qint64 bytes = 0;
    const auto search = [&] {
        auto cursor = db.select(sql);
        rows = readAll(*cursor, bytes);
    };
    search(); // warm-up: both sides start with their caches filled
    for (auto _ : state)
        search();
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
}

void runSqliteSearch(benchmark::State &state, const QString &sql, bool caseSensitiveLike,
                     SqliteRows form = SqliteRows::RawBytes)
{
    SqliteSide &side = sqliteSide();
    side.book.exec(caseSensitiveLike ? "PRAGMA case_sensitive_like = ON"
                                     : "PRAGMA case_sensitive_like = OFF");
    const QByteArray text = sqliteSql(sql);
    qint64 bytes = 0;
    qint64 rows = readAll(side.book.db(), text, bytes, form); // warm-up
    for (auto _ : state)
        rows = readAll(side.book.db(), text, bytes, form);
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
}

void BM_TodaySearch_Engine(benchmark::State &state)
{
    runEngineSearch(state, todaySql(), engineSide().db);
}
void BM_TodaySearch_EngineInMemory(benchmark::State &state)
{
    runEngineSearch(state, todaySql(), memorySide().db);
}
void BM_TodaySearch_Sqlite(benchmark::State &state)
{
    runSqliteSearch(state, todaySql(), true);
}
void BM_LookAhead21_Engine(benchmark::State &state)
{
    runEngineSearch(state, lookAheadSql(), engineSide().db);
}
void BM_LookAhead21_EngineInMemory(benchmark::State &state)
{
    runEngineSearch(state, lookAheadSql(), memorySide().db);
}
void BM_LookAhead21_Sqlite(benchmark::State &state)
{
    runSqliteSearch(state, lookAheadSql(), true);
}
void BM_MonthSearch_Engine(benchmark::State &state)
{
    runEngineSearch(state, monthSql(), engineSide().db);
}
void BM_MonthSearch_EngineInMemory(benchmark::State &state)
{
    runEngineSearch(state, monthSql(), memorySide().db);
}
void BM_MonthSearch_Sqlite(benchmark::State &state)
{
    runSqliteSearch(state, monthSql(), true);
}

// Typing "Sch" into the search field with "Nachname" chosen.
void runEngineFilter(benchmark::State &state, engine::Database &db)
{
    auto cursor = db.select(u"SELECT * FROM KXAdressen.db"_s);
    qint64 rows = 0;
    qint64 bytes = 0;
    const auto filter = [&] {
        cursor->setFilter(u"(Nachname = 'Sch*')"_s);
        cursor->setFiltered(true);
        rows = readAll(*cursor, bytes);
        cursor->setFiltered(false);
    };
    filter(); // warm-up
    for (auto _ : state)
        filter();
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
}

void BM_PrefixFilter_Engine(benchmark::State &state)
{
    runEngineFilter(state, engineSide().db);
}
void BM_PrefixFilter_EngineInMemory(benchmark::State &state)
{
    runEngineFilter(state, memorySide().db);
}

void BM_PrefixFilter_Sqlite(benchmark::State &state)
{
    runSqliteSearch(state, u"SELECT * FROM kxadressen WHERE nachname LIKE 'Sch%'"_s, false);
}
// The same, with the text columns turned into QString as the engine's results are.
void BM_PrefixFilter_SqliteQtValues(benchmark::State &state)
{
    runSqliteSearch(state, u"SELECT * FROM kxadressen WHERE nachname LIKE 'Sch%'"_s, false,
                    SqliteRows::QtValues);
}

void BM_IndexBuild_Engine(benchmark::State &state)
{
    EngineSide &side = engineSide();
    side.table->setIndexName(QString());
    side.db.execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s); // warm-up
    for (auto _ : state) {
        // Re-creating an unchanged index keeps its order; drop it so each round really builds.
        side.db.execute(u"DROP INDEX \"KXAdressen.db\".pIndex"_s);
        side.db.execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
    }
    state.counters["records"] = double(side.table->recordCount());
}

void BM_IndexBuild_StdSort(benchmark::State &state)
{
    EngineSide &side = engineSide();
    std::vector<QString> surnames;
    const int field = side.table->fieldIndex(u"Nachname"_s);
    for (bool more = side.table->first(); more; more = side.table->next())
        surnames.push_back(engine::ValueConversion::text(side.table->value(field)));
    for (auto _ : state) {
        std::vector<QString> keys = surnames;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.counters["records"] = double(surnames.size());
}

} // namespace

BENCHMARK(BM_TodaySearch_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodaySearch_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodaySearch_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_SqliteQtValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexBuild_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexBuild_StdSort)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
