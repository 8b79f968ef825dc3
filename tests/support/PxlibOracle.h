#pragma once

#include "engine/Value.h"

#include <QString>

#include <stdexcept>
#include <vector>

// An independent reader and writer of Paradox tables built on pxlib (0.6.8), for tests and
// benchmarks only. It works around the library's known defects:
//  - the .mb file is never opened for reading (pxlib aborts on a memo file whose size is a
//    multiple of 4 KB); memo fields are reported as their in-record leader plus stored length;
//  - blank dates, times and integers are recognised from the raw bytes before pxlib decodes
//    them (pxlib reads 8 bytes for a 4-byte blank test on 64-bit);
//  - alpha texts are encoded to code page 1252 here and checked against the field width, and
//    memos longer than 2048 bytes are refused (pxlib writes a broken .mb for them).
// Supported field types: Alpha, Date, Short, Long, AutoInc, Number, Currency, Logical, Time,
// Timestamp, Memo, FmtMemo. Every failure throws PxlibError.
namespace testsupport {

class PxlibError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A memo field as pxlib sees it in the record without the .mb file.
struct PxlibMemo {
    QString leader;    // the leader bytes decoded from code page 1252 (the whole memo when it fits)
    qint64 length = 0; // stored length of the memo in bytes (0 = blank)
};

struct PxlibTable {
    std::vector<engine::FieldDef> fields; // Memo sizes are leader bytes, as in engine::FieldDef
    int keyFieldCount = 0;
    int fileVersion = 0;   // byte 0x39 of the header (0x0C = level 7)
    int codePage = 0;      // code page word of the header
    int autoIncrement = 0; // last assigned Autoinc value from the header
    // Values in pxlib's record order. Memo fields hold std::monostate here; see memos.
    std::vector<engine::Record> records;
    // memos[r][f] is valid for memo fields only.
    std::vector<std::vector<PxlibMemo>> memos;
};

enum class PrimaryIndex { Ignore, Attach };

// One entry of a .px: the first key of the block it points to, that block (a .db block on
// level 1, a .px block above), and the records below it.
struct PxlibIndexEntry {
    engine::Record key;
    int block = 0;
    int count = 0;
    int inBlock = 0; // the .px block holding this entry
};

struct PxlibIndex {
    int root = 0;
    int levels = 0;
    std::vector<PxlibIndexEntry> entries; // along the .px block chain
};

// Reads dbPath with pxlib. With PrimaryIndex::Attach the .px next to it is read and attached,
// so pxlib reaches the records through that index (and checks its record count); pxlib 0.6.8
// can do so only for a one-block .px or a two-level one rooted in block 1 (PxlibError otherwise).
[[nodiscard]] PxlibTable readWithPxlib(const QString &dbPath, PrimaryIndex index = PrimaryIndex::Ignore);

// Reads every entry of the .px at pxPath with pxlib, as records of that file, along its chain.
[[nodiscard]] PxlibIndex readIndexWithPxlib(const QString &pxPath);

// Writes a new table with pxlib: dbPath, plus .px when keyFieldCount > 0 (records must then be
// given in key order), plus .mb when a memo field exists. Autoinc values are taken from the
// records and the header counter is set to the largest of them. Existing files are replaced.
void writeWithPxlib(const QString &dbPath, const std::vector<engine::FieldDef> &fields, int keyFieldCount,
                    const std::vector<engine::Record> &records);

// Why pxlib cannot read the index entries of the .px at pxPath along its block chain (the
// header counts entries the chain does not reach, or the chain leaves the file); empty when
// it can. readWithPxlib(Attach) refuses such a file, as pxlib would crash on it.
[[nodiscard]] QString indexChainProblem(const QString &pxPath);

// Path with the extension of dbPath replaced by ext (".px", ".mb"), upper-cased when the
// extension of dbPath is ".DB".
[[nodiscard]] QString companionPath(const QString &dbPath, const QString &ext);

} // namespace testsupport
