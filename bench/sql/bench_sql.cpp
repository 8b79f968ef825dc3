// The engine's searches, filter and sort index beside their peers, on generated address books
// (100 000 records; only 1 000 when TERMELLO_BENCH_SMOKE is set):
//  - the today, 21-day look-ahead and month searches vs SQLite running the same SQL on the same
//    data with an index on gbs and on gbsi (LIKE made case-sensitive, as ours, so SQLite can
//    use the gbs index for prefixes);
//  - the same searches as an expert writes them for SQLite ("Expert"): gbsi IN (...) for today
//    and the look-ahead, gbsi BETWEEN for the month, with the index on gbsi, the rows turned
//    into the values the program shows (texts as QString, dates as QDate, the name and place
//    columns put together in C++ with the engine's UPPER);
//  - the limit ("Limit"): a loop over records decoded beforehand into memory that picks the same
//    rows, orders them and builds the same result rows;
//  - a prefix filter vs SQLite's LIKE 'x%' with an index on nachname COLLATE NOCASE, and vs the
//    loop over decoded records;
//  - building pIndex on Nachname vs std::sort of the same surnames.
// Both sides read every column of every result row. SQLite gets a page cache that holds the
// whole database, so neither side reads the disk. The "EngineInMemory" runs put the same records
// in an in-memory table: they show the query layer's own cost without the table files.
// Before any timing, every side's rows are compared with the engine's (the program exits with
// an error when a side differs).

#include "engine/AddressFixture.h"

#include "calendar/ExtrWork.h"
#include "engine/Collation.h"
#include "engine/Database.h"
#include "engine/MemoryStorage.h"
#include "engine/Table.h"
#include "engine/TableCursor.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QDate>
#include <QDir>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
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

// The prefix filter as an expert asks SQLite (the NOCASE index serves LIKE with
// case_sensitive_like off).
const char *const kExpertFilterSql = "SELECT * FROM kxadressen WHERE nachname LIKE 'Sch%'";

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

// The timed rounds, in a function of their own so that a profiler can count them alone:
// valgrind --tool=callgrind --toggle-collect='*timedRounds*' (instructions / iterations).
template <typename Round> [[gnu::noinline]] void timedRounds(benchmark::State &state, Round &&round)
{
    for (auto _ : state)
        round();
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
    timedRounds(state, search);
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
    timedRounds(state, [&] { rows = readAll(side.book.db(), text, bytes, form); });
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
}

// ---- The expert SQLite forms and the limit of a loop over decoded records ------------------

using tools::KXColumn;

// The days of the year (gbsi) a search asks for.
std::vector<int> todayDays()
{
    return {ExtrWork::DayIndex(kToday.toString(u"dd.MM.yyyy"_s))};
}

std::vector<int> lookAheadDays()
{
    std::vector<int> days;
    for (int i = 1; i <= 21; ++i)
        days.push_back(ExtrWork::DayIndex(kToday.addDays(i).toString(u"dd.MM.yyyy"_s)));
    return days;
}

const QByteArray kExpertSelect = "SELECT geburtstag, gbs, gbsi, nr, plz, ort, strasse, nachname, vorname, "
                                 "vorname2, ptel, mobil, pfax, email FROM kxadressen ";

QByteArray expertInSql(const std::vector<int> &days)
{
    QByteArray list;
    for (const int day : days)
        list += (list.isEmpty() ? "" : ", ") + QByteArray::number(day);
    return kExpertSelect + "WHERE gbsi IN (" + list + ") ORDER BY gbsi, geburtstag";
}

QByteArray expertMonthSql()
{
    return kExpertSelect + "WHERE gbsi BETWEEN " + QByteArray::number(ExtrWork::DayIndex(u"01.12.2000"_s)) +
           " AND " + QByteArray::number(ExtrWork::DayIndex(u"31.12.2000"_s)) + " ORDER BY gbsi, geburtstag";
}

engine::Value sqliteText(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

engine::Value sqliteInt(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    return qint64(sqlite3_column_int64(stmt, column));
}

engine::Value sqliteDate(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    return QDate::fromString(
        QLatin1StringView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column))), Qt::ISODate);
}

// The result columns the program computes: name and place.
QString nameColumn(const engine::Value &nachname, const engine::Value &vorname, const engine::Value &vorname2)
{
    using engine::ValueConversion::text;
    return engine::Collation::upper(text(nachname)) + u",  "_s + text(vorname) + u' ' + text(vorname2);
}

QString placeColumn(const engine::Value &plz, const engine::Value &ort)
{
    using engine::ValueConversion::text;
    return text(plz) + u",   "_s + text(ort);
}

