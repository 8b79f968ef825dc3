/*
 * Runs SQL statements and opens cursors on the tables of one folder. A table name is first turned
 * into a checked path, and that path is the key of a map of shared TableState objects, so
 * statements and cursors on one path meet in the same state. A statement is parsed once and
 * dispatched on its parsed type; its text travels along so that errors can name a position. Work
 * on an existing table goes through existingState(), which asks the storage before the map is
 * touched, so a misspelled name leaves no entry behind.
 */
#include "engine/Database.h"

#include "engine/FieldLookup.h"
#include "engine/SqlLexer.h"
#include "engine/SqlParser.h"
#include "engine/TableStorage.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace engine {

namespace {

// Why a table name is not allowed, or an empty text when it is.
QString tableNameFault(const QString &name)
{
    if (name.trimmed().isEmpty())
        return u"the table name is empty"_s;
    // The colon is refused with the separators because a drive prefix such as C:orders contains no
    // slash and would still leave the folder.
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return u"the table name \"%1\" must not contain a path"_s.arg(name);
    }
    if (name.startsWith(u'.') || name.contains(u".."_s))
        return u"the table name \"%1\" must not lead out of the database folder"_s.arg(name);
    // The suffix is the text after the last dot: orders.DB passes, while orders.txt and
    // orders.old.2 are refused.
    const QString suffix = QFileInfo(name).suffix();
    if (!suffix.isEmpty() && suffix.compare(u"db"_s, Qt::CaseInsensitive) != 0)
        return u"\"%1\" is not the name of a table file (.db)"_s.arg(name);
    return {};
}

} // namespace

Database::Database(QString folder) : Database(std::move(folder), std::make_shared<TableStorage>()) {}

Database::Database(QString folder, std::shared_ptr<Storage> storage)
    : m_folder(std::move(folder)), m_storage(std::move(storage))
{
}

// Destroying the map gives up only this object's share of each TableState, which is how cursors
// can outlive the Database.
Database::~Database() = default;

QString Database::tablePath(const QString &tableName) const
{
    // Names from a statement were already checked by resolveName(), which can report a position;
    // this check catches names handed in directly, as by openTable().
    const QString fault = tableNameFault(tableName);
    if (!fault.isEmpty())
        throw Error(Error::Category::Syntax, fault);
    // orders becomes orders.db, while Orders.DB is kept as written, case included.
    const QString file = QFileInfo(tableName).suffix().isEmpty() ? tableName + u".db"_s : tableName;
    return QDir(m_folder).filePath(file);
}

bool Database::tableExists(const QString &tableName) const
{
    return m_storage->exists(tablePath(tableName));
}

std::shared_ptr<TableState> Database::state(const QString &tableName)
{
    const QString path = tablePath(tableName);
    // For a new path operator[] inserts an empty pointer; the reference lets the state be stored
    // in that slot without a second lookup.
    std::shared_ptr<TableState> &slot = m_tables[path];
    if (!slot)
        slot = std::make_shared<TableState>(m_storage, path);
    return slot;
}

std::shared_ptr<TableState> Database::existingState(const QString &tableName)
{
    // Asked on each call, not just for a new entry, so a table file that has gone since its state
    // was made is reported as well.
    if (!tableExists(tableName))
        throw Error(Error::Category::NotFound, u"The table \"%1\" does not exist in %2"_s.arg(
                                                   tableName, QDir::toNativeSeparators(m_folder)));
    return state(tableName);
}

void Database::execute(const QString &statement)
{
    const sql::Statement parsed = SqlParser::parse(statement);
    // The branches need if constexpr because the ones not taken must not be compiled: a
    // CreateTable does not fit createIndex(). The last branch takes every remaining type, so a new
    // kind of statement needs its own branch before it.
    std::visit(
        [&](const auto &s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, sql::CreateTable>)
                createTable(s, statement);
            else if constexpr (std::is_same_v<T, sql::AlterTableAdd>)
                alterTable(s, statement);
            else if constexpr (std::is_same_v<T, sql::CreateIndex>)
                createIndex(s, statement);
            else if constexpr (std::is_same_v<T, sql::DropIndex>)
                dropIndex(s, statement);
            else
                (void)QueryCursor(existingState(resolveName(s.table, statement)), s, statement).recordCount();
        },
        parsed);
}

std::unique_ptr<QueryCursor> Database::select(const QString &statement)
{
    const sql::Statement parsed = SqlParser::parse(statement);
    // Null for every other kind of statement, which is then refused before a table is looked up.
    const auto *select = std::get_if<sql::Select>(&parsed);
    if (!select)
        throw SqlLexer::syntaxError(statement, 0, u"expected a SELECT statement"_s);
    return std::make_unique<QueryCursor>(existingState(resolveName(select->table, statement)), *select,
                                         statement);
}

