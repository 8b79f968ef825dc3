#pragma once

#include "engine/CodePage.h"
#include "engine/Value.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace engine {

class File;

// The header of a .db file (table). Layout, as we read and write it (little-endian words):
//
//   Off  Size  Field                      Off  Size  Field
//   00   u16   record size                25   u32   encryption (0xFF00FF00 marker at level 4+)
//   02   u16   header size (block 1 offset) 29  u8    sort order (language driver) code
//   04   u8    file type: 0 keyed, 2 not  2D   u8    change count 1 (bumped on every write)
//   05   u8    block size in KiB          39   u8    version: 5..9 = 4, 0x0A/0x0B = 5, 0x0C = 7
//   06   u32   number of records          3A   u16   max blocks (= file blocks)
//   0A   u16   blocks in use (chain)      49   u32   last assigned auto-increment value
//   0C   u16   blocks in the file         4D   u16   first free block (0 = none)
//   0E   u16   first block of the chain   51   u16   end of the variable part
//   10   u16   last block of the chain    5C   u32   encryption word (level 4+)
//   21   u16   number of fields           60   u32   time of the last change (Unix seconds)
//   23   u16   number of key fields       6A   u16   code page word
//                                         70   u16   change count 4 (bumped on every write)
//
// From 0x78: field types and sizes (2 per field), table name pointer (4), field name pointers
// (4 per field), table name (79 bytes, 261 at level 7), field names (NUL-terminated), field
// numbers (u16 each), language driver name (NUL-terminated). See docs/paradox-format.md.
//
// A DbHeader owns a copy of the header bytes; setters change those bytes.
class DbHeader {
public:
    DbHeader() = default; // empty; only as a placeholder before read() or createNew()
    // Reads and validates the header of `file`. Throws Error(Corrupt) naming the file and the
    // fault, Error(Unsupported) for encrypted tables and Paradox 3.x tables.
    static DbHeader read(File &file);
    // Builds the header of a new, empty level-7 table in code page 1252. Preconditions: the
    // fields were checked (FieldCodec::checkDefinition, unique names, encodable in cp1252).
    static DbHeader createNew(const std::vector<FieldDef> &fields, int keyFieldCount, int blockSizeKb,
                              const QString &tableName);
    // The block size a new table with this record size gets (at least 8 records per block).
    [[nodiscard]] static int chooseBlockSizeKb(int recordSize);

    [[nodiscard]] const QByteArray &bytes() const { return m_raw; }
    [[nodiscard]] const std::vector<FieldDef> &fields() const { return m_fields; }
    [[nodiscard]] const CodePage &codePage() const { return *m_codePage; }
    [[nodiscard]] const QByteArray &languageDriver() const { return m_languageDriver; }
    [[nodiscard]] const std::vector<int> &fieldOffsets() const { return m_offsets; }

    [[nodiscard]] int recordSize() const;
    [[nodiscard]] int headerSize() const;
    [[nodiscard]] int blockSize() const;
    [[nodiscard]] int versionId() const;
    [[nodiscard]] int keyFieldCount() const;
    [[nodiscard]] bool keyed() const;
    [[nodiscard]] int sortOrderCode() const;
    [[nodiscard]] qint64 blockOffset(int block) const
    {
        return headerSize() + qint64(block - 1) * blockSize();
    }

    [[nodiscard]] quint32 numRecords() const;
    [[nodiscard]] int usedBlocks() const;
    [[nodiscard]] int fileBlocks() const;
    [[nodiscard]] int firstBlock() const;
    [[nodiscard]] int lastBlock() const;
    [[nodiscard]] quint32 autoIncrement() const;
    [[nodiscard]] int firstFreeBlock() const;
    [[nodiscard]] int changeCount1() const;

    void setNumRecords(quint32 n);
    void setBlocks(int used, int inFile, int first, int last, int firstFree);
    void setAutoIncrement(quint32 value);
    // Marks a change: bumps the change counts and stores the time. Other processes compare the
    // first kChangeWindow bytes to notice changes.
    void touch(quint32 unixTime);

    static constexpr int kChangeWindow = 0x78;

private:
    void parseVariablePart(const QString &fileName);

    QByteArray m_raw;
    std::vector<FieldDef> m_fields;
    std::vector<int> m_offsets;
    QByteArray m_languageDriver;
    std::shared_ptr<const CodePage> m_codePage;
};

} // namespace engine