// One row of the expert search in the program's result columns.
engine::Record expertSearchRow(sqlite3_stmt *stmt)
{
    engine::Record r(16);
    r[0] = sqliteDate(stmt, 0);
    r[2] = sqliteInt(stmt, 2);
    r[3] = sqliteInt(stmt, 3);
    for (const int c : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        r[size_t(c)] = sqliteText(stmt, c);
    r[13] = nameColumn(r[7], r[8], r[9]);
    r[14] = placeColumn(r[4], r[5]);
    r[15] = sqliteText(stmt, 13);
    return r;
}

// One record of "SELECT *" in the engine's values.
engine::Record expertTableRow(sqlite3_stmt *stmt)
{
    engine::Record r(tools::KXColumnCount);
    for (int c = 0; c < tools::KXColumnCount; ++c) {
        if (c == tools::ColNr || c == tools::ColGBSi)
            r[size_t(c)] = sqliteInt(stmt, c);
        else if (c == tools::ColGeburtstag)
            r[size_t(c)] = sqliteDate(stmt, c);
        else
            r[size_t(c)] = sqliteText(stmt, c);
    }
    return r;
}

using RowBuilder = engine::Record (*)(sqlite3_stmt *);

std::vector<engine::Record> sqliteRows(sqlite3 *db, const QByteArray &sql, RowBuilder build)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::vector<engine::Record> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(build(stmt));
    sqlite3_finalize(stmt);
    return rows;
}

// Reads every value of rows as readAll() reads a cursor.
qint64 readRows(const std::vector<engine::Record> &rows, qint64 &bytes)
{
    for (const engine::Record &row : rows) {
        for (const engine::Value &v : row) {
            if (const auto *s = std::get_if<QString>(&v))
                bytes += s->size();
        }
    }
    return qint64(rows.size());
}

void runSqliteRows(benchmark::State &state, const QByteArray &sql, RowBuilder build)
{
    SqliteSide &side = sqliteSide();
    side.book.exec("PRAGMA case_sensitive_like = OFF");
    qint64 bytes = 0;
    qint64 rows = readRows(sqliteRows(side.book.db(), sql, build), bytes); // warm-up
    timedRounds(state, [&] { rows = readRows(sqliteRows(side.book.db(), sql, build), bytes); });
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
}

// The day-and-month patterns of LIKE "dd.mm.%" and "__.mm.%", for texts held in memory.
// The loop asks the day of the year (gbsi, a number held in the record) first, as the expert
// SQLite forms do, and looks at the text only for those records.
class DayMonthSet {
public:
    void addDay(QDate day)
    {
        m_days[size_t(day.month())][size_t(day.day())] = true;
        m_dayIndexes[size_t(ExtrWork::DayIndex(day.toString(u"dd.MM.yyyy"_s)))] = true;
    }
    void addMonth(int month)
    {
        m_anyDay[size_t(month)] = true;
        for (QDate day(2000, month, 1); day.month() == month; day = day.addDays(1))
            m_dayIndexes[size_t(day.dayOfYear() - 1)] = true;
    }
    [[nodiscard]] bool hasDayIndex(qint64 gbsi) const
    {
        return gbsi >= 0 && gbsi < 366 && m_dayIndexes[size_t(gbsi)];
    }
    [[nodiscard]] bool matches(QStringView gbs) const
    {
        if (gbs.size() < 6 || gbs[2] != u'.' || gbs[5] != u'.')
            return false;
        const int month = twoDigits(gbs.mid(3, 2));
        if (month < 1 || month > 12)
            return false;
        if (m_anyDay[size_t(month)])
            return true;
        const int day = twoDigits(gbs.left(2));
        return day >= 1 && day <= 31 && m_days[size_t(month)][size_t(day)];
    }

private:
    static int twoDigits(QStringView s)
    {
        if (!s[0].isDigit() || !s[1].isDigit() || s[0].unicode() > u'9' || s[1].unicode() > u'9')
            return -1;
        return (s[0].unicode() - u'0') * 10 + (s[1].unicode() - u'0');
    }
    std::array<std::array<bool, 32>, 13> m_days{};
    std::array<bool, 13> m_anyDay{};
    std::array<bool, 366> m_dayIndexes{};
};

DayMonthSet todaySet()
{
    DayMonthSet set;
    set.addDay(kToday);
    return set;
}

DayMonthSet lookAheadSet()
{
    DayMonthSet set;
    for (int i = 1; i <= 21; ++i)
        set.addDay(kToday.addDays(i));
    return set;
}

DayMonthSet monthSet()
{
    DayMonthSet set;
    set.addMonth(12);
    return set;
}

