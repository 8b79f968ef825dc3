#pragma once

#include <QByteArray>
#include <QString>

namespace exchange {

// Text escaped for a vCard or iCalendar value: backslash, comma, semicolon and line breaks
// (CR LF, LF or CR become \n).
[[nodiscard]] QString escapeContentText(const QString &text);

// One content line in UTF-8, folded after at most 75 octets (never inside a character) with
// CR LF and a blank, and ended with CR LF (RFC 5545 3.1, RFC 6350 3.2).
[[nodiscard]] QByteArray foldedContentLine(const QString &line);

} // namespace exchange
