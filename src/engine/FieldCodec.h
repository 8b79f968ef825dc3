#pragma once

#include "engine/CodePage.h"
#include "engine/Value.h"

namespace engine {

// Field definitions and the byte encodings of fixed-size field values inside a record.
// FieldDef::size follows the engine's convention: Alpha/Bytes = bytes, Memo/Blob/FmtMemo/Ole/
// Graphic = leader bytes, Bcd = number of decimals; other types have a fixed size (0 or the
// fixed size is accepted on input, the fixed size is reported on output).
class FieldCodec {
public:
    [[nodiscard]] static bool isBlob(FieldType type);
    [[nodiscard]] static bool isKnownType(int code);
    // Bytes the field takes in a record.
    [[nodiscard]] static int recordBytes(const FieldDef &field);
    // The size byte stored in the table header, and the inverse (throws Error(Corrupt) when the
    // size byte is not legal for the type; `where` names the file).
    [[nodiscard]] static int headerSizeByte(const FieldDef &field);
    [[nodiscard]] static FieldDef fromHeader(int typeCode, int sizeByte, const QString &where);
    // Empty when the definition is legal for a new table, else the fault.
    [[nodiscard]] static QString checkDefinition(const FieldDef &field);

    // Decodes a non-blob field from its record bytes. All-zero bytes are blank; a Bytes value is
    // returned at the full field size (trailing zero bytes cannot be told from padding). Throws
    // Error(Corrupt) for bytes no valid table holds (date beyond 9999-12-31, time past midnight).
    [[nodiscard]] static Value decode(const FieldDef &field, const char *bytes, const CodePage &codePage);
    // Encodes a non-blob value into recordBytes(field) bytes at `out`. Blank values are zero bytes.
    // Throws Error(Constraint) naming the field when the value does not fit.
    static void encode(const FieldDef &field, const Value &value, char *out, const CodePage &codePage);

    // Integer rule: big-endian, top bit flipped. Used for keys and index entries too.
    [[nodiscard]] static qint64 decodeInt(const char *bytes, int size);
    static void encodeInt(char *out, int size, qint64 value);
};

} // namespace engine
