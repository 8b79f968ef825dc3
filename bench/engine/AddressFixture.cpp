/*
 * Supplies the benchmarks with the same generated addresses in two forms, as Paradox table files
 * and as an SQLite database. A folder of table files is generated once per record count and reused
 * while its table still opens with that count; copyOfAddressBook hands out a private, synced copy
 * of it for runs that write. SqliteAddressBook builds its database anew in its own temporary
 * directory, creating the table first and then filling it through bindAddress. Failures to prepare
 * data are thrown as exceptions, while the size and memory helpers return plain byte counts.
 */
#include "AddressFixture.h"

#include "engine/Table.h"
#include "tools/AddressBookGenerator.h"
#include "tools/AddressBookWriter.h"
#include "tools/KXAdressenLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

const QStringList tableFiles{u"KXAdressen.db"_s, u"KXAdressen.px"_s, u"KXAdressen.mb"_s};

// Generating inserts record by record, each synced: on a RAM disk that costs nothing.
QString cacheRoot()
{
    const QString configured = qEnvironmentVariable("TERMELLO_BENCH_DATA");
    if (!configured.isEmpty())
        return configured;
    // Reached only when the environment variable is unset or empty, so a configured folder takes
    // precedence over the RAM disk.
    const QFileInfo ramDisk(u"/dev/shm"_s);
    return (ramDisk.isDir() && ramDisk.isWritable() ? ramDisk.filePath() : QDir::tempPath()) +
           u"/termello-bench"_s;
}

// Compares the record count alone, so a folder whose records differ but whose count matches is
// still reused. A table the engine cannot open counts as not held and is generated again.
bool holdsAddresses(const QString &folder, int count)
{
    const QString path = tools::kxAdressenPath(folder);
    if (!engine::Table::exists(path))
        return false;
    try {
        return engine::Table::open(path)->recordCount() == count;
    } catch (const engine::Error &) {
        return false;
    }
}

void throwOnSqlite(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

// The sixteen placeholders follow the column order of CREATE TABLE, because bindAddress binds by
// position.
const char *const insertAddressSql = "INSERT INTO kxadressen VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// The returned folder is shared by later calls with the same count, so a caller that changes
// records should work on copyOfAddressBook instead.
QString addressBookFolder(int count)
{
    const QString folder = cacheRoot() + u"/seed1-"_s + QString::number(count);
    if (holdsAddresses(folder, count))
        return folder;
    // Clears a partial or mismatched book, so that generation starts in an empty folder.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    (void)tools::writeAddressBook(folder, count, 1);
    return folder;
}

std::unique_ptr<QTemporaryDir> copyOfAddressBook(int count)
{
    const QDir source(addressBookFolder(count));
    auto copy = std::make_unique<QTemporaryDir>();
    for (const QString &file : tableFiles) {
        if (!source.exists(file))
            continue;
        if (!QFile::copy(source.filePath(file), copy->filePath(file)))
            throw std::runtime_error("cannot copy " + file.toStdString());
        // On disk before the clock runs: else the first synced write of the benchmark pays for
        // writing back the whole copy.
        QFile written(copy->filePath(file));
        if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0)
            throw std::runtime_error("cannot sync " + file.toStdString());
    }
    return copy;
}

qint64 addressBookBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QString &file : tableFiles)
        bytes += QFileInfo(QDir(folder).filePath(file)).size();
    return bytes;
}

// SQLite numbers parameters from 1, so record field 0 goes to parameter 1. Values that are neither
// integer, text nor date are bound as NULL.
void bindAddress(sqlite3_stmt *stmt, const engine::Record &record)
{
    for (size_t i = 0; i < record.size(); ++i) {
        const int param = int(i) + 1;
        const engine::Value &v = record[i];
        if (const auto *n = std::get_if<qint64>(&v)) {
            sqlite3_bind_int64(stmt, param, *n);
        } else if (const auto *s = std::get_if<QString>(&v)) {
            const QByteArray utf8 = s->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the buffer is
            // gone before the statement is stepped.
            sqlite3_bind_text(stmt, param, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (const auto *d = std::get_if<QDate>(&v)) {
            const QByteArray iso = d->toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(stmt, param, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, param);
        }
    }
}

SqliteAddressBook::SqliteAddressBook(int count) : m_dir(std::make_unique<QTemporaryDir>())
{
    const QByteArray path = QFile::encodeName(m_dir->filePath(u"adressen.sqlite"_s));
    throwOnSqlite(m_db, sqlite3_open(path.constData(), &m_db), "sqlite3_open");
    exec("PRAGMA journal_mode=DELETE");
    // Set outside a transaction, where SQLite accepts the change; FULL makes each later commit
    // wait for the disk.
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE kxadressen (nr INTEGER PRIMARY KEY, nachname TEXT, vorname TEXT, vorname2 TEXT,"
         " land TEXT, plz TEXT, ort TEXT, strasse TEXT, ptel TEXT, email TEXT, geburtstag TEXT, gbs TEXT,"
         " gbsi INTEGER, mobil TEXT, pfax TEXT, bemerk TEXT)");
    fill(count);
}

SqliteAddressBook::~SqliteAddressBook()
{
    sqlite3_close(m_db);
}

void SqliteAddressBook::exec(const char *sql) const
{
    throwOnSqlite(m_db, sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), sql);
}

// One transaction around all inserts means a single synced commit instead of one per record.
void SqliteAddressBook::fill(int count) const
{
    exec("BEGIN");
    sqlite3_stmt *stmt = nullptr;
    throwOnSqlite(m_db, sqlite3_prepare_v2(m_db, insertAddressSql, -1, &stmt, nullptr), "prepare");
    tools::AddressBookGenerator generator(1);
    for (int i = 0; i < count; ++i) {
        bindAddress(stmt, generator.next());
        const int rc = sqlite3_step(stmt);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(stmt);
            throwOnSqlite(m_db, rc, "insert");
        }
    }
    sqlite3_finalize(stmt);
    exec("COMMIT");
}

qint64 residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel reports kB: "VmRSS: 2048 kB" is cut to "2048" and gives 2097152 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace bench
