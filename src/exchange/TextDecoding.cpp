/*
 * Turns raw bytes into text, trying the certain signs of an encoding first and falling back to a
 * single-byte character set last.
 */
#include "exchange/TextDecoding.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace exchange {

DecodedText decodeContactFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(bytes.mid(3)), TextEncoding::Utf8WithBom};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless);
        return {utf16.decode(bytes), TextEncoding::Utf16};
    }
    QString text = QString::fromUtf8(bytes);
    if (!text.contains(QChar::ReplacementCharacter))
        return {text, TextEncoding::Utf8}; // nothing was replaced: the bytes are valid UTF-8
    // A replacement character may also stand in the file itself as valid UTF-8 (EF BF BD), so only
    // the decoder's error state settles it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, TextEncoding::Utf8};
    // For example, "M\xFCller" is not valid UTF-8 and becomes "Müller" here.
    return {decodeCharset(bytes, u"windows-1252"_s), TextEncoding::Windows1252};
}

QString decodeCharset(const QByteArray &bytes, const QString &charset)
{
    if (charset.isEmpty())
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

} // namespace exchange
