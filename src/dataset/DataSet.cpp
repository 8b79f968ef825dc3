/*
 * Keeps one current record of a RecordProvider in a buffer of field values and takes it through
 * browsing, editing, inserting and deleting. Callers use view rows; m_view maps them to provider
 * rows and can add one virtual row or hide one provider row while a write is being announced.
 * Navigation first settles a pending edit through checkBrowseMode(), then takes in outside
 * changes, and only then moves. Handlers run in the middle of operations and may change the state,
 * so conditions are tested again after them. Attached sources are told through notify(), with row
 * insertions and removals announced before and after m_view changes.
 */
#include "dataset/DataSet.h"

#include "dataset/DataSource.h"
#include "engine/RecordLocks.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace dataset {

namespace {

// Restores a value when the scope ends, also by an exception.
template <typename T> class Restore {
public:
    explicit Restore(T &target) : m_target(target), m_saved(target) {}
    ~Restore() { m_target = m_saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &m_target;
    T m_saved;
};

} // namespace

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet()
{
    // Needs m_provider, which still exists here because members are destroyed only after this body
    // has run.
    releaseLock();
    // The loop works on a copy and m_sources is emptied first, so a detach() made from within
    // dataSetDestroyed() cannot disturb the iteration.
    const auto sources = m_sources;
    m_sources.clear();
    for (DataSource *source : sources)
        source->dataSetDestroyed();
}

// ---- fields ----------------------------------------------------------------------------

Field &DataSet::addField(const QString &name, engine::FieldType type, int size)
{
    return appendField(name, type, size, FieldKind::Data);
}

Field &DataSet::addCalculatedField(const QString &name, engine::FieldType type, int size)
{
    return appendField(name, type, size, FieldKind::Calculated);
}

Field &DataSet::appendField(const QString &name, engine::FieldType type, int size, FieldKind kind)
{
    // Buffers and m_columnOf are sized by the number of fields at open, so the field list must not
    // grow while the data set is active.
    checkInactive("addField");
    if (findField(name))
        throw UsageError("DataSet: field exists already: " + name.toStdString());
    // The index passed is the count before the insertion, which keeps a field's index equal to its
    // place in m_fields. The unique_ptr keeps the returned reference valid when the vector grows.
    m_fields.push_back(std::make_unique<Field>(*this, fieldCount(), name, type, size, kind));
    return *m_fields.back();
}

Field &DataSet::field(int index) const
{
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it as well.
    return *m_fields.at(static_cast<std::size_t>(index));
}

Field *DataSet::findField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *found = findField(name))
        return *found;
    throw UsageError("DataSet " + objectName().toStdString() + ": no field " + name.toStdString());
}

// Fills m_columnOf, the map from field index to provider column, by matching names without regard
// to case. When no data field was declared, one is made for each column first. A missing column or
// a different type throws, and open() then undoes what was done here.
void DataSet::bindFields()
{
    const auto &columns = m_provider->fields();
    const bool noDataFields = std::none_of(m_fields.begin(), m_fields.end(),
                                           [](const auto &field) { return !field->isCalculated(); });
    if (noDataFields) {
        std::vector<std::unique_ptr<Field>> fields;
        for (const engine::FieldDef &column : columns) {
            fields.push_back(std::make_unique<Field>(*this, static_cast<int>(fields.size()), column.name,
                                                     column.type, column.size, FieldKind::Data));
        }
        // Calculated fields move behind the new data fields, so they need new indexes: with three
        // columns, a lone calculated field goes from index 0 to 3. Only the owning pointers move,
        // so references to these fields stay valid.
        for (auto &calculated : m_fields)
            fields.push_back(std::move(calculated));
        m_fields = std::move(fields);
        m_hasDynamicFields = true;
        for (int i = 0; i < fieldCount(); ++i)
            m_fields[static_cast<std::size_t>(i)]->m_index = i;
    }
    // Calculated fields keep -1, which marks a field without a column for the conversions between
    // record and buffer.
    m_columnOf.assign(m_fields.size(), -1);
    for (const auto &field : m_fields) {
        if (field->isCalculated())
            continue;
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const engine::FieldDef &def) {
            return def.name.compare(field->name(), Qt::CaseInsensitive) == 0;
        });
        if (column == columns.end()) {
            throw engine::Error(engine::Error::Category::NotFound,
                                objectName() + u": Feld '"_s + field->name() + u"' nicht gefunden"_s);
        }
        // Only the results of valueAlternative() are compared, so two different field types that
        // share one are accepted.
        if (valueAlternative(column->type) != valueAlternative(field->type())) {
            throw engine::Error(engine::Error::Category::Constraint,
                                objectName() + u": Feld '"_s + field->name() + u"' hat einen anderen Typ"_s);
        }
        m_columnOf[static_cast<std::size_t>(field->index())] = static_cast<int>(column - columns.begin());
    }
}

