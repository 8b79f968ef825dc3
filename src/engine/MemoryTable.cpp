/*
 * Implements a table whose contents live in a shared Data, while each MemoryTable holds its own
 * mode and the change count it last saw. The constructor and destructor keep the number of
 * openings and the exclusive flag. Inserts and updates pass through checked() before anything is
 * stored, and each successful write raises the shared change count, which refresh() compares with
 * the object's own. These counters are plain integers without a mutex, so objects that share a
 * Data must not be used from several threads at once.
 */
#include "engine/MemoryTable.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace engine {

namespace {

bool fitsType(const Value &value, FieldType type)
{
    // A blank fits every type, key fields included; only values that are present are tested for
    // their variant alternative.
    if (isBlank(value))
        return true;
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return std::holds_alternative<QString>(value);
    case FieldType::Date:
        return std::holds_alternative<QDate>(value);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return std::holds_alternative<qint64>(value);
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return std::holds_alternative<double>(value);
    case FieldType::Logical:
        return std::holds_alternative<bool>(value);
    case FieldType::Time:
        return std::holds_alternative<QTime>(value);
    case FieldType::Timestamp:
        return std::holds_alternative<QDateTime>(value);
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes:
        return std::holds_alternative<QByteArray>(value);
    }
    // Reached for a type value without a case above, for which no value but a blank is accepted.
    return false;
}

} // namespace

MemoryTable::MemoryTable(QString path, std::shared_ptr<Data> data, OpenMode mode)
    : m_path(std::move(path)), m_data(std::move(data)), m_mode(mode), m_seenChange(m_data->changeCount)
{
    // An exclusive opening shuts out all others, and needs the table unopened itself. The test
    // precedes the increment because a throwing constructor runs no destructor, so the count would
    // otherwise stay too high.
    if (m_data->exclusive || (mode == OpenMode::Exclusive && m_data->openCount > 0))
        throw Error(Error::Category::Locked, m_path + u": the table is in use"_s);
    ++m_data->openCount;
    m_data->exclusive = mode == OpenMode::Exclusive;
}

MemoryTable::~MemoryTable()
{
    --m_data->openCount;
    if (m_mode == OpenMode::Exclusive)
        m_data->exclusive = false;
}

void MemoryTable::checkFieldList(const std::vector<FieldDef> &fields)
{
    if (fields.empty())
        throw Error(Error::Category::Constraint, u"a table needs at least one field"_s);
    QSet<QString> names;
    for (const FieldDef &field : fields) {
        // Names are compared case-folded, so "Name" and "NAME" count as duplicates.
        const QString key = field.name.toCaseFolded();
        if (field.name.isEmpty() || names.contains(key))
            throw Error(Error::Category::Constraint,
                        u"duplicate or empty field name \"%1\""_s.arg(field.name));
        if (field.type == FieldType::Alpha && (field.size < 1 || field.size > 255))
            throw Error(Error::Category::Constraint, u"bad size of field \"%1\""_s.arg(field.name));
        names.insert(key);
    }
}

bool MemoryTable::refresh()
{
    // The object's own writes advance both counts, so by themselves they do not show up here as a
    // change. A second call straight after returns false.
    const bool changed = m_seenChange != m_data->changeCount;
    m_seenChange = m_data->changeCount;
    return changed;
}

std::vector<RecordId> MemoryTable::recordIds()
{
    return m_data->order;
}

Record &MemoryTable::existing(RecordId id)
{
    const auto it = m_data->records.find(id);
    if (it == m_data->records.end())
        throw Error(Error::Category::NotFound, m_path + u": record %1 does not exist"_s.arg(id));
    return it->second;
}

Value MemoryTable::value(RecordId id, int fieldIndex)
{
    const Record &record = existing(id);
    if (fieldIndex < 0 || fieldIndex >= int(m_data->fields.size()))
        throw Error(Error::Category::NotFound, m_path + u": no field %1"_s.arg(fieldIndex));
    // A record shorter than the field list reads as blank at its end, in agreement with the resize
    // in read().
    return fieldIndex < int(record.size()) ? record[size_t(fieldIndex)] : Value();
}

Record MemoryTable::read(RecordId id)
{
    Record record = existing(id);
    record.resize(m_data->fields.size());
    return record;
}

// Returns the record as it should be stored and modifies nothing, so a throw leaves the table as
// it was. `old` is the stored record for an update and null for an insert.
Record MemoryTable::checked(const Record &record, const Record *old) const
{
    const auto &fields = m_data->fields;
    if (record.size() != fields.size())
        throw Error(Error::Category::Constraint, m_path + u": record has the wrong number of fields"_s);
    Record result = record;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == FieldType::AutoInc) {
            // The caller's value is ignored. An insert gets the number that insert() takes as
            // record id right after, so with lastId 4 both become 5; raising lastId before this
            // call would break that. An update keeps the old number.
            result[i] = old ? (*old)[i] : Value(m_data->lastId + 1);
            continue;
        }
        if (!fitsType(record[i], fields[i].type))
            throw Error(Error::Category::Constraint,
                        u"field \"%1\": wrong kind of value"_s.arg(fields[i].name));
        const auto *text = std::get_if<QString>(&record[i]);
        if (text && fields[i].type == FieldType::Alpha && text->size() > fields[i].size)
            throw Error(Error::Category::Constraint, u"field \"%1\": text too long"_s.arg(fields[i].name));
        // Empty text is stored as a blank, so the two do not exist side by side.
        if (text && text->isEmpty())
            result[i] = Value();
    }
    return result;
}

RecordId MemoryTable::insert(const Record &record)
{
    Record stored = checked(record, nullptr);
    const RecordId id = ++m_data->lastId;
    m_data->records.emplace(id, std::move(stored));
    m_data->order.push_back(id);
    m_seenChange = ++m_data->changeCount;
    return id;
}

void MemoryTable::update(RecordId id, const Record &record)
{
    Record &target = existing(id);
    // checked() has read the old values through the pointer and returned before the assignment
    // overwrites them.
    target = checked(record, &target);
    m_seenChange = ++m_data->changeCount;
}

void MemoryTable::remove(RecordId id)
{
    (void)existing(id);
    m_data->records.erase(id);
    // The search cannot fail, as insert() fills records and order together and existing() has just
    // confirmed the id. Erasing end() would be undefined.
    m_data->order.erase(std::find(m_data->order.begin(), m_data->order.end(), id));
    m_seenChange = ++m_data->changeCount;
}

void MemoryTable::addFields(const std::vector<FieldDef> &fields)
{
    // The count includes this object, so more than 1 means that another opening exists.
    if (m_data->openCount > 1)
        throw Error(Error::Category::Locked, m_path + u": the table is in use"_s);
    // Old and new fields are checked as one list, which catches a new name that repeats an old one
    // before the table is touched.
    std::vector<FieldDef> all = m_data->fields;
    all.insert(all.end(), fields.begin(), fields.end());
    checkFieldList(all);
    m_data->fields = all;
    // New fields go at the end, so stored values keep their positions and gain blanks behind them.
    for (auto &entry : m_data->records)
        entry.second.resize(all.size());
    m_seenChange = ++m_data->changeCount;
}

} // namespace engine
