/*
 * Implements the public table object as a thin layer over TableStore, which does the file work.
 * The overloads without a file system pass the real one, so both variants share a single path.
 * Instance methods forward to the store this object owns; the little logic added here is the field
 * name lookup, the wrapping of single inserts and the shortcuts for empty batches.
 */
#include "engine/Table.h"

#include "engine/FileSystem.h"
#include "engine/TableStore.h"

namespace engine {

Table::Table(std::unique_ptr<TableStore> store) : m_store(std::move(store)) {}

// Defined here, where TableStore is a complete type, because the owning pointer needs that to
// delete it and the header only declares the class.
Table::~Table() = default;

void Table::create(const QString &dbPath, const std::vector<FieldDef> &fields, int keyFieldCount)
{
    TableStore::create(FileSystem::real(), dbPath, fields, keyFieldCount);
}

void Table::create(FileSystem &fs, const QString &dbPath, const std::vector<FieldDef> &fields,
                   int keyFieldCount)
{
    TableStore::create(fs, dbPath, fields, keyFieldCount);
}

std::unique_ptr<Table> Table::open(const QString &dbPath, OpenMode mode)
{
    return open(FileSystem::real(), dbPath, mode);
}

std::unique_ptr<Table> Table::open(FileSystem &fs, const QString &dbPath, OpenMode mode)
{
    // The constructor is private, so std::make_unique cannot call it. If opening the store throws,
    // no Table is created.
    return std::unique_ptr<Table>(new Table(TableStore::open(fs, dbPath, mode)));
}

void Table::removeFiles(const QString &dbPath)
{
    TableStore::removeFiles(FileSystem::real(), dbPath);
}

void Table::removeFiles(FileSystem &fs, const QString &dbPath)
{
    TableStore::removeFiles(fs, dbPath);
}

bool Table::exists(const QString &dbPath)
{
    // Looks for the .db path alone, without opening it or checking its companion files.
    return FileSystem::real().exists(dbPath);
}

const QString &Table::path() const
{
    return m_store->path();
}
OpenMode Table::mode() const
{
    return m_store->mode();
}
const std::vector<FieldDef> &Table::fields() const
{
    return m_store->fields();
}
int Table::keyFieldCount() const
{
    return m_store->keyFieldCount();
}
bool Table::refresh()
{
    return m_store->refresh();
}
quint64 Table::changeCount() const
{
    return m_store->changeCount();
}
qint64 Table::recordCount()
{
    return m_store->recordCount();
}
std::vector<RecordId> Table::recordIds()
{
    return m_store->recordIds();
}
Record Table::read(RecordId id)
{
    return m_store->read(id);
}
Value Table::value(RecordId id, int fieldIndex)
{
    return m_store->value(id, fieldIndex);
}

void Table::values(RecordId id, const std::vector<int> &fieldIndexes, Record &out)
{
    m_store->values(id, fieldIndexes, out);
}

std::vector<Value> Table::column(const std::vector<RecordId> &ids, int fieldIndex)
{
    return m_store->column(ids, fieldIndex);
}

void Table::visitStoredText(const std::vector<RecordId> &ids, const std::vector<int> &fieldIndexes,
                            const StoredTextVisit &visit)
{
    m_store->visitStoredText(ids, fieldIndexes, visit);
}

void Table::update(RecordId id, const Record &record)
{
    m_store->update(id, record);
}
void Table::update(RecordId id, const Record &record, const Record &expected)
{
    // Passing the address of expected asks the store for the comparison; the overload above leaves
    // that argument out.
    m_store->update(id, record, &expected);
}
void Table::lockRecord(RecordId id)
{
    m_store->lockRecord(id);
}
void Table::unlockRecord(RecordId id)
{
    m_store->unlockRecord(id);
}
bool Table::isRecordLockedElsewhere(RecordId id)
{
    return m_store->recordLockedElsewhere(id);
}
void Table::remove(RecordId id)
{
    m_store->remove(id);
}
void Table::addFields(const std::vector<FieldDef> &fields)
{
    m_store->addFields(fields);
}

// A linear search that returns the first match, so the index is also the position in fields().
// Callers must test for -1 before using it.
int Table::fieldIndex(const QString &name) const
{
    const auto &defs = m_store->fields();
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

RecordId Table::insert(const Record &record)
{
    // A single insert is a batch of one, so the list returned by the store holds its id at the
    // front.
    return m_store->insert({record}).front();
}

std::vector<RecordId> Table::insertMany(const std::vector<Record> &records)
{
    return m_store->insert(records);
}

void Table::removeMany(const std::vector<RecordId> &ids)
{
    // An empty list returns without reaching the store. The result is discarded because without
    // inserts there are no new ids.
    if (!ids.empty())
        (void)m_store->apply({}, {}, ids);
}

std::vector<RecordId> Table::writeMany(const std::vector<Record> &inserts,
                                       const std::vector<std::pair<RecordId, Record>> &updates,
                                       const std::vector<RecordId> &removes)
{
    // With all three lists empty the store is not called at all, so this call does not notice
    // changes by other processes either.
    if (inserts.empty() && updates.empty() && removes.empty())
        return {};
    return m_store->apply(inserts, updates, removes);
}

void Table::flush()
{
    // Every write is synced before it returns; nothing is buffered here.
}

} // namespace engine