std::unique_ptr<TableCursor> Database::openTable(const QString &tableName, OpenMode mode,
                                                 const QString &indexName)
{
    return std::make_unique<TableCursor>(existingState(tableName), mode, indexName);
}

QString Database::resolveName(const sql::TableRef &table, const QString &statement) const
{
    const QString fault = tableNameFault(table.name);
    if (!fault.isEmpty())
        throw SqlLexer::syntaxError(statement, table.pos, fault);
    return table.name;
}

void Database::createTable(const sql::CreateTable &create, const QString &statement)
{
    const QString name = resolveName(create.table, statement);
    std::vector<FieldDef> fields;
    for (const sql::ColumnDef &column : create.columns)
        fields.push_back({column.name, column.type, column.size});
    // The key must be the leading fields, so its length is all the storage needs. With columns A,
    // B, C the key (A, B) passes as length 2, (B, A) fails at i = 0, and (A, A) fails at i = 1,
    // where field 1 is B.
    for (size_t i = 0; i < create.primaryKey.size(); ++i) {
        // Tested before the order, so that a name that is no column gets an error with its
        // position.
        if (findField(fields, create.primaryKey[i]) < 0)
            throw Error(Error::Category::NotFound,
                        u"Unknown key column \"%1\" at %2"_s.arg(
                            create.primaryKey[i], SqlLexer::location(statement, create.primaryKeyPos)));
        // Only a key that repeats columns can run past the fields, such as (A, A) on the single
        // column A; the size test then keeps fields[i] in range.
        if (i >= fields.size() || fields[i].name.compare(create.primaryKey[i], Qt::CaseInsensitive) != 0)
            throw Error(Error::Category::Constraint,
                        u"The key columns must be the first columns, in order"_s);
    }
    const QString path = tablePath(name);
    // The file is made before the map changes, so a failure here leaves the cached state in place.
    // A state that still has users also stays.
    m_storage->create(path, fields, int(create.primaryKey.size()));
    // A table made anew has no index of an earlier table of that name.
    if (const auto it = m_tables.find(path); it != m_tables.end() && (*it)->users() == 0)
        m_tables.erase(it);
}

void Database::alterTable(const sql::AlterTableAdd &alter, const QString &statement)
{
    const std::shared_ptr<TableState> table = existingState(resolveName(alter.table, statement));
    // The lease keeps the table in use until the method returns or throws.
    TableState::Lease lease(table, OpenMode::Shared);
    const sql::ColumnDef &column = alter.column;
    const int existing = findField(table->source().fields(), column.name);
    if (existing >= 0)
        throw Error(Error::Category::Constraint,
                    u"The column \"%1\" exists already as \"%2\""_s.arg(
                        column.name, table->source().fields()[size_t(existing)].name));
    table->source().addFields({{column.name, column.type, column.size}});
    // Comes after addFields(), so that the next snapshot is taken with the new column.
    table->invalidate();
}

void Database::createIndex(const sql::CreateIndex &create, const QString &statement)
{
    const std::shared_ptr<TableState> table = existingState(resolveName(create.table, statement));
    TableState::Lease lease(table, OpenMode::Shared);
    const int field = findField(table->source().fields(), create.column);
    if (field < 0)
        throw Error(Error::Category::NotFound,
                    u"Unknown column \"%1\" at %2"_s.arg(create.column,
                                                         SqlLexer::location(statement, create.columnPos)));
    // The index gets the column name as the table spells it, and must be registered before
    // indexOrder() asks for it by name. The lease above counts as one user, hence the comparison
    // with 1 below.
    table->setIndex({create.index, table->source().fields()[size_t(field)].name, create.descending});
    // Build the order now while cursors use the table; otherwise the next cursor builds it.
    if (table->users() > 1)
        (void)table->indexOrder(table->snapshot(), create.index);
}

void Database::dropIndex(const sql::DropIndex &drop, const QString &statement)
{
    const std::shared_ptr<TableState> table = existingState(resolveName(drop.table, statement));
    // Takes no lease, since only the index list in memory changes.
    if (!table->dropIndex(drop.index))
        throw Error(Error::Category::NotFound,
                    u"There is no index \"%1\" on %2 (%3)"_s.arg(
                        drop.index, drop.table.name, SqlLexer::location(statement, drop.indexPos)));
}

} // namespace engine
