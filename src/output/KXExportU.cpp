#include "output/KXExportU.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "engine/CodePage.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace KXExportU {

namespace {

bool isSkipped(const QString &name)
{
    static const QStringList skipped{u"NR"_s, u"GBS"_s, u"GBSI"_s, u"ALTER"_s, u"VORNAMEN"_s, u"WOCHENTAG"_s};
    return skipped.contains(name.toUpper());
}

// The quoting rule of an item, for text (QString, QStringView) and for Windows-1252 bytes
// (QByteArray, QByteArrayView) alike: Char is QChar or char.
template <typename Char> bool isSpecial(Char c, Char sep)
{
    return c == sep || c == Char(u'"') || c == Char(u'\r') || c == Char(u'\n');
}

template <typename View> bool needsQuotes(View text, View separator)
{
    using Char = std::remove_cvref_t<decltype(text.front())>;
    const Char sep = separator.isEmpty() ? Char(u'"') : separator.front();
    return std::any_of(text.begin(), text.end(), [sep](Char c) { return isSpecial(c, sep); });
}

// The character that encloses an item: the delimiter, else a double quote.
template <typename View> auto quoteOf(View delimiter)
{
    using Char = std::remove_cvref_t<decltype(delimiter.front())>;
    return delimiter.isEmpty() ? Char(u'"') : delimiter.front();
}

// Appends text to line unchanged, or enclosed in quote with every quote inside doubled.
template <typename Out, typename View, typename Char>
void appendItem(Out &line, View text, bool enclosed, Char quote)
{
    if (!enclosed) {
        line.append(text);
        return;
    }
    line.append(quote);
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(quote, from);
        if (at < 0) {
            line.append(text.sliced(from));
            break;
        }
        line.append(text.sliced(from, at + 1 - from));
        line.append(quote); // doubled
        from = at + 1;
    }
    line.append(quote);
}

// Appends text to line as one item (see itemText); delimiter: the delimiter text.
template <typename Out, typename View> void appendItem(Out &line, View text, View separator, View delimiter)
{
    appendItem(line, text, !delimiter.isEmpty() || needsQuotes(text, separator), quoteOf(delimiter));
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
        appendItem(line, QStringView(texts[i]), QStringView(separator), QStringView(delimiter));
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

// Encodes text in the code page into encoded (a character it lacks becomes "?").
void encodeText(const engine::CodePage &codePage, QStringView text, QByteArray &encoded)
{
    if (codePage.encode(text, encoded))
        return;
    encoded.clear();
    QByteArray one;
    for (const QChar c : text)
        encoded += codePage.encode(QStringView(&c, 1), one) ? one : QByteArray("?");
}

// Bytes appended to a QByteArray through a write position of our own: QByteArray::append checks
// and maybe detaches for every call, which costs more than copying an item of a few bytes.
class ByteSink {
public:
    // expected: about how many bytes will be appended.
    ByteSink(QByteArray &out, qsizetype expected) : m_out(out), m_size(out.size()) { reserve(expected); }
    ~ByteSink() { m_out.resize(m_size); }
    ByteSink(const ByteSink &) = delete;
    ByteSink &operator=(const ByteSink &) = delete;

    void reserve(qsizetype more)
    {
        if (m_size + more <= m_out.size())
            return;
        m_out.resize(std::max(m_out.size() * 2, m_size + more));
        m_data = m_out.data();
    }
    void append(char c) { m_data[m_size++] = c; }
    // Appends bytes through map.
    void appendMapped(QByteArrayView bytes, const std::array<char, 256> &map)
    {
        char *to = m_data + m_size;
        for (const char c : bytes)
            *to++ = map[uchar(c)];
        m_size += bytes.size();
    }
    [[nodiscard]] qsizetype size() const { return m_size; }
    // The bytes appended from position from on.
    [[nodiscard]] QByteArrayView since(qsizetype from) const { return {m_data + from, m_size - from}; }
    void truncate(qsizetype size) { m_size = size; }
    // Puts c in front of the bytes from position from on.
    void insert(qsizetype from, char c)
    {
        std::memmove(m_data + from + 1, m_data + from, std::size_t(m_size - from));
        m_data[from] = c;
        ++m_size;
    }
    void append(QByteArrayView bytes)
    {
        std::memcpy(m_data + m_size, bytes.data(), std::size_t(bytes.size()));
        m_size += bytes.size();
    }

private:
    QByteArray &m_out;
    qsizetype m_size;
    char *m_data = m_out.data();
};

// The lines of the records of a data set as file bytes: the items in Windows-1252, joined by the
// separator, each line ended by CR LF.
class RecordBytes {
public:
    RecordBytes(const TKXExport &exp, QByteArray &out, qint64 records)
        : m_separator(SeparatorText(exp.Separator).toLatin1()),
          m_delimiter(DelimiterText(exp.Delimiter).toLatin1()), m_quote(quoteOf(QByteArrayView(m_delimiter))),
          m_out(out, records * kBytesPerRecord)
    {
        // The bytes that make needsQuotes() true, looked up instead of compared one by one.
        const QByteArrayView separator(m_separator);
        for (int byte = 0; byte < 256; ++byte)
            m_special[std::size_t(byte)] = needsQuotes(QByteArrayView(std::array{char(byte)}), separator);
    }

    // Bytes of the table's code page turned into Windows-1252 bytes, through their characters.
    void setSourceCodePage(const engine::CodePage &source)
    {
        QByteArray one;
        m_sourceIsExport = true;
        for (int byte = 0; byte < 256; ++byte) {
            const char in = char(byte);
            const QString text = source.decode(QByteArrayView(&in, 1));
            const char out = m_export.encode(text, one) && one.size() == 1 ? one[0] : '?';
            m_fromSource[std::size_t(byte)] = out;
            m_sourceIsExport = m_sourceIsExport && out == in;
        }
    }

    // Appends one item given as bytes of the source code page.
    void addStored(std::size_t column, QByteArrayView bytes)
    {
        add(column, bytes, m_sourceIsExport ? nullptr : &m_fromSource);
    }

    // Appends one item given as text.
    void addText(std::size_t column, const QString &text)
    {
        encodeText(m_export, text, m_scratch);
        add(column, m_scratch, nullptr);
    }

    void endLine()
    {
        m_out.reserve(2);
        m_out.append(QByteArrayView("\r\n"));
    }

private:
    // Appends one item of bytes that map turns into Windows-1252 (nullptr: bytes as they are).
    // The bytes are copied once; the quotes that enclose them are put around them afterwards.
    void add(std::size_t column, QByteArrayView bytes, const std::array<char, 256> *map)
    {
        // At most: separator, two quotes and every byte doubled.
        m_out.reserve(m_separator.size() + 2 + 2 * bytes.size());
        if (column > 0)
            m_out.append(m_separator);
        const qsizetype start = m_out.size();
        map ? m_out.appendMapped(bytes, *map) : m_out.append(bytes);
        const QByteArrayView item = m_out.since(start);
        if (m_delimiter.isEmpty() &&
            std::none_of(item.begin(), item.end(), [this](char c) { return m_special[uchar(c)]; }))
            return;
        if (item.contains(m_quote)) { // rare: written again with the quotes doubled
            m_scratch = item.toByteArray();
            m_out.truncate(start);
            appendItem(m_out, QByteArrayView(m_scratch), true, m_quote);
            return;
        }
        m_out.insert(start, m_quote);
        m_out.append(m_quote);
    }

    static constexpr qsizetype kBytesPerRecord = 320; // a first guess, grown as needed

    const engine::CodePage m_export; // Windows-1252
    const QByteArray m_separator;
    const QByteArray m_delimiter;
    const char m_quote;
    std::array<bool, 256> m_special{};
    ByteSink m_out;
    std::array<char, 256> m_fromSource{}; // the source's code page to Windows-1252
    bool m_sourceIsExport = false;        // every byte the same in both
    QByteArray m_scratch;
};

// The data set's field of each export column (-1: none).
std::array<int, 13> sourceColumns(const TKXExport &exp, const dataset::DataSet &dataSet)
{
    std::array<int, 13> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const dataset::Field *data = sourceField(exp.Fields[i], dataSet);
        columns[i] = data ? data->index() : -1;
    }
    return columns;
}