// Every record of the table, decoded by the engine beforehand (table order).
const std::vector<engine::Record> &decodedRecords()
{
    static const std::vector<engine::Record> records = [] {
        std::vector<engine::Record> all;
        engine::TableCursor &table = *engineSide().table;
        for (bool more = table.first(); more; more = table.next())
            all.push_back(table.record());
        return all;
    }();
    return records;
}

bool earlierBirthday(const engine::Record *a, const engine::Record *b)
{
    const qint64 ia = std::get<qint64>((*a)[tools::ColGBSi]);
    const qint64 ib = std::get<qint64>((*b)[tools::ColGBSi]);
    if (ia != ib)
        return ia < ib;
    const auto *da = std::get_if<QDate>(&(*a)[tools::ColGeburtstag]);
    const auto *db = std::get_if<QDate>(&(*b)[tools::ColGeburtstag]);
    if (!da || !db)
        return !da && db; // blanks first
    return *da < *db;
}

// The search as a plain loop: pick, order, build the result rows.
std::vector<engine::Record> limitSearch(const std::vector<engine::Record> &records, const DayMonthSet &days)
{
    std::vector<const engine::Record *> hits;
    for (const engine::Record &r : records) {
        const auto *gbsi = std::get_if<qint64>(&r[tools::ColGBSi]);
        if (!gbsi || !days.hasDayIndex(*gbsi))
            continue;
        const auto *gbs = std::get_if<QString>(&r[tools::ColGBS]);
        if (gbs && days.matches(*gbs))
            hits.push_back(&r);
    }
    std::sort(hits.begin(), hits.end(), earlierBirthday);
    std::vector<engine::Record> rows;
    rows.reserve(hits.size());
    for (const engine::Record *hit : hits) {
        const engine::Record &r = *hit;
        using namespace tools;
        rows.push_back({r[ColGeburtstag], r[ColGBS], r[ColGBSi], r[ColNr], r[ColPLZ], r[ColOrt],
                        r[ColStrasse], r[ColNachname], r[ColVorname], r[ColVorname2], r[ColPTel], r[ColMobil],
                        r[ColPFax], nameColumn(r[ColNachname], r[ColVorname], r[ColVorname2]),
                        placeColumn(r[ColPLZ], r[ColOrt]), r[ColEmail]});
    }
    return rows;
}

std::vector<engine::Record> limitFilter(const std::vector<engine::Record> &records)
{
    std::vector<engine::Record> rows;
    for (const engine::Record &r : records) {
        const auto *name = std::get_if<QString>(&r[tools::ColNachname]);
        if (name && QStringView(*name).startsWith(u"Sch", Qt::CaseInsensitive))
            rows.push_back(r);
    }
    return rows;
}

void runLimit(benchmark::State &state, const std::function<std::vector<engine::Record>()> &search)
{
    qint64 bytes = 0;
    qint64 rows = readRows(search(), bytes); // warm-up
    timedRounds(state, [&] { rows = readRows(search(), bytes); });
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = double(rows);
    state.SetLabel("limit");
}

std::vector<engine::Record> cursorRows(engine::Cursor &cursor)
{
    std::vector<engine::Record> rows;
    for (bool more = cursor.first(); more; more = cursor.next())
        rows.push_back(cursor.record());
    return rows;
}

std::vector<engine::Record> engineRows(engine::Database &db, const QString &sql)
{
    auto cursor = db.select(sql);
    return cursorRows(*cursor);
}

std::vector<engine::Record> engineFilterRows(engine::Database &db)
{
    auto cursor = db.select(u"SELECT * FROM KXAdressen.db"_s);
    cursor->setFilter(u"(Nachname = 'Sch*')"_s, true);
    return cursorRows(*cursor);
}

// The rows as sorted texts: the same rows in any order of equal sort keys compare equal.
QStringList canonical(const std::vector<engine::Record> &rows)
{
    QStringList texts;
    for (const engine::Record &row : rows) {
        QStringList values;
        for (const engine::Value &v : row)
            values << engine::ValueConversion::text(v);
        texts << values.join(u'|');
    }
    texts.sort();
    return texts;
}

bool sameRows(const char *what, const std::vector<engine::Record> &expected,
              const std::vector<engine::Record> &actual)
{
    const QStringList a = canonical(expected);
    const QStringList b = canonical(actual);
    if (a == b)
        return true;
    std::fprintf(stderr, "%s: %lld rows differ from the engine's %lld\n", what, qlonglong(b.size()),
                 qlonglong(a.size()));
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            std::fprintf(stderr, "  engine: %s\n  other:  %s\n", qPrintable(a[i]), qPrintable(b[i]));
            break;
        }
    }
    return false;
}

