// Fuzz target for the table file codec. The input carries the three files of one table:
//   u32 LE length of the .db bytes, u32 LE length of the .px bytes, the .db bytes, the .px bytes,
//   and the rest as the .mb bytes (a part of length 0 means the file is absent).
// It opens the table in memory, reads every record, runs the integrity check and tries a few
// writes. Every failure must be an engine::Error; crashes, hangs, sanitizer reports and huge
// allocations are findings.

#include "engine/ByteOrder.h"
#include "engine/Error.h"
#include "engine/MemoryFileSystem.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

const QString kDb = QStringLiteral("/fuzz/T.db");
const QString kPx = QStringLiteral("/fuzz/T.px");
const QString kMb = QStringLiteral("/fuzz/T.mb");

void place(engine::MemoryFileSystem &fs, const QString &path, QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        fs.setContents(path, bytes.toByteArray());
}

void exercise(engine::MemoryFileSystem &fs)
{
    using namespace engine;
    (void)checkTable(fs, kDb);
    auto table = Table::open(fs, kDb, OpenMode::Exclusive);
    const auto ids = table->recordIds();
    for (const RecordId id : ids) {
        try {
            (void)table->read(id);
        } catch (const Error &) {
        }
    }
    try {
        const RecordId id = table->insert(Record(table->fields().size()));
        (void)table->read(id);
        if (!ids.empty()) {
            table->update(ids.front(), Record(table->fields().size()));
            table->remove(ids.back());
        }
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 8)
        return 0;
    const auto *bytes = reinterpret_cast<const char *>(data);
    const QByteArrayView all(bytes, qsizetype(size));
    const qsizetype dbLength = qMin<qsizetype>(engine::bytes::le32(bytes), all.size() - 8);
    const qsizetype pxLength = qMin<qsizetype>(engine::bytes::le32(bytes + 4), all.size() - 8 - dbLength);
    engine::MemoryFileSystem fs;
    place(fs, kDb, all.sliced(8, dbLength));
    place(fs, kPx, all.sliced(8 + dbLength, pxLength));
    place(fs, kMb, all.sliced(8 + dbLength + pxLength));
    try {
        exercise(fs);
    } catch (const engine::Error &) {
    }
    return 0;
}