// Removes the fields bindFields() made, so that the next open builds them from the columns found
// then. References to those fields end here; declared and calculated fields survive, the latter
// numbered from 0 again.
void DataSet::dropDynamicFields()
{
    if (m_hasDynamicFields) {
        std::erase_if(m_fields, [](const auto &field) { return !field->isCalculated(); });
        for (int i = 0; i < fieldCount(); ++i)
            m_fields[static_cast<std::size_t>(i)]->m_index = i;
        m_hasDynamicFields = false;
    }
    m_columnOf.clear();
}

const engine::Value &DataSet::activeValue(int field) const
{
    static const engine::Value blank;
    // m_active redirects reads to another row for a while. Through it rowText() and calculate()
    // let field methods work on a row that is not the current one.
    const Buffer &buffer = m_active ? *m_active : m_buffer;
    return field >= 0 && static_cast<std::size_t>(field) < buffer.size()
               ? buffer[static_cast<std::size_t>(field)]
               : blank;
}

void DataSet::writeValue(Field &field, const engine::Value &value)
{
    const auto index = static_cast<std::size_t>(field.index());
    // During calcFields the value goes straight into the buffer being calculated, which may belong
    // to any row. Nothing is notified and m_modified stays as it is.
    if (m_calculating > 0) {
        if (!field.isCalculated())
            throw UsageError("DataSet: only calculated fields can be written while calculating");
        (*m_calcTarget)[index] = value;
        return;
    }
    if (!isEditing())
        throw UsageError("DataSet " + objectName().toStdString() + ": not in edit or insert mode");
    if (field.isReadOnly())
        throw UsageError("DataSet: field is read-only: " + field.name().toStdString());
    m_buffer[index] = value;
    notifyRecordChanged(&field);
    // A calculated field has no column to store, so writing one neither marks the record modified
    // nor starts a calculation. A data field does both, and the controls then hear about each
    // calculated field after the typed one.
    if (!field.isCalculated()) {
        m_modified = true;
        calculate(m_buffer);
        notifyCalculatedChanged();
    }
}

// ---- records and rows --------------------------------------------------------------------

DataSet::Buffer DataSet::bufferFromRecord(const engine::Record &record)
{
    Buffer buffer(m_fields.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const int column = m_columnOf[i];
        // A column beyond the end of a short record leaves the field blank instead of reading past
        // it.
        if (column >= 0 && static_cast<std::size_t>(column) < record.size())
            buffer[i] = record[static_cast<std::size_t>(column)];
    }
    calculate(buffer);
    return buffer;
}

engine::Record DataSet::recordFromBuffer() const
{
    // Starting from the record as read preserves columns that have no field. With columns A, B and
    // C and a field for B only, A and C go back unchanged; for an insert they are blank, because
    // insert() blanks m_sourceRecord.
    engine::Record record = m_sourceRecord;
    record.resize(m_provider->fields().size());
    for (std::size_t i = 0; i < m_buffer.size(); ++i) {
        const int column = m_columnOf[i];
        if (column >= 0)
            record[static_cast<std::size_t>(column)] = m_buffer[i];
    }
    return record;
}

void DataSet::calculate(Buffer &buffer)
{
    if (!handlers.calcFields)
        return;
    bool any = false;
    for (const auto &field : m_fields) {
        if (field->isCalculated()) {
            // Blanked before the handler runs, so a field the handler skips does not keep the
            // result of an earlier calculation.
            buffer[static_cast<std::size_t>(field->index())] = engine::Value{};
            any = true;
        }
    }
    if (!any)
        return;
    // The three guards bring back the outer values even when the handler throws. That also makes
    // nesting work, for example when rowText() reads a row that has to be calculated while another
    // buffer is active.
    Restore<const Buffer *> active(m_active);
    Restore<Buffer *> target(m_calcTarget);
    Restore<int> calculating(m_calculating);
    m_active = &buffer;
    m_calcTarget = &buffer;
    ++m_calculating;
    handlers.calcFields(*this);
}

// A row of the provider as a buffer; a row a grid has read just before comes from the cache.
DataSet::Buffer DataSet::readRow(qint64 row)
{
    const qint64 providerRow = m_view.toProvider(row);
    if (const Buffer *cached = m_view.cached(providerRow))
        return *cached;
    return bufferFromRecord(m_provider->read(providerRow));
}

void DataSet::loadCurrent()
{
    // A row of -1 means there are no rows: the buffer is all blank and -1 stands for no record.
    if (m_row < 0) {
        m_buffer.assign(m_fields.size(), engine::Value{});
        m_currentId = -1;
        return;
    }
    m_buffer = readRow(m_row);
    m_currentId = m_provider->recordId(m_view.toProvider(m_row));
}

const DataSet::Buffer &DataSet::rowBuffer(qint64 row)
{
    // The current row comes from m_buffer and not from the cache, so a grid shows input that has
    // not been posted yet.
    if (row == m_row)
        return m_buffer;
    const qint64 providerRow = m_view.toProvider(row);
    // A row without a provider row cannot be read; its values are in m_buffer.
    if (providerRow < 0)
        return m_buffer;
    if (const Buffer *cached = m_view.cached(providerRow))
        return *cached;
    return m_view.store(providerRow, bufferFromRecord(m_provider->read(providerRow)));
}

