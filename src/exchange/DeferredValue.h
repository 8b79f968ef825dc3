#pragma once

#include "exchange/VCardLines.h"

#include <QString>

namespace exchange {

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
