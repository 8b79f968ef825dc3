#pragma once

#include "dataset/Abort.h"
#include "dataset/Field.h"
#include "dataset/RecordProvider.h"
#include "dataset/RowView.h"
#include "engine/Error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace dataset {

class DataLink;
class DataSet;
class DataSource;

using DataSetHandler = std::function<void(DataSet &dataSet)>;

// What a failed write does next: Fail passes the error on, Abort turns it into a silent
// dataset::Abort, Retry runs the write again.
enum class ErrorAction { Fail, Abort, Retry };
using ErrorHandler = std::function<ErrorAction(DataSet &dataSet, const engine::Error &error)>;

// The events of a data set. Each is optional. A before-handler may throw dataset::Abort to
// stop its operation before anything changed; errors thrown by handlers pass to the caller of
// the operation. Handlers may call other operations of the data set (post, cancel, close,
// open, locate, ...) except from calcFields, which may only read fields and write calculated
// ones.
struct DataSetHandlers {
    DataSetHandler beforeOpen, afterOpen, beforeClose, afterClose;
    DataSetHandler beforeInsert, afterInsert, beforeEdit, afterEdit;
    DataSetHandler beforePost, afterPost, beforeCancel, afterCancel;
    DataSetHandler beforeDelete, afterDelete, beforeScroll, afterScroll;
    DataSetHandler calcFields; // per record read, and after every change of a data field
    // Called when the storage refuses a write (edit: re-reading the record; post; delete).
    // Without a handler the engine::Error passes to the caller.
    ErrorHandler editError, postError, deleteError;
};

