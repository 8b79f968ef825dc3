/*
 * Keeps typed, named settings in memory and loads and saves them as a UTF-8 text file with one
 * entry per line: type letter, name and value, separated by tabs. Loading runs from reload()
 * through parse() and parseLine() to store(), which the setters use as well; save() writes what
 * serialize() builds. m_entries holds the entries in order, and m_index maps each case-folded name
 * to its position there, so the two must change together. A setter changes memory; the file
 * follows with save().
 */
#include "platform/SettingsKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace platform {

namespace {

constexpr char HeaderLine[] = "# Termello Rix settings 1\n";

// Tabs separate fields and line breaks separate entries, so neither may appear raw in a name or
// text. The backslash is doubled so that a real backslash followed by "t" does not read back as a
// tab.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped(). A backslash at the end or before any character other than a backslash, t, n or
// r gives nothing, and parseLine() then rejects the whole line.
std::optional<QString> unescaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<qint32> parseNumber(QStringView value)
{
    bool ok = false;
    // Parsed in 64 bits so that the range can be checked before narrowing: 2147483648 is read
    // correctly and then refused, not wrapped to a negative number.
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(number);
}

std::optional<QByteArray> parseHex(QStringView value)
{
    // QByteArray::fromHex() skips characters that are not hex digits, so damaged input has to be
    // caught here: "4g" gives nothing. An empty value passes and gives an empty array.
    if (value.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return QByteArray::fromHex(value.toLatin1());
}

QChar typeLetter(SettingsKey::Type type)
{
    switch (type) {
    case SettingsKey::Type::Text:
        return u'T';
    case SettingsKey::Type::Integer:
        return u'I';
    case SettingsKey::Type::Flag:
        return u'F';
    case SettingsKey::Type::Binary:
        return u'B';
    }
    return u'?';
}

} // namespace

SettingsKey::SettingsKey(QString filePath) : m_filePath(std::move(filePath))
{
    reload();
}

QString SettingsKey::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Velcora/Termello_Rix.conf");
}

void SettingsKey::clear()
{
    m_entries.clear();
    m_index.clear();
    m_skippedLines = 0;
}

// A missing file is a valid empty start and returns true. When false is returned, the entries are
// empty and m_readable is false.
bool SettingsKey::reload()
{
    clear();
    m_readable = true;
    QFile file(m_filePath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) {
        m_readable = false;
        return false;
    }
    // One byte above the limit is requested, so a file that grew after the size check is noticed
    // and not cut off silently.
    const QByteArray content = file.read(MaxFileSize + 1);
    if (content.size() > MaxFileSize || file.error() != QFileDevice::NoError) {
        m_readable = false;
        return false;
    }
    parse(content);
    // A file with nothing but comments or blank lines has no skipped lines and still counts as
    // readable.
    if (m_entries.isEmpty() && m_skippedLines > 0) { // another program's file
        clear();
        m_readable = false;
        return false;
    }
    return true;
}

void SettingsKey::parse(const QByteArray &content)
{
    for (QByteArray line : content.split('\n')) {
        // Accepts files with "\r\n" line ends; a "\r" within a value is escaped and not affected.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!parseLine(line))
            ++m_skippedLines;
    }
}

bool SettingsKey::parseLine(const QByteArray &line)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(line);
    if (decoder.hasError())
        return false;
    // Split before unescaping: a tab inside a name or text is still written as backslash and "t"
    // here, so it cannot add a field. An empty value still makes three fields, since split() keeps
    // empty parts.
    const QList<QStringView> fields = QStringView(decoded).split(u'\t');
    if (fields.size() != 3 || fields[0].size() != 1)
        return false;
    const std::optional<QString> name = unescaped(fields[1]);
    if (!name)
        return false;
    const QStringView value = fields[2];
    switch (fields[0][0].unicode()) {
    case u'T':
        if (const auto text = unescaped(value)) {
            store(*name, Type::Text, *text);
            return true;
        }
        return false;
    // Both types hold a number and differ in the stored type alone. A flag line with 5 keeps the
    // 5: flag() gives true and integer() gives 5.
    case u'I':
    case u'F':
        if (const auto number = parseNumber(value)) {
            store(*name, fields[0][0] == u'I' ? Type::Integer : Type::Flag, *number);
            return true;
        }
        return false;
    case u'B':
        if (const auto bytes = parseHex(value)) {
            store(*name, Type::Binary, *bytes);
            return true;
        }
        return false;
    default:
        return false;
    }
}

