#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace exchange {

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

} // namespace exchange
