/*
 * Picks the storage once, at construction, and both readers follow that flag.
 */
#include "exchange/DeferredValue.h"

#include "exchange/StructuredValue.h"
#include "exchange/VCardValues.h"

namespace exchange {

DeferredValue::DeferredValue(const VCardLine &line, const VCardParams &params, QByteArray &scratch)
    : m_isPlain(line.stable && isPlainValue(line, params))
{
    // The view owns nothing: the bytes behind line.value must outlive this object, as text()
    // decodes them at each call.
    if (m_isPlain)
        m_plain = line.value;
    else
        m_text = valueText(line, params, scratch);
}

QString DeferredValue::text() const
{
    return m_isPlain ? plainText(m_plain) : m_text;
}

QString DeferredValue::firstComponent() const
{
    if (m_isPlain)
        return StructuredValue(m_plain).component(0);
    return StructuredValue(m_text).component(0);
}

} // namespace exchange
