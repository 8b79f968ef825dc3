#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Reads CSV as RFC 4180 readers do (LibreOffice, Excel import): records end at CR LF outside a
// quoted field; a field that starts with the quote character runs to the next lone quote, a
// doubled quote inside standing for one. Separator and quote are the reader's settings.
[[nodiscard]] inline QList<QStringList> readCsv(const QString &text, QChar separator, QChar quote)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == quote && i + 1 < text.size() && text[i + 1] == quote) {
                field += quote;
                ++i;
            } else if (c == quote) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == quote && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            fieldStarted = false;
            ++i;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !record.isEmpty())
        records << (record << field);
    return records;
}

} // namespace testsupport