// The Part's LIKE statements on SQLite compute the name with SQLite's ASCII-only upper(): their
// rows are compared by Nr only.
std::vector<engine::Record> numbersOf(const std::vector<engine::Record> &rows, int column)
{
    std::vector<engine::Record> numbers;
    for (const engine::Record &row : rows)
        numbers.push_back({row[size_t(column)]});
    return numbers;
}

engine::Record likeNumberRow(sqlite3_stmt *stmt)
{
    return {sqliteInt(stmt, 3)};
}

// Every peer must answer with the engine's rows; the prefix filter's index must be used.
bool checkSameRows()
{
    struct Search {
        const char *name;
        QString sql;
        QByteArray expert;
        DayMonthSet days;
    };
    const std::vector<Search> searches{
        {"today", todaySql(), expertInSql(todayDays()), todaySet()},
        {"look-ahead", lookAheadSql(), expertInSql(lookAheadDays()), lookAheadSet()},
        {"month", monthSql(), expertMonthSql(), monthSet()}};
    SqliteSide &sqlite = sqliteSide();
    bool same = true;
    for (const Search &s : searches) {
        const std::vector<engine::Record> rows = engineRows(engineSide().db, s.sql);
        same = sameRows(s.name, rows, engineRows(memorySide().db, s.sql)) && same;
        same = sameRows(s.name, rows, sqliteRows(sqlite.book.db(), s.expert, expertSearchRow)) && same;
        same = sameRows(s.name, rows, limitSearch(decodedRecords(), s.days)) && same;
        sqlite.book.exec("PRAGMA case_sensitive_like = ON");
        same = sameRows(s.name, numbersOf(rows, 3),
                        sqliteRows(sqlite.book.db(), sqliteSql(s.sql), likeNumberRow)) &&
               same;
        if (rows.empty() && recordCount() >= 100000) {
            std::fprintf(stderr, "%s: no rows\n", s.name);
            same = false;
        }
    }
    sqlite.book.exec("PRAGMA case_sensitive_like = OFF");
    const std::vector<engine::Record> filtered = engineFilterRows(engineSide().db);
    same = sameRows("filter", filtered, engineFilterRows(memorySide().db)) && same;
    same =
        sameRows("filter", filtered, sqliteRows(sqlite.book.db(), kExpertFilterSql, expertTableRow)) && same;
    same = sameRows("filter", filtered, limitFilter(decodedRecords())) && same;
    const std::vector<engine::Record> plan =
        sqliteRows(sqlite.book.db(), QByteArray("EXPLAIN QUERY PLAN ") + kExpertFilterSql,
                   [](sqlite3_stmt *stmt) { return engine::Record{sqliteText(stmt, 3)}; });
    if (plan.empty() || !engine::ValueConversion::text(plan.front().front()).contains(u"nachname_index"_s)) {
        std::fprintf(stderr, "filter: SQLite does not use the NOCASE index on nachname\n");
        same = false;
    }
    return same;
}

void BM_TodaySearch_SqliteExpert(benchmark::State &state)
{
    runSqliteRows(state, expertInSql(todayDays()), expertSearchRow);
}
void BM_TodaySearch_Limit(benchmark::State &state)
{
    runLimit(state, [set = todaySet()] { return limitSearch(decodedRecords(), set); });
}
void BM_LookAhead21_SqliteExpert(benchmark::State &state)
{
    runSqliteRows(state, expertInSql(lookAheadDays()), expertSearchRow);
}
void BM_LookAhead21_Limit(benchmark::State &state)
{
    runLimit(state, [set = lookAheadSet()] { return limitSearch(decodedRecords(), set); });
}
void BM_MonthSearch_SqliteExpert(benchmark::State &state)
{
    runSqliteRows(state, expertMonthSql(), expertSearchRow);
}
void BM_MonthSearch_Limit(benchmark::State &state)
{
    runLimit(state, [set = monthSet()] { return limitSearch(decodedRecords(), set); });
}
void BM_PrefixFilter_SqliteExpert(benchmark::State &state)
{
    runSqliteRows(state, kExpertFilterSql, expertTableRow);
}
void BM_PrefixFilter_Limit(benchmark::State &state)
{
    runLimit(state, [] { return limitFilter(decodedRecords()); });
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
    timedRounds(state, filter);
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
BENCHMARK(BM_TodaySearch_SqliteExpert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodaySearch_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_SqliteExpert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAhead21_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_SqliteExpert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSearch_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_EngineInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_SqliteQtValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_SqliteExpert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixFilter_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexBuild_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexBuild_StdSort)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // TERMELLO_BENCH_SKIP_CHECK: for profiling one benchmark without building every side.
    if (!qEnvironmentVariableIsSet("TERMELLO_BENCH_SKIP_CHECK") && !checkSameRows()) {
        std::fprintf(stderr, "The sides do not return the same rows; nothing is timed.\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
