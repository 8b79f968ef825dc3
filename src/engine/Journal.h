#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace engine {

class File;
class FileSystem;

// The rollback journal of one table: "<table>.db-journal" beside the .db (a name no copy mask
// for table files matches). Before a write changes any byte of the .db, .px or .mb, the original
// bytes of every range it will overwrite and the original file sizes are written to the journal
// and synced. Emptying the journal (its magic overwritten with zero bytes and synced) is the
// commit point. The file itself stays between writes and each journal is written over the last
// one in place, so a write needs no folder sync and no file-size change; a journal without the
// magic at its start is empty, not hot.
//
//                       write()                    (caller changes and syncs the files)
//   [empty journal] ----------------> [journal ready] ------------------------+
//        ^   ^                             |                                  |
//        |   | commit()                    | recover() after a failed write   | crash / kill
//        |   +-----------------------------+-------------------------+        v
//        |                                                           |  [hot journal]
//        +------------------ recover() on the next open/access ------+--------+
//
// - write(): from "empty" to "journal ready"; creates the file (and syncs the folder) the first
//   time. If it fails, the journal is emptied again when possible; a journal whose checksums do
//   not match counts as empty anyway (the files were not touched yet).
// - commit(): from "journal ready" back to "empty".
// - A crash or kill while the journal holds data leaves a hot journal. recover() (with the
//   table's write lock held) puts the original bytes back, cuts the files to their original
//   sizes, syncs them and empties the journal. Running it again after a crash inside it is
//   harmless.
// - A journal that is incomplete (checksums do not match) was never synced, so the files are
//   unchanged: recover() just empties it. A journal written for another file with the same name
//   (identity differs, e.g. the table was deleted and created anew) is emptied as stale.
//
// Layout (little-endian): magic "TRMXJRN1", u32 entry count, u64 payload size, u32 payload CRC-32,
// u32 identity size, 3 x i64 original sizes (.db, .px, .mb; -1 = not part), identity bytes,
// u32 CRC-32 of all header bytes before it; then the entries: u8 file (0 .db, 1 .px, 2 .mb),
// u64 offset, u32 length, original bytes.
class Journal {
public:
    enum Role { Db = 0, Px = 1, Mb = 2 };
    struct Entry {
        Role role;
        qint64 offset;
        QByteArray original;
    };
    using Files = std::array<File *, 3>; // .db, .px, .mb; null when absent
    using Sizes = std::array<qint64, 3>;

    Journal(FileSystem &fs, QString path);

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] static QString pathFor(const QString &dbPath);
    // True when the journal holds data: a write is in progress or was cut off.
    [[nodiscard]] bool hot() const;

    // Writes the journal durably. Throws Error(Io).
    void write(const QByteArray &identity, const Sizes &sizes, const std::vector<Entry> &entries);
    // Commits: empties the journal and syncs it. Throws Error(Io).
    void commit();
    // Rolls back a hot journal into `files` (opened for writing). Returns true when it restored
    // data, false when the journal was empty, incomplete or stale (then it is emptied).
    // Throws Error(Io) when the restore fails (the journal stays hot).
    bool recover(const Files &files, const QByteArray &identity);

    [[nodiscard]] static quint32 crc32(QByteArrayView data, quint32 crc = 0);

private:
    FileSystem &m_fs;
    QString m_path;
};

} // namespace engine