QByteArray SettingsKey::serialize() const
{
    QString out = QString::fromLatin1(HeaderLine);
    // Entries are written in list order, so an entry keeps its place in the file across load and
    // save. An integer Width of 80 becomes "I", tab, "Width", tab, "80".
    for (const Entry &entry : m_entries) {
        out += typeLetter(entry.type) + u'\t' + escaped(entry.name) + u'\t';
        if (const auto *text = std::get_if<QString>(&entry.data))
            out += escaped(*text);
        else if (const auto *number = std::get_if<qint32>(&entry.data))
            out += QString::number(*number);
        else
            out += QString::fromLatin1(std::get<QByteArray>(entry.data).toHex());
        out += u'\n';
    }
    return out.toUtf8();
}

bool SettingsKey::save() const
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the real one at commit(), so a failed
    // write leaves the old settings in place.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray content = serialize();
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The pointer goes into m_entries and may dangle once store() appends or clear() runs, so use it
// at once.
const SettingsKey::Entry *SettingsKey::find(const QString &name) const
{
    const auto it = m_index.constFind(name.toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}

// Names match without regard to case. A known name keeps its position and first spelling and takes
// the new type and data: after "Font" and then "FONT", one entry "Font" holds the second value.
// Duplicate lines in a file resolve the same way, the last one winning.
void SettingsKey::store(const QString &name, Type type, Data data)
{
    const QString key = name.toCaseFolded();
    const auto it = m_index.constFind(key);
    if (it == m_index.cend()) {
        // The size before the append is the position the new entry is about to get.
        m_index.insert(key, m_entries.size());
        m_entries.append(Entry{name, type, std::move(data)});
        return;
    }
    Entry &entry = m_entries[*it];
    entry.type = type;
    entry.data = std::move(data);
}

std::optional<QString> SettingsKey::text(const QString &name) const
{
    const Entry *entry = find(name);
    if (!entry || entry->type != Type::Text)
        return std::nullopt;
    return std::get<QString>(entry->data);
}

std::optional<qint32> SettingsKey::integer(const QString &name) const
{
    const Entry *entry = find(name);
    // Flags are let through too, because they are stored as qint32; flag() relies on this.
    if (!entry || (entry->type != Type::Integer && entry->type != Type::Flag))
        return std::nullopt;
    return std::get<qint32>(entry->data);
}

std::optional<bool> SettingsKey::flag(const QString &name) const
{
    const std::optional<qint32> number = integer(name);
    if (!number)
        return std::nullopt;
    // Built on integer(), so an entry of type Integer can be read as a flag too: 0 is false, 2 is
    // true.
    return *number != 0;
}

std::optional<QByteArray> SettingsKey::binary(const QString &name) const
{
    const Entry *entry = find(name);
    if (!entry || entry->type != Type::Binary)
        return std::nullopt;
    return std::get<QByteArray>(entry->data);
}

void SettingsKey::setText(const QString &name, const QString &value)
{
    store(name, Type::Text, value);
}

void SettingsKey::setInteger(const QString &name, qint32 value)
{
    store(name, Type::Integer, value);
}

void SettingsKey::setFlag(const QString &name, bool value)
{
    // Stored as qint32, the alternative that integer() takes out of the variant.
    store(name, Type::Flag, qint32(value ? 1 : 0));
}

void SettingsKey::setBinary(const QString &name, const QByteArray &value)
{
    store(name, Type::Binary, value);
}

std::optional<SettingsKey::Type> SettingsKey::typeOf(const QString &name) const
{
    const Entry *entry = find(name);
    if (!entry)
        return std::nullopt;
    return entry->type;
}

QStringList SettingsKey::names() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        out.append(entry.name);
    return out;
}

} // namespace platform
