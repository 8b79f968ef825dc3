#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>
#include <vector>

namespace engine {

// Paradox field types, with their type codes in the table header.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FmtMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// One column of a table or of a query result.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0; // bytes in the record (Alpha: characters; Memo/Blob: leader bytes)
};

// A field value. std::monostate is a blank (NULL) value.
//  Alpha, Memo, FmtMemo          -> QString
//  Date                          -> QDate
//  Short, Long, AutoInc          -> qint64
//  Number, Currency, Bcd         -> double
//  Logical                       -> bool
//  Time                          -> QTime
//  Timestamp                     -> QDateTime
//  Blob, Ole, Graphic, Bytes     -> QByteArray
using Value = std::variant<std::monostate, QString, QDate, qint64, double, bool, QTime, QDateTime, QByteArray>;

using Record = std::vector<Value>;

[[nodiscard]] inline bool isBlank(const Value &v) { return std::holds_alternative<std::monostate>(v); }

} // namespace engine
