#pragma once

#include "exchange/VCardLines.h"

#include <QString>

namespace exchange {

// Whether a value's bytes can be turned into text here without a decoder: no QUOTED-PRINTABLE,
// no CHARSET, and only ASCII and well-formed UTF-8 for U+0080 to U+CFFF and U+E000 to U+EFFF
// (European letters, dashes, quotes, the euro sign), which every reading below gives alike.
[[nodiscard]] bool isPlainValue(const VCardLine &line, const VCardParams &params);
// The text of plain bytes (see isPlainValue).
[[nodiscard]] QString plainText(QByteArrayView bytes);

// The value of line as text: quoted-printable decoded (in scratch), in its CHARSET, else UTF-8
// when the bytes are valid UTF-8 and Windows-1252 when not.
[[nodiscard]] QString valueText(const VCardLine &line, const VCardParams &params, QByteArray &scratch);

// How unescapedText() gives the line breaks that \n stands for.
enum class LineBreaks { Lf, CrLf };

// The value of line as text with its escapes resolved, unescaped(valueText(...)); with CrLf, every
// line break as CR LF, withCrLf(unescaped(valueText(...))). Plain values in one pass.
[[nodiscard]] QString unescapedText(const VCardLine &line, const VCardParams &params, QByteArray &scratch,
                                    LineBreaks breaks);

// text with the escapes \, \; \: \\ \n \N resolved; other backslashes are kept.
[[nodiscard]] QString unescaped(QString text);
// text with every line break (CR LF, LF or CR) as CR LF.
[[nodiscard]] QString withCrLf(const QString &text);

} // namespace exchange