engine::Value DataSet::rowValue(qint64 row, int field)
{
    if (!isActive() || row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return {};
    return rowBuffer(row)[static_cast<std::size_t>(field)];
}

bool DataSet::holdsStoredText(int field) const
{
    if (!isActive() || field < 0 || field >= fieldCount())
        return false;
    const int column = m_columnOf[static_cast<std::size_t>(field)];
    return column >= 0 && m_provider->holdsStoredText(column);
}

bool DataSet::visitStoredText(const std::vector<int> &fields, const engine::StoredTextVisit &visit)
{
    // Only while every view row is a stored record in the provider's order.
    if (m_state != State::Browse || m_view.virtualRow() >= 0 || m_view.hiddenRow() >= 0)
        return false;
    // The columns are all checked and collected before the visit begins, so a wrong field throws
    // before any text has been handed out.
    std::vector<int> columns;
    columns.reserve(fields.size());
    for (const int field : fields) {
        if (!holdsStoredText(field))
            throw UsageError("visitStoredText: the field does not hold stored text");
        columns.push_back(m_columnOf[static_cast<std::size_t>(field)]);
    }
    return m_provider->visitStoredText(columns, visit);
}

QString DataSet::rowText(qint64 row, int field, bool displayText)
{
    if (!isActive() || row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return {};
    const Buffer &buffer = rowBuffer(row);
    // Field formats whatever activeValue() returns, so the row's buffer is made active while the
    // text is built. The guard switches back to the previous buffer on return or exception.
    Restore<const Buffer *> active(m_active);
    m_active = &buffer;
    const Field &f = this->field(field);
    return displayText ? f.displayText() : f.text();
}

qint64 DataSet::recordCount() const
{
    // The virtual row is not a stored record. With 5 view rows, one of them an insert not yet
    // posted, the result is 4.
    return isActive() ? m_view.count() - (m_view.virtualRow() >= 0 ? 1 : 0) : 0;
}

void DataSet::setPosition(qint64 row, bool bof, bool eof)
{
    const bool empty = rowCount() == 0;
    // Emptiness is tested first because std::clamp needs a lower bound no greater than the upper
    // one, and rowCount() - 1 would be -1. With 5 rows, a request for row 9 gives row 4.
    m_row = empty ? -1 : std::clamp<qint64>(row, 0, rowCount() - 1);
    m_bof = bof || empty;
    m_eof = eof || empty;
}

void DataSet::scrollTo(qint64 row, bool bof, bool eof)
{
    // Staying on the same row only updates the bof and eof flags: no scroll handler runs and no
    // record is read.
    if (rowCount() == 0 || std::clamp<qint64>(row, 0, rowCount() - 1) == m_row) {
        setPosition(m_row, bof, eof);
        return;
    }
    runHandler(handlers.beforeScroll);
    // The handler may have closed the data set or changed its rows, so the state is checked and
    // the target clamped again.
    checkActive("scroll");
    if (rowCount() == 0)
        return;
    const qint64 target = std::clamp<qint64>(row, 0, rowCount() - 1);
    // Buffer and id are read into locals before any member changes. If the provider throws, the
    // old record stays current with its position and values matching.
    Buffer buffer = readRow(target);
    const qint64 id = m_provider->recordId(m_view.toProvider(target));
    setPosition(target, bof, eof);
    m_buffer = std::move(buffer);
    m_currentId = id;
    notifyRecordChanged(nullptr);
    runHandler(handlers.afterScroll);
}

void DataSet::checkActive(const char *what) const
{
    if (!isActive())
        throw UsageError(std::string("DataSet ") + objectName().toStdString() + ": " + what +
                         " on a closed data set");
}

void DataSet::checkInactive(const char *what) const
{
    if (isActive())
        throw UsageError(std::string("DataSet ") + objectName().toStdString() + ": " + what +
                         " needs a closed data set");
}

void DataSet::checkNotCalculating() const
{
    if (m_calculating > 0)
        throw UsageError("DataSet: the calcFields handler must not change the data set");
}

void DataSet::checkCanModify() const
{
    if (!canModify())
        throw UsageError("DataSet " + objectName().toStdString() + ": cannot modify a read-only data set");
}

bool DataSet::canModify() const
{
    // isActive() comes first because m_provider is null while the data set is closed.
    return isActive() && !m_readOnly && m_provider->canModify();
}

void DataSet::runHandler(const DataSetHandler &handler)
{
    if (handler)
        handler(*this);
}

// Does not return: the error is thrown, or Abort if the handler asks for it. Retry has no effect
// here, since there is no operation to repeat.
void DataSet::refuse(const ErrorHandler &handler, const engine::Error &error)
{
    if (handler && handler(*this, error) == ErrorAction::Abort)
        throw Abort();
    throw error;
}

template <typename Fn> void DataSet::withErrorHandler(const ErrorHandler &handler, Fn &&write)
{
    withErrorHandler(handler, std::forward<Fn>(write), [](const engine::Error &) {});
}

template <typename Fn, typename Settle>
void DataSet::withErrorHandler(const ErrorHandler &handler, Fn &&write, Settle &&settle)
{
    // Runs write() until it succeeds or the handler gives up. Each Retry calls write() again, so
    // it must be repeatable. Settle runs after every failure and before the handler, which
    // therefore sees the data set already brought in order. Without a handler the error goes to
    // the caller.
    for (;;) {
        try {
            // The inner try lets an error thrown by settle() reach the same outer catch as the
            // error from write().
            try {
                write();
            } catch (const engine::Error &error) {
                settle(error); // may throw a replacement, which the handler below then sees
                throw;
            }
            return;
        } catch (const engine::Error &error) {
            if (!handler)
                throw;
            switch (handler(*this, error)) {
            case ErrorAction::Retry:
                continue;
            case ErrorAction::Abort:
                throw Abort();
            case ErrorAction::Fail:
                throw;
            }
        }
    }
}

// ---- open and close ----------------------------------------------------------------------

void DataSet::open()
{
    if (isActive())
        return;
    runHandler(handlers.beforeOpen);
    // The provider is created and filtered in a local variable, so a failure up to here leaves the
    // data set closed with nothing to undo.
    std::unique_ptr<RecordProvider> provider = createProvider();
    if (m_filtered)
        provider->setFilter(m_filter, true);
    m_provider = std::move(provider);
    try {
        bindFields();
        m_view.reset(m_provider.get());
        m_state = State::Browse;
        m_modified = false;
        setPosition(0, true, false);
        loadCurrent();
    } catch (...) {
        // Returns to the closed state before passing the error on. The view lets go of the
        // provider before it is destroyed. The sources need no message, as they are told of the
        // opening only after this block.
        m_state = State::Inactive;
        m_view.reset(nullptr);
        m_provider.reset();
        dropDynamicFields();
        setPosition(-1, true, true);
        m_buffer.assign(m_fields.size(), engine::Value{});
        throw;
    }
    notify([](DataSource &source) { source.notifyActive(); });
    runHandler(handlers.afterOpen);
    runHandler(handlers.afterScroll);
}

void DataSet::close()
{
    if (!isActive())
        return;
    checkNotCalculating();
    // Posts a modified record or cancels an untouched one. If the post throws, the data set stays
    // open and nothing is lost.
    checkBrowseMode();
    runHandler(handlers.beforeClose);
    // The beforeClose handler may have closed the data set itself.
    if (!isActive())
        return;
    // Must come before the provider is reset, since the lock is released through it.
    releaseLock();
    m_rejected.clear();
    m_state = State::Inactive;
    m_view.reset(nullptr);
    m_provider.reset();
    dropDynamicFields();
    m_modified = false;
    setPosition(-1, true, true);
    m_buffer.assign(m_fields.size(), engine::Value{});
    notify([](DataSource &source) { source.notifyActive(); });
    runHandler(handlers.afterClose);
}

// ---- navigation --------------------------------------------------------------------------

void DataSet::first()
{
    checkActive("first");
    checkNotCalculating();
    // These steps have a fixed order: settling the edit brings back browse mode, the only state in
    // which takeOutsideChanges() does anything, and the target row is then taken from up-to-date
    // rows.
    checkBrowseMode();
    takeOutsideChanges();
    scrollTo(0, true, false);
}

void DataSet::last()
{
    checkActive("last");
    checkNotCalculating();
    checkBrowseMode();
    takeOutsideChanges();
    // The row count is read after outside changes were taken in, so records added elsewhere are
    // included.
    scrollTo(rowCount() - 1, false, true);
}

void DataSet::next()
{
    checkActive("next");
    checkNotCalculating();
    checkBrowseMode();
    takeOutsideChanges();
    // On the last row only eof is set. With 3 rows and m_row 2, 2 + 1 >= 3 holds, so the record
    // stays and no scroll handler runs. Without rows, -1 + 1 >= 0 holds too.
    if (m_row + 1 >= rowCount())
        setPosition(m_row, false, true);
    else
        scrollTo(m_row + 1, false, false);
}

void DataSet::prior()
{
    checkActive("prior");
    checkNotCalculating();
    checkBrowseMode();
    takeOutsideChanges();
    // Covers both the first row and the -1 of an empty data set; bof is set without a scroll.
    if (m_row <= 0)
        setPosition(m_row, true, false);
    else
        scrollTo(m_row - 1, false, false);
}

void DataSet::moveTo(qint64 row)
{
    checkActive("moveTo");
    checkNotCalculating();
    checkBrowseMode();
    takeOutsideChanges();
    scrollTo(row, false, false);
}

bool DataSet::locate(const QString &fieldName, const engine::Value &value)
{
    checkActive("locate");
    checkNotCalculating();
    const Field &field = fieldByName(fieldName);
    // The provider searches its columns, and a calculated field has none.
    if (field.isCalculated())
        throw UsageError("DataSet::locate: calculated field " + fieldName.toStdString());
    checkBrowseMode();
    takeOutsideChanges();
    // In browse mode the view has neither a virtual nor a hidden row, so the provider row found
    // can be used as a view row. When nothing matches, the position stays as it is.
    const qint64 row = m_provider->locate(m_columnOf[static_cast<std::size_t>(field.index())], value);
    if (row < 0)
        return false;
    scrollTo(row, false, false);
    return true;
}

// ---- editing -----------------------------------------------------------------------------

void DataSet::insert()
{
    checkActive("insert");
    checkNotCalculating();
    checkBrowseMode();
    checkCanModify();
    runHandler(handlers.beforeInsert);
    runHandler(handlers.beforeScroll);
    // Both handlers may have closed the data set or started an edit of their own, so the state is
    // established again.
    checkActive("insert");
    checkBrowseMode();
    takeOutsideChanges();
    // The new record takes the place of the current row and pushes it down: inserted at row 2, it
    // is row 2 and the old record becomes row 3. Without rows m_row is -1 and the position is 0.
    const qint64 position = std::max<qint64>(m_row, 0);
    // Sources hear of the insertion while the view still has its old rows, and again once the
    // virtual row and the buffer are complete.
    notify([=](DataSource &source) { source.notifyAboutToInsert(position, position); });
    m_view.setVirtualRow(position);
    m_row = position;
    m_bof = m_eof = false;
    m_state = State::Insert;
    m_modified = false;
    m_rejected.clear();
    m_sourceRecord.assign(m_provider->fields().size(), engine::Value{});
    m_buffer.assign(m_fields.size(), engine::Value{});
    calculate(m_buffer);
    m_stored = m_buffer;
    notify([](DataSource &source) { source.notifyInserted(); });
    notifyStateChanged();
    notifyRecordChanged(nullptr);
    runHandler(handlers.afterInsert);
    runHandler(handlers.afterScroll);
}

void DataSet::edit()
{
    checkActive("edit");
    checkNotCalculating();
    if (isEditing())
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    checkCanModify();
    runHandler(handlers.beforeEdit);
    checkActive("edit");
    // The handler may have called edit() or insert() itself; the state it reached is kept.
    if (isEditing())
        return;
    // Remembers which record the user saw. If record 7 was deleted elsewhere, the refresh makes a
    // neighbour current, say 8, and the edit is refused.
    const qint64 shown = m_currentId;
    takeOutsideChanges();
    if (shown >= 0 && m_currentId != shown)
        refuse(handlers.editError, engine::recordDeletedError()); // never edit the neighbour instead
    if (isEmpty()) {
        insert();
        return;
    }
    const qint64 id = m_currentId;
    engine::Record record;
    withErrorHandler(
        handlers.editError, [&] { lockAndRead(id, record); },
        [this](const engine::Error &error) {
            if (error.category() == engine::Error::Category::NotFound && isActive() && !isEditing())
                resync(); // the record is gone: the row that took its place becomes current
        });
    // Set only after both lock and read succeeded; on failure lockAndRead() has already given the
    // lock back.
    m_lockedId = id;
    m_rejected.clear();
    Buffer fresh = bufferFromRecord(record);
    // Another user may have changed the record since it was shown. The controls are told of new
    // values only if the fresh buffer differs.
    const bool changed = fresh != m_buffer;
    // Two copies of the starting point are kept: m_sourceRecord in column order, passed to
    // updateRecord() along with the new values, and m_stored in field order, used by cancel() and
    // to find out what was typed.
    m_sourceRecord = std::move(record);
    m_buffer = std::move(fresh);
    m_stored = m_buffer;
    m_state = State::Edit;
    m_modified = false;
    notifyStateChanged();
    if (changed)
        notifyRecordChanged(nullptr);
    runHandler(handlers.afterEdit);
}

// Takes the record's lock, then reads it as it is stored now.
void DataSet::lockAndRead(qint64 id, engine::Record &record)
{
    // If this throws, no lock was taken, so the try block begins only after it.
    m_provider->lockRecord(id);
    try {
        record = m_provider->readRecord(id);
    } catch (...) {
        m_provider->unlockRecord(id);
        throw;
    }
}

void DataSet::releaseLock()
{
    // The id is cleared before the unlock, so a second call does nothing. Callers can use this
    // without knowing whether a lock is held.
    const qint64 id = std::exchange(m_lockedId, -1);
    if (id < 0 || !m_provider)
        return;
    try {
        m_provider->unlockRecord(id);
    } catch (const engine::Error &) {
        // the lock goes with the table's lock file when it closes
    }
}

// post() was refused because another user changed the record: show the stored values, keep
// the user's input aside and pass the refusal on with that input named.
void DataSet::showStoredAfterConflict(const engine::Error &error)
{
    // Copied before the stored record overwrites m_buffer below.
    const Buffer typed = m_buffer;
    engine::Record stored;
    try {
        stored = m_provider->readRecord(m_currentId);
    } catch (const engine::Error &lost) {
        // The record was deleted after the refusal. Editing ends and the NotFound error replaces
        // the original one.
        if (lost.category() == engine::Error::Category::NotFound)
            dropLostRecord();
        throw;
    }
    m_rejected.clear();
    for (const auto &field : m_fields) {
        const auto i = static_cast<std::size_t>(field->index());
        // Only values that differ from the start of the edit count as typed. If the field held 10,
        // the user typed 12 and someone else stored 11, the buffer now shows 11 and 12 is kept in
        // m_rejected.
        if (!field->isCalculated() && typed[i] != m_stored[i])
            m_rejected.push_back({field->index(), typed[i]});
    }
    m_sourceRecord = std::move(stored);
    m_buffer = bufferFromRecord(m_sourceRecord);
    // The edit goes on from the newly stored record, so a further post is compared with that one.
    // As m_modified is cleared, checkBrowseMode() cancels the edit unless something is written
    // again.
    m_stored = m_buffer;
    m_modified = false;
    notifyRecordChanged(nullptr);
    Buffer shown = typed;
    QString text = error.message();
    if (!m_rejected.empty()) {
        Restore<const Buffer *> active(m_active);
        // Makes displayText() format the typed values; without this it would show the stored ones
        // now in m_buffer.
        m_active = &shown;
        text += u"\n\nIhre Eingaben (nicht gespeichert):"_s;
        for (const RejectedValue &r : m_rejected)
            text += u"\n"_s + field(r.field).name() + u": "_s + field(r.field).displayText();
    }
    throw engine::Error(engine::Error::Category::Changed, text);
}

// The record being edited was deleted by another user: back to browse mode on the row that
// took its place.
void DataSet::dropLostRecord()
{
    releaseLock();
    // The state changes before resync() so that controls reacting to the new rows already find
    // browse mode.
    m_state = State::Browse;
    m_modified = false;
    resync();
    notifyStateChanged();
}

void DataSet::updateRecord()
{
    if (!isEditing())
        return;
    // Does not go through notify(), because typed text must be collected even while the controls
    // are disabled. The copy keeps the loop valid if a source detaches meanwhile.
    for (DataSource *source : std::vector<DataSource *>(m_sources))
        source->notifyUpdateData();
}

void DataSet::post()
{
    if (!isEditing())
        return;
    checkNotCalculating();
    // A control can throw here to stop the post; the data set then remains in its editing state.
    updateRecord();
    postUpdated();
}

// post() once the controls have handed in their text.
void DataSet::postUpdated()
{
    runHandler(handlers.beforePost);
    // The beforePost handler may have cancelled or posted the record already.
    if (!isEditing())
        return;
    if (m_state == State::Edit)
        writeEdited();
    else
        writeInserted();
    // Skipped when the write throws, so a refused record stays in edit or insert mode with its
    // input, unless the error handling has left that mode.
    leaveEditing();
    runHandler(handlers.afterPost);
}

void DataSet::writeEdited()
{
    const engine::Record record = recordFromBuffer();
    // The count before the write shows afterwards whether other users' changes came in with it.
    const qint64 countBefore = m_view.providerCount();
    qint64 newRow = -1;
    withErrorHandler(
        handlers.postError, [&] { newRow = m_provider->updateRecord(m_currentId, record, m_sourceRecord); },
        [this](const engine::Error &error) {
            // For a changed record this throws its own error, so the check for a deleted one below
            // is not reached.
            if (error.category() == engine::Error::Category::Changed && isEditing())
                showStoredAfterConflict(error);
            if (error.category() == engine::Error::Category::NotFound && isEditing())
                dropLostRecord();
        });
    m_view.invalidate();
    // A result of -1 means the record no longer passes the filter. From 10 rows, 10 are expected
    // if it stayed and 9 if it left; any other count means the rows changed elsewhere too, and
    // single row messages would be wrong.
    if (m_view.providerCount() != countBefore - (newRow < 0 ? 1 : 0)) {
        takeRowsAfterOutsideChange(newRow);
        return;
    }
    if (newRow != m_row) {
        // Until the views are told, the record stays at its old place as the virtual row.
        m_view.setVirtualRow(m_row);
        m_view.setHiddenRow(newRow);
    }
    settleWrittenRow(newRow);
}

void DataSet::writeInserted()
{
    const engine::Record record = recordFromBuffer();
    qint64 newRow = -1;
    const qint64 countBefore = m_view.providerCount();
    withErrorHandler(handlers.postError, [&] { newRow = m_provider->insert(record); });
    m_view.invalidate();
    // One more row is expected, or none if the filter keeps the new record out.
    if (m_view.providerCount() != countBefore + (newRow < 0 ? 0 : 1)) {
        takeRowsAfterOutsideChange(newRow);
        return;
    }
    // The record is now in the provider and still on view as the virtual row. Hiding the
    // provider's row prevents it from showing twice.
    m_view.setHiddenRow(newRow);
    settleWrittenRow(newRow);
}

// The written record is the virtual row at m_row and, when it passes the filter, the hidden
// provider row newRow. Tells the views that it left its old place and arrived at the new one.
void DataSet::settleWrittenRow(qint64 newRow)
{
    const qint64 oldRow = m_row;
    // The record is already where the views show it, so dropping the marks changes no visible row
    // and no message is needed.
    if (m_view.virtualRow() < 0 || newRow == oldRow) {
        m_view.setVirtualRow(-1);
        m_view.setHiddenRow(-1);
        m_row = newRow;
        return;
    }
    // A move is told as a removal followed by an insertion. A record inserted at row 0 that the
    // provider stores as row 4 is announced as removed at 0, then inserted at 4.
    notify([=](DataSource &source) { source.notifyAboutToRemove(oldRow, oldRow); });
    m_view.setVirtualRow(-1);
    // No row is current between the two messages, so a view that reads rows now does not get
    // m_buffer for a different record.
    m_row = -1;
    notify([](DataSource &source) { source.notifyRemoved(); });
    if (newRow >= 0) {
        notify([=](DataSource &source) { source.notifyAboutToInsert(newRow, newRow); });
        m_view.setHiddenRow(-1);
        notify([](DataSource &source) { source.notifyInserted(); });
        m_row = newRow;
    } else {
        // The filter rejects the record, so the row that moved up becomes current, or the last
        // one, or -1 when none is left.
        m_row = std::min(oldRow, rowCount() - 1);
    }
}

// Takes the virtual row out of the view and leaves m_row on the row that followed it: dropping row
// 4 of 5 gives row 3, dropping the only row gives -1. The caller has to load that record and
// announce it.
void DataSet::dropInsertedRow()
{
    const qint64 oldRow = m_row;
    notify([=](DataSource &source) { source.notifyAboutToRemove(oldRow, oldRow); });
    m_view.setVirtualRow(-1);
    m_row = -1;
    notify([](DataSource &source) { source.notifyRemoved(); });
    m_row = std::min(oldRow, rowCount() - 1);
}

// A write brought in rows that others changed as well: the views start over, on the row of
// the written record (or where it was, when it left the rows).
void DataSet::takeRowsAfterOutsideChange(qint64 newRow)
{
    m_view.setVirtualRow(-1);
    m_view.setHiddenRow(-1);
    // Without a row for the written record the old number is kept within the new count;
    // leaveEditing() loads the record afterwards.
    m_row = newRow >= 0 ? newRow : std::min(m_row, m_view.count() - 1);
    notifyDataSetChanged();
}

// Back to browse on m_row, with the record as stored; tells the controls.
void DataSet::leaveEditing()
{
    releaseLock();
    m_state = State::Browse;
    m_modified = false;
    // Expects m_row to be settled by the caller. The record is then read again, so the buffer
    // holds what was stored and not what was typed.
    setPosition(m_row, false, false);
    loadCurrent();
    notifyStateChanged();
    notifyRecordChanged(nullptr);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    checkNotCalculating();
    runHandler(handlers.beforeCancel);
    if (!isEditing())
        return;
    // An insert holds no lock and has no stored record to return to, so its row is dropped and the
    // neighbour loaded.
    if (m_state == State::Insert) {
        dropInsertedRow();
        m_state = State::Browse;
        m_modified = false;
        setPosition(m_row, false, false);
        loadCurrent();
    } else {
        releaseLock();
        m_state = State::Browse;
        m_modified = false;
        // The values from the start of the edit are put back without reading the provider;
        // calculated fields are worked out anew.
        m_buffer = m_stored;
        calculate(m_buffer);
    }
    notifyStateChanged();
    notifyRecordChanged(nullptr);
    runHandler(handlers.afterCancel);
}

void DataSet::remove()
{
    checkActive("remove");
    checkNotCalculating();
    // The new record was never stored, so deleting it means giving up the insert.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw UsageError("DataSet " + objectName().toStdString() + ": remove on an empty data set");
    checkCanModify();
    runHandler(handlers.beforeDelete);
    runHandler(handlers.beforeScroll);
    // The handlers may have closed the data set, emptied it or begun an insert. A record in edit
    // mode can be deleted; leaving editing later releases its lock.
    if (!isActive() || isEmpty() || m_state == State::Insert)
        return;
    const qint64 row = m_row;
    const qint64 countBefore = m_view.providerCount();
    withErrorHandler(
        handlers.deleteError, [&] { m_provider->removeRecord(m_currentId); },
        [this](const engine::Error &error) {
            // Someone else deleted the record first. The neighbour becomes current, and the error
            // still goes to deleteError.
            if (error.category() == engine::Error::Category::NotFound && isActive())
                dropLostRecord();
        });
    m_view.invalidate();
    if (m_view.providerCount() != countBefore - 1) {
        dropLostRecord(); // others changed the rows as well: start over on the neighbour
    } else {
        // The provider has already lost the row. With 5 rows before, its 4 plus the virtual one
        // keep the view at 5 until the removal is announced.
        m_view.setVirtualRow(row); // the deleted record, until the views are told
        dropInsertedRow();
        leaveEditing();
    }
    runHandler(handlers.afterDelete);
    runHandler(handlers.afterScroll);
}

void DataSet::checkBrowseMode()
{
    checkActive("checkBrowseMode");
    if (!isEditing())
        return;
    // Must come before the test of m_modified, because text still in a control sets that flag only
    // when it is written to its field.
    updateRecord();
    if (m_modified)
        postUpdated();
    else
        cancel();
}

// ---- filter and refresh ------------------------------------------------------------------

void DataSet::setFilter(const QString &text)
{
    if (text == m_filter)
        return;
    // Without an active filter the text is only remembered; open() or setFiltered() applies it
    // later.
    if (!isActive() || !m_filtered)
        m_filter = text;
    else
        applyFilter(text, true);
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (!isActive())
        m_filtered = filtered;
    else
        applyFilter(m_filter, filtered);
}

void DataSet::applyFilter(const QString &text, bool filtered)
{
    checkNotCalculating();
    checkBrowseMode();
    // The provider goes first: if it throws on the filter, m_filter and m_filtered keep their
    // previous values. The current record is not looked up again; the position returns to the
    // first row.
    m_provider->setFilter(text, filtered);
    m_filter = text;
    m_filtered = filtered;
    m_view.reset(m_provider.get());
    setPosition(0, true, false);
    loadCurrent();
    notifyDataSetChanged();
}

void DataSet::refresh()
{
    checkActive("refresh");
    checkNotCalculating();
    checkBrowseMode();
    m_provider->refresh();
    resync();
}

bool DataSet::refreshIfChanged()
{
    // Returns false instead of throwing when closed, editing or calculating, so rows are not
    // exchanged under an edit.
    if (m_state != State::Browse || m_calculating > 0)
        return false;
    const bool outside = m_provider->changedElsewhere();
    // refresh() stands first in the condition so that it runs even if an outside change is already
    // known.
    if (!m_provider->refresh() && !outside)
        return false;
    resync();
    return true;
}

// In browse mode, before an operation: rows another data set changed are taken in.
void DataSet::takeOutsideChanges()
{
    if (m_state == State::Browse && m_provider->changedElsewhere())
        resync();
}

// New rows from the provider; the current record stays current when it still exists.
void DataSet::resync()
{
    const qint64 oldRow = m_row;
    m_view.reset(m_provider.get());
    const qint64 row = m_currentId >= 0 ? m_provider->rowOf(m_currentId) : -1;
    // The record is searched by id, since its row number may have shifted. If it is gone, the old
    // row number is used within the new count: row 4 with 4 rows left becomes row 3.
    setPosition(row >= 0 ? row : oldRow, false, false);
    loadCurrent();
    notifyDataSetChanged();
}

void DataSet::flush()
{
    if (m_provider)
        m_provider->flush();
}

// ---- controls ----------------------------------------------------------------------------

void DataSet::enableControls()
{
    // Calls nest, and an extra one is ignored. Only when the count reaches 0 are the sources told,
    // to make up for the messages notify() dropped in between.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    notify([](DataSource &source) { source.notifyActive(); });
}

void DataSet::attach(DataSource *source)
{
    m_sources.push_back(source);
}

void DataSet::detach(DataSource *source)
{
    std::erase(m_sources, source);
}

template <typename Fn> void DataSet::notify(Fn &&fn)
{
    // Messages are dropped while controls are disabled, not queued.
    if (m_disableCount > 0)
        return;
    const auto sources = m_sources;
    for (DataSource *source : sources) {
        // A callback may detach or destroy other sources. The loop runs over a copy, and this test
        // skips those no longer attached.
        if (std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end())
            fn(*source);
    }
}

void DataSet::notifyRecordChanged(const Field *field)
{
    notify([field](DataSource &source) { source.notifyRecord(field); });
}

void DataSet::notifyStateChanged()
{
    notify([](DataSource &source) { source.notifyState(); });
}

void DataSet::notifyDataSetChanged()
{
    notify([](DataSource &source) { source.notifyDataSet(); });
}

void DataSet::notifyCalculatedChanged()
{
    // Without a handler calculate() changes nothing, so there is nothing to announce.
    if (!handlers.calcFields)
        return;
    for (const auto &field : m_fields) {
        if (field->isCalculated())
            notifyRecordChanged(field.get());
    }
}

QString stateName(DataSet::State state)
{
    switch (state) {
    case DataSet::State::Inactive:
        return u"Inactive"_s;
    case DataSet::State::Browse:
        return u"Browse"_s;
    case DataSet::State::Edit:
        return u"Edit"_s;
    case DataSet::State::Insert:
        return u"Insert"_s;
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace dataset
