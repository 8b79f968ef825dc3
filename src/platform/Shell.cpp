/*
 * Builds a mail link as encoded bytes and parses it strictly, so its escapes are not encoded a
 * second time.
 */
#include "platform/Shell.h"

namespace platform {

QUrl mailtoUrl(const QString &address, const QString &subject)
{
    if (address.isEmpty())
        return {};
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") + '?';
    if (!subject.isEmpty())
        encoded += "subject=" + QUrl::toPercentEncoding(subject);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

} // namespace platform
