/*
 * Prepares text for vCard and iCalendar output in two steps: values are escaped first, then the
 * whole line is encoded and folded. Folding does not escape anything.
 */
#include "exchange/ContentLines.h"

using namespace Qt::StringLiterals;

namespace exchange {

QString escapeContentText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one break, so the LF is skipped.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"\\n"_s;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray foldedContentLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    qsizetype width = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = uchar(utf8[i]);
        qsizetype length = 1; // octets of the character that starts here
        if (byte >= 0xF0)
            length = 4;
        else if (byte >= 0xE0)
            length = 3;
        else if (byte >= 0xC0)
            length = 2;
        // The blank that starts a continuation line counts towards its width. With 74 octets
        // written, a two-octet "ä" moves to the next line whole.
        if (width + length > 75) {
            out += "\r\n ";
            width = 1;
        }
        out += utf8.mid(i, length);
        width += length;
        i += length - 1;
    }
    return out + "\r\n";
}

} // namespace exchange
