#include "output/KXExportU.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "engine/CodePage.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace KXExportU {

namespace {

bool isSkipped(const QString &name)
{
    static const QStringList skipped{u"NR"_s, u"GBS"_s, u"GBSI"_s, u"ALTER"_s, u"VORNAMEN"_s, u"WOCHENTAG"_s};
    return skipped.contains(name.toUpper());
}

QString joinItems(const TKXExport &exp, const std::array<QString, 13> &texts)
{
    QString line;
    const QString separator = SeparatorText(exp.Separator);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += separator;
        line += itemText(texts[i], exp.Separator, exp.Delimiter);
    }
    return line;
}

bool needsQuotes(const QString &text, const QString &separator)
{
    return (!separator.isEmpty() && text.contains(separator)) || text.contains(u'"') ||
           text.contains(u'\r') || text.contains(u'\n');
}

QString quoted(QString text, const QString &quote)
{
    return quote + text.replace(quote, quote + quote) + quote;
}

} // namespace

QString SeparatorText(int code)
{
    switch (code) {
    case 0:
        return u";"_s;
    case 1:
        return u","_s;
    case 2:
        return u"\t"_s;
    default:
        return {};
    }
}

QString DelimiterText(int code)
{
    switch (code) {
    case 1:
        return u"'"_s;
    case 2:
        return u"\""_s;
    default:
        return {};
    }
}

QString itemText(const QString &text, int separator, int delimiter)
{
    const QString delimiterText = DelimiterText(delimiter);
    if (!delimiterText.isEmpty())
        return quoted(text, delimiterText);
    return needsQuotes(text, SeparatorText(separator)) ? quoted(text, u"\""_s) : text;
}

void AddHeaderLine(TKXExport &exp)
{
    std::size_t n = 0;
    for (const QString &name : std::as_const(exp.FieldNames)) {
        if (isSkipped(name) || n >= exp.Fields.size())
            continue;
        exp.Fields[n++].Name = name;
    }
    std::array<QString, 13> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = exp.Fields[i].Name;
    exp.Lines << joinItems(exp, names);
}

void AddRecordLine(TKXExport &exp, const dataset::DataSet &dataSet)
{
    std::array<QString, 13> values;
    for (std::size_t i = 0; i < exp.Fields.size(); ++i) {
        TExportField &field = exp.Fields[i];
        const QString source =
            field.Name.compare(u"Geburtstag"_s, Qt::CaseInsensitive) == 0 ? u"GBS"_s : field.Name;
        const dataset::Field *data = field.Name.isEmpty() ? nullptr : dataSet.findField(source);
        field.Value = data ? data->asString() : QString();
        values[i] = field.Value;
    }
    exp.Lines << joinItems(exp, values);
}

QStringList fieldNames(const dataset::DataSet &dataSet)
{
    QStringList names;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        names << dataSet.field(i).name();
    return names;
}

qint64 addAllRecords(TKXExport &exp, dataset::DataSet &dataSet, const QStringList &names)
{
    exp.FieldNames = names.isEmpty() ? fieldNames(dataSet) : names;
    AddHeaderLine(exp);
    const qint64 count = dataSet.recordCount();
    const dataset::Field *nrField = dataSet.findField(u"NR"_s);
    const engine::Value nr = nrField ? nrField->value() : engine::Value{};
    dataSet.first();
    for (qint64 i = 0; i < count; ++i) {
        AddRecordLine(exp, dataSet);
        dataSet.next();
    }
    if (nrField && !engine::isBlank(nr))
        dataSet.locate(u"NR"_s, nr);
    return count;
}

QByteArray fileBytes(const QStringList &lines)
{
    const engine::CodePage codePage;
    QByteArray bytes;
    for (const QString &line : lines) {
        QByteArray encoded;
        if (!codePage.encode(line, encoded)) {
            encoded.clear();
            for (const QChar c : line) {
                QByteArray one;
                encoded += codePage.encode(QStringView(&c, 1), one) ? one : QByteArray("?");
            }
        }
        bytes += encoded;
        bytes += "\r\n";
    }
    return bytes;
}

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace KXExportU
