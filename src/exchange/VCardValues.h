#pragma once

#include "exchange/VCardLines.h"

#include <QString>
#include <QVarLengthArray>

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

// The components of a structured value (N, ADR, ORG) between the ';' that no backslash escapes.
// A plain value is split on its bytes and each component decoded on its own; any other value is
// decoded whole first. Holds views into the bytes or text it was made from.
class StructuredValue {
public:
    // bytes: a plain value, which must outlive this.
    explicit StructuredValue(QByteArrayView bytes);
    explicit StructuredValue(QString text);
    StructuredValue(const StructuredValue &) = delete;
    StructuredValue &operator=(const StructuredValue &) = delete;

    // Component i with its list values (between unescaped ',') unescaped, trimmed and joined
    // with blanks; empty when the value has fewer components.
    [[nodiscard]] QString component(qsizetype i) const;

private:
    QString m_text;
    QVarLengthArray<QByteArrayView, 8> m_plainParts;
    QVarLengthArray<QStringView, 8> m_textParts;
};

// A value kept until its card ends, decoded only if it is needed then: the bytes of a plain value
// that stay valid (a view into the file), else the decoded text.
class DeferredValue {
public:
    DeferredValue() = default;
    DeferredValue(const VCardLine &line, const VCardParams &params, QByteArray &scratch);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QString firstComponent() const;

private:
    QByteArrayView m_plain;
    QString m_text;
    bool m_isPlain = false;
};

} // namespace exchange
