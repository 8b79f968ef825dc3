#pragma once

#include "engine/Value.h"

#include <QString>

#include <memory>

class QTemporaryDir;
struct sqlite3;
struct sqlite3_stmt;

// Generated address books for the table benchmarks, and their SQLite twins.
namespace bench {

// Folder holding KXAdressen with count generated addresses (seed 1). Generated once through
// engine::Table and kept between runs under $TERMELLO_BENCH_DATA (default: /dev/shm, else the
// system temp folder, + "/termello-bench"); regenerated when missing or not matching.
// Throws engine::Error.
[[nodiscard]] QString addressBookFolder(int count);

// A private, writable copy of addressBookFolder(count) in a new temporary folder of the system
// temp folder (a real disk, so that synced writes cost what they cost).
[[nodiscard]] std::unique_ptr<QTemporaryDir> copyOfAddressBook(int count);

// Bytes of KXAdressen.db + .px + .mb in folder.
[[nodiscard]] qint64 addressBookBytes(const QString &folder);

// Owns one SQLite connection on a database file holding the same count addresses in a table
// kxadressen (nr INTEGER PRIMARY KEY and the other 15 columns), opened with
// synchronous=FULL and journal_mode=DELETE. The file lives in its own temporary folder.
class SqliteAddressBook {
public:
    explicit SqliteAddressBook(int count);
    ~SqliteAddressBook();
    SqliteAddressBook(const SqliteAddressBook &) = delete;
    SqliteAddressBook &operator=(const SqliteAddressBook &) = delete;

    [[nodiscard]] sqlite3 *db() const { return m_db; }
    // Runs sql, throwing std::runtime_error with SQLite's message on failure.
    void exec(const char *sql) const;

private:
    void fill(int count) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    sqlite3 *m_db = nullptr;
};

// SQL that inserts one address into kxadressen, with 16 parameters in column order.
extern const char *const insertAddressSql;

// Binds the 16 values of an address record to parameters 1..16 of stmt (blank -> NULL,
// dates as ISO text, memos as text).
void bindAddress(sqlite3_stmt *stmt, const engine::Record &record);

// Resident set size of this process in bytes (VmRSS of /proc/self/status); 0 when unknown.
[[nodiscard]] qint64 residentBytes();

} // namespace bench