// A data set: a list of records from a RecordProvider with one current record, the modes
// browse, edit and insert, fields in a fixed order (data and calculated), events, a record
// filter and the bound controls that follow it through DataSource objects.
//
// State machine (each transition is done by the function named on it):
//
//                 open()
//   ┌──────────┐ ───────────► ┌──────────┐   edit() (on an empty set: insert())   ┌──────────┐
//   │ Inactive │              │  Browse  │ ─────────────────────────────────────► │   Edit   │
//   └──────────┘ ◄─────────── └──────────┘ ◄───────────────────────────────────── └──────────┘
//                 close()       │      ▲     post(): write the record, stay on it
//          (from Edit/Insert    │      │     cancel(): the stored values come back
//          after an implicit    │      │     remove(): delete the record
//          post)       insert() │      │
//    (a new empty record at the │      │     post(): write the new record and go to it
//     current position)         ▼      │     cancel(), remove(): drop it, back where it was
//                             ┌──────────┐
//                             │  Insert  │
//                             └──────────┘
//
// Implicit post (checkBrowseMode()): every operation that needs browse mode (moving to
// another record, locate, insert, setting or clearing the filter, refresh, close) first
// takes the typed text of the bound controls into the record, then posts when the record was
// modified and cancels silently when not. A before-post handler that throws dataset::Abort
// stops that operation too: the record stays in edit or insert mode with its changes and the
// move does not happen.
//
// "Modified" means a field was written since edit() or insert() - also by the after-insert
// handler, and also with the value it had.
//
// Per-mode behaviour of the other calls:
//   post()   in Browse or Inactive: does nothing (no events).
//   cancel() in Browse or Inactive: does nothing.
//   edit()   in Edit or Insert: does nothing.
//   remove() in Insert: = cancel(); in Edit: the changes are dropped and the record deleted.
//   Navigation, insert(), edit(), remove(), locate(), refresh() on an inactive data set throw
//   UsageError; remove() on an empty one too; edit()/insert() when !canModify() too.
//
// Event order (handlers of DataSetHandlers):
//   open:    beforeOpen, calcFields, afterOpen, afterScroll
//   close:   [implicit post], beforeClose, afterClose
//   move:    [implicit post], beforeScroll, calcFields, afterScroll (no events when the
//            position does not change)
//   insert:  [implicit post], beforeInsert, beforeScroll, calcFields, afterInsert, afterScroll
//   edit:    beforeEdit, calcFields, afterEdit (the record is read again from the source)
//   post:    beforePost, calcFields, afterPost
//   cancel:  beforeCancel, calcFields, afterCancel
//   remove:  beforeDelete, beforeScroll, calcFields, afterDelete, afterScroll
//   filter:  [implicit post], calcFields (first record)
// calcFields runs whenever a record is read from the source (once per record a grid reads;
// a record a grid has read just before is not calculated again) and after each write of a
// data field while editing.
//
// Rows: rowCount() is recordCount() plus the new record while inserting; rows are numbered
// from 0 in the order of the source; recNo() is the current row (-1 when empty).
//
// Several users: the current record is known by its record handle, not by its row. edit()
// takes the source's record lock (other users' edit() of the record is refused at once with
// engine::Error Locked; the data set stays in browse mode) and reads the record again; the
// lock goes with post, cancel, remove and close. Writes address the record by its handle:
// post writes only while the stored record still holds what edit() read. When another user
// changed it meanwhile (a program without record locks), post fails with engine::Error
// (Changed): the data set stays in edit mode showing the stored values, and the user's input
// is kept in rejectedInput() and named in the message. When it was deleted, post fails with
// engine::Error (NotFound) and the data set goes to browse mode on the row that took its
// place; no other record is written.
// Not thread-safe; GUI thread only.
class DataSet : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Fields given before open() fix the fields and their order. Data fields are matched to
    // the source's columns by name without letter case; one that is missing makes open() throw
    // engine::Error (NotFound), one whose type holds another kind of value (text, date,
    // integer, ...) engine::Error (Constraint). Without data fields the data set creates one
    // field per column of the source on open() (in front of the calculated ones) and drops
    // them on close(); pointers to those are valid until then. Throws UsageError while open
    // or for a name that exists already. A field added here lives as long as the data set.
    Field &addField(const QString &name, engine::FieldType type, int size = 0);
    Field &addCalculatedField(const QString &name, engine::FieldType type, int size = 0);

    [[nodiscard]] int fieldCount() const { return static_cast<int>(m_fields.size()); }
    [[nodiscard]] Field &field(int index) const;                 // precondition 0 <= index < fieldCount()
    [[nodiscard]] Field *findField(const QString &name) const;   // without letter case; nullptr
    [[nodiscard]] Field &fieldByName(const QString &name) const; // UsageError when absent

    DataSetHandlers handlers;

    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    [[nodiscard]] bool isActive() const { return m_state != State::Inactive; }
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    void first();
    void prior();
    void next();
    void last();
    void moveTo(qint64 row); // clamped to the rows
    // After first(), or prior() on the first row: bof. After last(), or next() on the last
    // row: eof. Both on an empty or closed data set; neither after any other move.
    [[nodiscard]] bool bof() const { return m_bof; }
    [[nodiscard]] bool eof() const { return m_eof; }
    [[nodiscard]] qint64 recNo() const { return m_row; }
    [[nodiscard]] qint64 rowCount() const { return isActive() ? m_view.count() : 0; }
    [[nodiscard]] qint64 recordCount() const; // stored records that pass the filter
    [[nodiscard]] bool isEmpty() const { return rowCount() == 0; }

    // Goes to the first record whose field equals the value exactly (see
    // RecordProvider::locate). False and no move when there is none.
    bool locate(const QString &fieldName, const engine::Value &value);

    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode();
    // Lets the bound controls write their typed text into the record (may throw Abort or
    // engine::Error from a set-text handler).
    void updateRecord();

    [[nodiscard]] bool isModified() const { return m_modified; }
    [[nodiscard]] bool canModify() const;
    [[nodiscard]] bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The record filter in the language of the source; kept while closed and applied on
    // open(). Changing either while open does an implicit post, applies it (an unaccepted
    // text throws engine::Error and leaves filter and rows as they were) and goes to the
    // first record.
    [[nodiscard]] const QString &filter() const { return m_filter; }
    void setFilter(const QString &text);
    [[nodiscard]] bool isFiltered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // Re-reads the rows (changes by others), staying on the current record when it still
    // exists. Implicit post first. Changes written by another data set on the same table of
    // this program are also taken in by the next move, locate, insert or edit.
    void refresh();
    // For an idle check on a timer: in browse mode, takes in the changes of others (other
    // processes, other data sets of this program) without any post, staying on the current
    // record (or, when it is gone, on the row that took its place). Does nothing while
    // closed, editing or inserting. True when the rows were read again.
    bool refreshIfChanged();

    // What post() refused to write after another user changed the record: the fields the
    // user had changed, with the values typed. Emptied by the next edit(), insert() or close().
    struct RejectedValue {
        int field;
        engine::Value value;
    };
    [[nodiscard]] const std::vector<RejectedValue> &rejectedInput() const { return m_rejected; }
    // Asks the source to have every posted change in its files now (nothing while closed).
    void flush();

    // While disabled (calls nest), the bound controls are not told about changes except to
    // take in their typed text; the last enableControls() tells them everything changed.
    void disableControls() { ++m_disableCount; }
    void enableControls();
    [[nodiscard]] bool controlsDisabled() const { return m_disableCount > 0; }

    // Rows for grids: the value or text of any row, the current one included (its edit
    // buffer while editing). Calculated fields and get-text handlers are applied. Blank / ""
    // for a row out of range.
    [[nodiscard]] engine::Value rowValue(qint64 row, int field);

    // Bulk reading for output that copies text as stored (exports), without moving and without
    // the rows' cache: whether a field is a data field whose source keeps its text as bytes, and
    // those bytes for every stored record that passes the filter, in order (visit(row, texts,
    // codePage), texts[k] of fields[k], see engine::StoredTextVisit). false, with nothing
    // visited, while closed, editing, or when the source cannot (the caller then reads
    // rowValue()). UsageError for a field that holdsStoredText() denies.
    [[nodiscard]] bool holdsStoredText(int field) const;
    bool visitStoredText(const std::vector<int> &fields, const engine::StoredTextVisit &visit);
    [[nodiscard]] QString rowText(qint64 row, int field, bool displayText = true);

