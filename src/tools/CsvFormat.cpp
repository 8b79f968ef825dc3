/*
 * Turns table values into CSV text in two independent steps. dumpText picks the text form by the
 * type the variant holds, and csvLine quotes and joins finished texts without knowing their types.
 * Quoting therefore applies alike to field names and to values.
 */
#include "tools/CsvFormat.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace tools {

namespace {

QString timeText(const QTime &t)
{
    // Milliseconds appear only when they are not zero: 08:05:00 stays "08:05:00", a quarter second
    // later gives "08:05:00.250".
    return t.toString(t.msec() == 0 ? u"HH:mm:ss"_s : u"HH:mm:ss.zzz"_s);
}

struct DumpVisitor {
    QString operator()(std::monostate) const { return {}; }
    QString operator()(const QString &s) const { return s; }
    QString operator()(const QDate &d) const { return d.toString(u"dd.MM.yyyy"_s); }
    QString operator()(qint64 n) const { return QString::number(n); }
    // The shortest form that reads back as the same double, so 0.1 gives "0.1" and not a long row
    // of digits.
    QString operator()(double d) const { return QString::number(d, 'g', QLocale::FloatingPointShortest); }
    QString operator()(bool b) const { return b ? u"true"_s : u"false"_s; }
    QString operator()(const QTime &t) const { return timeText(t); }
    QString operator()(const QDateTime &t) const
    {
        return t.date().toString(u"dd.MM.yyyy"_s) + u' ' + timeText(t.time());
    }
    QString operator()(const QByteArray &b) const { return QString::fromLatin1(b.toHex()); }
};

} // namespace

QString dumpText(const engine::Value &value)
{
    return std::visit(DumpVisitor{}, value);
}

QString csvField(const QString &field)
{
    const bool needsQuotes =
        field.contains(u',') || field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer pair is added, so that pair stays single: a"b
    // becomes "a""b".
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        line += csvField(fields[i]);
    }
    return line + u'\n';
}

} // namespace tools
