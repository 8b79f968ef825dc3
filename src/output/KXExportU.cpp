#include "output/KXExportU.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "engine/CodePage.h"

#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace KXExportU {

namespace {

bool isSkipped(const QString &name)
{
    static const QStringList skipped{u"NR"_s, u"GBS"_s, u"GBSI"_s, u"ALTER"_s, u"VORNAMEN"_s, u"WOCHENTAG"_s};
    return skipped.contains(name.toUpper());
}

bool needsQuotes(QStringView text, QStringView separator)
{
    const QChar sep = separator.isEmpty() ? QChar(u'"') : separator.front();
    return std::any_of(text.begin(), text.end(),
                       [sep](QChar c) { return c == sep || c == u'"' || c == u'\r' || c == u'\n'; });
}

// Appends text to line as one item (see itemText); delimiter: the delimiter text.
void appendItem(QString &line, const QString &text, QStringView separator, QStringView delimiter)
{
    if (delimiter.isEmpty() && !needsQuotes(text, separator)) {
        line += text;
        return;
    }
    const QChar quote = delimiter.isEmpty() ? QChar(u'"') : delimiter.front();
    line += quote;
    if (text.contains(quote))
        line += QString(text).replace(quote, QString(2, quote));
    else
        line += text;
    line += quote;
}

QString joinItems(const TKXExport &exp, const std::array<QString, 13> &texts)
{
    const QString separator = SeparatorText(exp.Separator);
    const QString delimiter = DelimiterText(exp.Delimiter);
    qsizetype size = 0;
    for (const QString &text : texts)
        size += text.size() + 3;
    QString line;
    line.reserve(size);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += separator;
        appendItem(line, texts[i], separator, delimiter);
    }
    return line;
}

// The field of dataSet an export column is read from (the column "Geburtstag" from "GBS");
// nullptr for an unused column or a field the data set lacks.
const dataset::Field *sourceField(const TExportField &column, const dataset::DataSet &dataSet)
{
    if (column.Name.isEmpty())
        return nullptr;
    const bool birthday = column.Name.compare(u"Geburtstag"_s, Qt::CaseInsensitive) == 0;
    return dataSet.findField(birthday ? u"GBS"_s : column.Name);
}

// The text of a field value, as dataset::Field::asString() gives it.
QString valueText(const engine::Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    return dataset::defaultText(value);
}

// Takes values into exp.Fields[].Value and appends their line to exp.Lines.
void addValues(TKXExport &exp, const std::array<QString, 13> &values)
{
    for (std::size_t i = 0; i < exp.Fields.size(); ++i)
        exp.Fields[i].Value = values[i];
    exp.Lines << joinItems(exp, values);
}

// Encodes line in the code page into encoded (a character it lacks becomes "?").
void encodeLine(const engine::CodePage &codePage, const QString &line, QByteArray &encoded)
{
    if (codePage.encode(line, encoded))
        return;
    encoded.clear();
    for (const QChar c : line) {
        QByteArray one;
        encoded += codePage.encode(QStringView(&c, 1), one) ? one : QByteArray("?");
    }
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
    QString item;
    appendItem(item, text, SeparatorText(separator), DelimiterText(delimiter));
    return item;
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
        const dataset::Field *data = sourceField(exp.Fields[i], dataSet);
        values[i] = data ? data->asString() : QString();
    }
    addValues(exp, values);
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
    dataSet.checkBrowseMode();
    // The rows are read in place: the data set stays on its record and its controls are not
    // told about every row passing by.
    std::array<int, 13> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const dataset::Field *data = sourceField(exp.Fields[i], dataSet);
        columns[i] = data ? data->index() : -1;
    }
    const qint64 count = dataSet.recordCount();
    std::array<QString, 13> values;
    for (qint64 row = 0; row < count; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            values[i] = columns[i] < 0 ? QString() : valueText(dataSet.rowValue(row, columns[i]));
        addValues(exp, values);
    }
    return count;
}

QByteArray fileBytes(const QStringList &lines)
{
    const engine::CodePage codePage;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    QByteArray encoded;
    for (const QString &line : lines) {
        encodeLine(codePage, line, encoded);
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