protected:
    // Creates the provider for open(); throws engine::Error when the source cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<RecordProvider> createProvider() = 0;
    // The open provider (nullptr while closed), for subclasses.
    [[nodiscard]] RecordProvider *provider() const { return m_provider.get(); }
    // Throws UsageError unless closed; for setters of subclasses.
    void checkInactive(const char *what) const;

private:
    friend class Field;
    friend class DataSource;
    using Buffer = RowView::Buffer;

    // fields
    Field &appendField(const QString &name, engine::FieldType type, int size, FieldKind kind);
    void bindFields();
    void dropDynamicFields();
    [[nodiscard]] const engine::Value &activeValue(int field) const;
    void writeValue(Field &field, const engine::Value &value);

    // records and rows
    [[nodiscard]] Buffer bufferFromRecord(const engine::Record &record);
    [[nodiscard]] engine::Record recordFromBuffer() const;
    void calculate(Buffer &buffer);
    [[nodiscard]] Buffer readRow(qint64 row);
    void loadCurrent();
    const Buffer &rowBuffer(qint64 row);
    void setPosition(qint64 row, bool bof, bool eof);
    void scrollTo(qint64 row, bool bof, bool eof);
    void takeOutsideChanges();
    void resync();
    void checkActive(const char *what) const;
    void checkNotCalculating() const;
    void checkCanModify() const;

    // writing
    void postUpdated();
    void lockAndRead(qint64 id, engine::Record &record);
    void releaseLock();
    void showStoredAfterConflict(const engine::Error &error);
    void dropLostRecord();
    [[nodiscard]] QString rejectedText();
    void writeEdited();
    void writeInserted();
    void settleWrittenRow(qint64 newRow);
    void takeRowsAfterOutsideChange(qint64 newRow);
    void dropInsertedRow();
    void leaveEditing();
    // Throws error, or Abort when the handler shows it and answers so.
    [[noreturn]] void refuse(const ErrorHandler &handler, const engine::Error &error);
    // Runs write; a refusal is first settled (settle may put the data set in order and replace
    // the error with a fuller one), then handed to the handler.
    template <typename Fn> void withErrorHandler(const ErrorHandler &handler, Fn &&write);
    template <typename Fn, typename Settle>
    void withErrorHandler(const ErrorHandler &handler, Fn &&write, Settle &&settle);
    void runHandler(const DataSetHandler &handler);
    void applyFilter(const QString &text, bool filtered);

    // controls
    void attach(DataSource *source);
    void detach(DataSource *source);
    template <typename Fn> void notify(Fn &&fn);
    void notifyRecordChanged(const Field *field);
    void notifyStateChanged();
    void notifyDataSetChanged();
    void notifyCalculatedChanged();

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<int> m_columnOf; // field index -> provider column (-1: calculated)
    bool m_hasDynamicFields = false;
    std::unique_ptr<RecordProvider> m_provider;
    RowView m_view;
    State m_state = State::Inactive;
    qint64 m_row = -1;
    qint64 m_currentId = -1; // record handle of the current row (-1: none or new record)
    qint64 m_lockedId = -1;  // the record whose lock edit() took (-1: none)
    std::vector<RejectedValue> m_rejected;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    int m_calculating = 0;
    Buffer m_buffer;                  // the current record (the edit buffer while editing)
    Buffer m_stored;                  // the current record as stored, for cancel()
    engine::Record m_sourceRecord;    // full source record behind the edit buffer
    const Buffer *m_active = nullptr; // the record fields read from; nullptr = m_buffer
    Buffer *m_calcTarget = nullptr;   // the record calcFields writes, while calculating
    QString m_filter;
    bool m_filtered = false;
    int m_disableCount = 0;
    std::vector<DataSource *> m_sources;
};

// The name of a state for messages and tests: "Inactive", "Browse", "Edit", "Insert".
[[nodiscard]] QString stateName(DataSet::State state);

} // namespace dataset