// Appends the lines of all records of dataSet from the bytes its source stores, when every
// column is read from stored text; false (nothing appended) when that is not possible.
bool addStoredRecords(RecordBytes &lines, dataset::DataSet &dataSet, const std::array<int, 13> &columns,
                      qint64 &count)
{
    std::vector<int> fields;
    for (const int column : columns) {
        if (column < 0)
            continue;
        if (!dataSet.holdsStoredText(column))
            return false;
        fields.push_back(column);
    }
    count = 0;
    const engine::CodePage *source = nullptr;
    const auto visit = [&](std::size_t, const std::vector<QByteArrayView> &texts,
                           const engine::CodePage &codePage) {
        if (source != &codePage) {
            lines.setSourceCodePage(codePage);
            source = &codePage;
        }
        std::size_t k = 0;
        for (std::size_t i = 0; i < columns.size(); ++i)
            lines.addStored(i, columns[i] < 0 ? QByteArrayView() : texts[k++]);
        lines.endLine();
        ++count;
    };
    return dataSet.visitStoredText(fields, visit);
}

// Appends the lines of all records of dataSet to bytes; returns their number. The rows are read in
// place: the data set stays on its record and its controls are not told about every row passing
// by. Text columns are copied as stored where the source can.
qint64 addRecordLines(const TKXExport &exp, dataset::DataSet &dataSet, QByteArray &bytes)
{
    const std::array<int, 13> columns = sourceColumns(exp, dataSet);
    const qint64 count = dataSet.recordCount();
    RecordBytes lines(exp, bytes, count);
    qint64 stored = 0;
    if (addStoredRecords(lines, dataSet, columns, stored))
        return stored;
    for (qint64 row = 0; row < count; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            lines.addText(i, columns[i] < 0 ? QString() : valueText(dataSet.rowValue(row, columns[i])));
        lines.endLine();
    }
    return count;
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
    const QString separatorText = SeparatorText(separator);
    const QString delimiterText = DelimiterText(delimiter);
    appendItem(item, QStringView(text), QStringView(separatorText), QStringView(delimiterText));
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
        exp.Fields[i].Value = values[i];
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

ExportFile exportAllRecords(TKXExport &exp, dataset::DataSet &dataSet, const QStringList &names)
{
    exp.FieldNames = names.isEmpty() ? fieldNames(dataSet) : names;
    exp.Lines.clear();
    AddHeaderLine(exp);
    ExportFile file;
    file.bytes = fileBytes(exp.Lines);
    exp.Lines.clear();
    dataSet.checkBrowseMode();
    file.records = addRecordLines(exp, dataSet, file.bytes);
    return file;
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
        encodeText(codePage, line, encoded);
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
