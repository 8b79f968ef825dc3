/*
 * Keeps the imports as one JSON array, with paired helpers turning each entry into an object and
 * back. Nothing is cached: entries() reads the whole file at each call, while append() and
 * markUndone() load that list, change it in memory and pass all of it to write(). As they read
 * first, a file that cannot be parsed makes them throw before it would be overwritten.
 */
#include "exchange/ImportJournal.h"

#include "engine/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// A value as JSON: {"s": text}, {"d": "yyyy-MM-dd"}, {"i": n}, {"f": x}, {"b": flag}; null for a
// blank and for the kinds the address table does not use.
QJsonValue valueJson(const engine::Value &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return QJsonObject{{u"s"_s, *s}};
    if (const auto *d = std::get_if<QDate>(&v))
        return QJsonObject{{u"d"_s, d->toString(Qt::ISODate)}};
    // Stored as text because a JSON number read as a double is exact only up to 2^53; jsonValue()
    // turns the text back with toLongLong().
    if (const auto *i = std::get_if<qint64>(&v))
        return QJsonObject{{u"i"_s, QString::number(*i)}};
    if (const auto *f = std::get_if<double>(&v))
        return QJsonObject{{u"f"_s, *f}};
    if (const auto *b = std::get_if<bool>(&v))
        return QJsonObject{{u"b"_s, *b}};
    return QJsonValue::Null;
}

// The inverse of valueJson(): the key tells the kind. A JSON null gives an object without keys and
// so ends as the blank at the bottom.
engine::Value jsonValue(const QJsonValue &j)
{
    const QJsonObject o = j.toObject();
    if (o.contains(u"s"_s))
        return o.value(u"s"_s).toString();
    if (o.contains(u"d"_s))
        return QDate::fromString(o.value(u"d"_s).toString(), Qt::ISODate);
    if (o.contains(u"i"_s))
        return o.value(u"i"_s).toString().toLongLong();
    if (o.contains(u"f"_s))
        return o.value(u"f"_s).toDouble();
    if (o.contains(u"b"_s))
        return o.value(u"b"_s).toBool();
    return std::monostate{};
}

// The numbers as texts, a run of consecutive numbers as one "first-last" (an import inserts one
// run as a rule, so the record of 10 000 addresses stays one line).
QJsonArray numberRuns(const std::vector<engine::RecordId> &ids)
{
    QJsonArray runs;
    for (size_t i = 0; i < ids.size();) {
        size_t end = i + 1;
        // 5, 6, 7, 9 become "5-7" and "9". The order given is kept, so unsorted numbers only make
        // more runs.
        while (end < ids.size() && ids[end] == ids[end - 1] + 1)
            ++end;
        const QString first = QString::number(ids[i]);
        runs.append(end - i == 1 ? first : first + u'-' + QString::number(ids[end - 1]));
        i = end;
    }
    return runs;
}

// The numbers of numberRuns() again; plain numbers (as older files hold them) read as well.
// Error(Corrupt) naming path for a run that is none.
std::vector<engine::RecordId> runNumbers(const QJsonArray &runs, const QString &path)
{
    std::vector<engine::RecordId> ids;
    for (const QJsonValue &v : runs) {
        const QString text = v.toString();
        // The search starts at 1 so that a leading minus sign is not taken for the dash of a run.
        const qsizetype dash = text.indexOf(u'-', 1);
        const engine::RecordId first = QStringView(text).left(dash < 0 ? text.size() : dash).toLongLong();
        const engine::RecordId last = dash < 0 ? first : QStringView(text).sliced(dash + 1).toLongLong();
        // Refuses a reversed run such as "7-5", and a span so wide that the loop below would fill
        // memory from one damaged text.
        if (last < first || last - first > 100'000'000)
            throw engine::Error(engine::Error::Category::Corrupt,
                                path + u": bad record numbers \"%1\""_s.arg(text));
        for (engine::RecordId id = first; id <= last; ++id)
            ids.push_back(id);
    }
    return ids;
}

QJsonObject entryJson(const ImportEntry &e)
{
    const QJsonArray inserted = numberRuns(e.inserted);
    QJsonArray merged;
    // The former values are stored by position, without column names, so they fit only a table
    // with the same column order.
    for (const auto &[id, record] : e.mergedBefore) {
        QJsonArray values;
        for (const engine::Value &v : record)
            values.append(valueJson(v));
        merged.append(QJsonObject{{u"nr"_s, QString::number(id)}, {u"before"_s, values}});
    }
    // Qt::ISODate writes whole seconds: milliseconds of the time are lost on the way through the
    // file.
    return {{u"id"_s, e.id},         {u"time"_s, e.time.toString(Qt::ISODate)},
            {u"source"_s, e.source}, {u"inserted"_s, inserted},
            {u"merged"_s, merged},   {u"undone"_s, e.undone}};
}

// A missing key gives the default of its type, such as no numbers or not undone, rather than an
// error; only bad runs throw.
ImportEntry jsonEntry(const QJsonObject &o, const QString &path)
{
    ImportEntry e;
    e.id = o.value(u"id"_s).toInt();
    e.time = QDateTime::fromString(o.value(u"time"_s).toString(), Qt::ISODate);
    e.source = o.value(u"source"_s).toString();
    e.inserted = runNumbers(o.value(u"inserted"_s).toArray(), path);
    for (const QJsonValue &m : o.value(u"merged"_s).toArray()) {
        engine::Record record;
        for (const QJsonValue &v : m.toObject().value(u"before"_s).toArray())
            record.push_back(jsonValue(v));
        e.mergedBefore.emplace_back(m.toObject().value(u"nr"_s).toString().toLongLong(), std::move(record));
    }
    e.undone = o.value(u"undone"_s).toBool();
    return e;
}

} // namespace

ImportJournal::ImportJournal(QString folder) : m_folder(std::move(folder)) {}

QString ImportJournal::path() const
{
    return QDir(m_folder).filePath(u"KXAdressenImporte.json"_s);
}

std::vector<ImportEntry> ImportJournal::entries() const
{
    QFile file(path());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw engine::Error(engine::Error::Category::Io, path() + u": "_s + file.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // An empty file is refused here too; only a file that does not exist counts as no imports.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw engine::Error(engine::Error::Category::Corrupt, path() + u": not a list of imports"_s);
    std::vector<ImportEntry> list;
    for (const QJsonValue &v : doc.array())
        list.push_back(jsonEntry(v.toObject(), path()));
    return list;
}

int ImportJournal::append(ImportEntry entry)
{
    std::vector<ImportEntry> list = entries();
    int next = 1;
    // One above the highest id, not the count: ids 1, 2 and 5 give 6. The first import gets 1.
    for (const ImportEntry &e : list)
        next = qMax(next, e.id + 1);
    entry.id = next;
    list.push_back(std::move(entry));
    write(list);
    return next;
}

// Sets only the flag and keeps the entry, so its id stays taken; the records themselves are not
// touched here. An unknown id changes no entry.
void ImportJournal::markUndone(int id)
{
    std::vector<ImportEntry> list = entries();
    for (ImportEntry &e : list)
        if (e.id == id)
            e.undone = true;
    write(list);
}

void ImportJournal::write(const std::vector<ImportEntry> &list) const
{
    QJsonArray array;
    for (const ImportEntry &e : list)
        array.append(entryJson(e));
    QSaveFile file(path());
    // The order matters: commit() replaces the old file only after open and write succeeded. If
    // either fails, the former journal stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(array).toJson()) < 0 || !file.commit())
        throw engine::Error(engine::Error::Category::Io, path() + u": "_s + file.errorString());
}

} // namespace exchange
