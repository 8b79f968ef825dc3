#pragma once

#include <QByteArray>
#include <QString>

namespace exchange {

// How the bytes of a contact file were read.
enum class TextEncoding { Utf8, Utf8WithBom, Utf16, Windows1252 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// The text of a contact file: a UTF-8 or UTF-16 byte-order mark decides; without one the bytes
// are UTF-8 when they are valid UTF-8, else Windows-1252 (what older spreadsheets write).
[[nodiscard]] DecodedText decodeContactFile(const QByteArray &bytes);

// bytes in the named character set (vCard CHARSET parameter); unknown names read as UTF-8.
[[nodiscard]] QString decodeCharset(const QByteArray &bytes, const QString &charset);

} // namespace exchange
