#pragma once

#include "engine/Value.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace engine {

class File;
class Transaction;

// Blob values (memos, binary, formatted memo, OLE, graphic) of a table.
//
// In the record a blob field is `leader` bytes (a copy of the blob's first bytes) and a 10-byte
// trailer: u32 .mb offset | slot index (low byte; 0xFF = single-blob block, 0..63 = slot), u32
// length, u16 modification number. Length 0 is blank; length <= leader means the blob is all in
// the leader and the .mb is not used.
//
// The .mb is made of 4096-byte chunks. Every block starts with a type byte and a u16 chunk count:
//   type 0  header (chunk 0): u16 modification counter at 03, fixed marker bytes
//   type 2  one blob: u32 length at 03, u16 mod number at 07, data from 09 (longer than 2048 bytes)
//   type 3  up to 64 small blobs in one chunk: 5-byte slots at 12 + 5 i {data offset / 16,
//           length in 16-byte units rounded up, u16 mod number, length mod 16 (16 for 0)},
//           data from 0x150; a slot with offset 0 is unused
//   type 4  free; adjacent free blocks may be merged into the first one's count
//
// Reads validate every pointer (offset in range and aligned, block type matching the index,
// stored length equal to the trailer's) and throw Error(Corrupt) naming the .mb file. Writing
// never changes a blob in place: a new copy is written and the old one released. Callers store
// before they release within one transaction, so freed space is reused only by later writes.
class MemoFile {
public:
    explicit MemoFile(QString path);

    // The header block of a new .mb.
    [[nodiscard]] static QByteArray newFileImage();
    // Throws Error(Corrupt) when `file` does not start with a .mb header block.
    static void checkHeader(File &file);

    // Reads a blob field (leader + trailer at `field`): the blob bytes (for Graphic without the
    // 8-byte prefix the .mb copy carries) as a view into the record, into memory `file` holds, or
    // into `scratch`; valid until the next write to `file` or to `scratch`. `file` may be null
    // when the table has no .mb.
    [[nodiscard]] QByteArrayView view(File *file, const char *field, int leader, FieldType type,
                                      QByteArray &scratch) const;
    // True when the field's blob lives in the .mb (not blank, not in the leader).
    [[nodiscard]] static bool usesMemoFile(const char *field, int leader);

    // Stores `data` for a blob field of `leader` bytes and fills leader and trailer at `out`.
    void store(Transaction &tx, QByteArrayView data, int leader, FieldType type, char *out);
    // Releases the .mb space of a field whose blob lives in the .mb.
    void release(Transaction &tx, const char *field, int leader);
    // Forgets what is known about free space (after another process changed the file or a
    // write failed).
    void forget();

private:
    struct Block {
        int type = 0;
        int chunks = 0;
        int freeSlots = 0;
        int largestGap = 0;
    };
    void scan(Transaction &tx);
    [[nodiscard]] qint64 takeSpace(Transaction &tx, int chunks);
    [[nodiscard]] quint16 nextModNumber(Transaction &tx);
    [[nodiscard]] quint32 storeLarge(Transaction &tx, QByteArrayView data, quint16 mod);
    [[nodiscard]] quint32 storeSmall(Transaction &tx, QByteArrayView data, quint16 mod);
    void mergeFree(std::map<qint64, Block>::iterator it);
    static void measure(const QByteArray &block, Block &info);
    [[noreturn]] void corrupt(const QString &what) const;

    QString m_path;
    bool m_scanned = false;
    std::map<qint64, Block> m_blocks; // by offset
    qint64 m_size = 0;
};

} // namespace engine
