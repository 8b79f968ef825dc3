/*
 * Keeps the records of one table in memory and writes changes to its .db, index and memo files
 * through a journal. Reads begin with refresh(), which reloads when the .db header differs from
 * the one last seen. Changes run inside write(): it takes the exclusive access lock, catches up
 * with other processes, lets the caller alter m_data and then commits blocks, header and index as
 * one Transaction. A failed write marks the memory copy stale. Record locks are taken before the
 * access lock, never while holding it.
 */
#include "engine/TableStore.h"

#include "engine/Error.h"
#include "engine/FieldCodec.h"
#include "engine/Transaction.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {

namespace {

constexpr int kMaxFieldName = 25;
constexpr int kMaxFields = 255;
// Comes to 32762 bytes. The sum of the field widths may reach this value but not exceed it.
constexpr int kMaxRecordSize = 32 * 1024 - 6;
// 2147483647, the largest number insertRecord() gives out; the value has to fit the four bytes of
// an AutoInc field.
constexpr qint64 kMaxAutoInc = std::numeric_limits<qint32>::max();

// Tells which key types may be written. A table keyed on another type, Alpha for instance, can
// still be read and have records removed, but inserts and updates are refused. check() also relies
// on this list, because it compares keys as plain bytes.
bool keyTypeWritable(FieldType t)
{
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp:
    case FieldType::Logical:
        return true;
    default:
        return false;
    }
}

FieldDef normalized(FieldDef f)
{
    // Blob, Alpha, Bytes and Bcd fields keep the size given by the caller. For the other types the
    // type fixes the width, so a given size is replaced and cannot upset the record layout.
    const bool sized = FieldCodec::isBlob(f.type) || f.type == FieldType::Alpha ||
                       f.type == FieldType::Bytes || f.type == FieldType::Bcd;
    if (!sized)
        f.size = FieldCodec::recordBytes(f);
    return f;
}

// Empty when `fields` may be added to a table that has `existing`; else the fault.
QString fieldListFault(const std::vector<FieldDef> &fields, const std::vector<FieldDef> &existing)
{
    const CodePage cp;
    std::vector<QString> names;
    // Names are compared case-folded, so Name and NAME clash. New names join the list as they
    // pass, which also finds duplicates among the new fields themselves.
    for (const FieldDef &f : existing)
        names.push_back(f.name.toCaseFolded());
    int recordSize = 0;
    for (const FieldDef &f : existing)
        recordSize += FieldCodec::recordBytes(f);
    for (const FieldDef &f : fields) {
        QByteArray encoded;
        if (f.name.trimmed().isEmpty())
            return QStringLiteral("a field has no name");
        if (f.name.size() > kMaxFieldName)
            return QStringLiteral("%1: field names have at most %2 characters")
                .arg(f.name)
                .arg(kMaxFieldName);
        if (f.name.contains(QChar(0)) || !cp.encode(f.name, encoded))
            return QStringLiteral("%1: field name has a character outside code page 1252").arg(f.name);
        const QString folded = f.name.toCaseFolded();
        if (std::find(names.begin(), names.end(), folded) != names.end())
            return QStringLiteral("%1: a field of this name exists already").arg(f.name);
        names.push_back(folded);
        const QString fault = FieldCodec::checkDefinition(f);
        if (!fault.isEmpty())
            return fault;
        // A new field is measured as it will be stored, after normalized(). The existing fields
        // come from a header and are measured as they are.
        recordSize += FieldCodec::recordBytes(normalized(f));
    }
    // Old and new fields count together: 250 existing fields and 6 new ones make 256 and are
    // refused.
    if (names.size() > size_t(kMaxFields))
        return QStringLiteral("a table has at most %1 fields").arg(kMaxFields);
    if (recordSize > kMaxRecordSize)
        return QStringLiteral("records of %1 bytes are too large (at most %2)")
            .arg(recordSize)
            .arg(kMaxRecordSize);
    return {};
}

// Tries to open for reading and writing, then falls back to reading only. A missing file is
// reported at once, since a second attempt could not succeed. writable is set to false but never
// back to true, so when the .db, index and memo files share one flag, a single read-only file
// makes the whole table read-only.
std::unique_ptr<File> openTableFile(FileSystem &fs, const QString &path, bool &writable)
{
    try {
        return fs.open(path, OpenFlag::ReadWrite);
    } catch (const Error &e) {
        if (e.category() == Error::Category::NotFound)
            throw Error(Error::Category::NotFound, QStringLiteral("%1: file does not exist").arg(path));
    }
    writable = false;
    return fs.open(path, OpenFlag::ReadOnly);
}

void writeWholeFile(FileSystem &fs, const QString &path, const QByteArray &data)
{
    auto file = fs.open(path, OpenFlag::Create);
    file->write(0, data);
    // Synced before returning, so that a caller which renames the file next does not put a name on
    // data that is not yet on the disk.
    file->sync();
}

// Puts a new file in place: written and synced under a temporary name, then renamed.
void installFile(FileSystem &fs, const QString &path, const QByteArray &data)
{
    // The temporary name only adds a suffix to the path, so both names are in the same folder and
    // the rename does not have to move data.
    const QString temp = path + QStringLiteral("-new");
    try {
        writeWholeFile(fs, temp, data);
        fs.rename(temp, path);
        fs.syncFolderOf(path);
    } catch (const Error &) {
        try {
            fs.remove(temp);
        } catch (const Error &) {
        }
        // Throws the first error again. A failure to remove the temporary file was caught by the
        // inner handler and does not replace it.
        throw;
    }
}

bool hasBlobField(const std::vector<FieldDef> &fields)
{
    return std::any_of(fields.begin(), fields.end(),
                       [](const FieldDef &f) { return FieldCodec::isBlob(f.type); });
}

quint32 now()
{
    return quint32(QDateTime::currentSecsSinceEpoch());
}

} // namespace

// ---- files ---------------------------------------------------------------------------------

QString TableStore::companionPath(FileSystem &fs, const QString &dbPath, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    QString base = dbPath;
    bool upper = false;
    // The case of the last two letters decides the case of the extension. ORDERS.DB gives
    // ORDERS.PX, orders.db gives orders.px, and a mixed ending such as .Db counts as lower case.
    // Chopping two characters leaves the dot in place.
    if (dbPath.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) {
        base.chop(2);
        upper = dbPath.endsWith(QStringLiteral("DB"));
    } else {
        base += QLatin1Char('.');
    }
    const QString preferred = base + (upper ? ext.toUpper() : ext.toLower());
    const QString other = base + (upper ? ext.toLower() : ext.toUpper());
    // The other case is used only when that file exists and the preferred one does not. When
    // neither exists the preferred name is returned, and a new file gets that name.
    return !fs.exists(preferred) && fs.exists(other) ? other : preferred;
}

// Only works out the names; openFiles() opens the files. The initializers use m_dbPath, because
// the parameter has been moved from, so m_dbPath must be declared before the members that depend
// on it.
TableStore::TableStore(FileSystem &fs, QString dbPath, OpenMode mode)
    : m_fs(fs), m_dbPath(std::move(dbPath)), m_pxPath(companionPath(fs, m_dbPath, "px")),
      m_mbPath(companionPath(fs, m_dbPath, "mb")), m_mode(mode), m_journal(fs, Journal::pathFor(m_dbPath)),
      m_memo(m_mbPath)
{
}

TableStore::~TableStore()
{
    // The last one to close the table tidies the empty journal away.
    try {
        // The order of the tests matters. m_lock is null when opening failed early. The upgrade
        // succeeds only when no other handle has the table open, and a hot journal must stay
        // because the next open needs it to undo an interrupted write.
        if (m_lock && m_writable && m_lock->tryUpgradeOpen() && !m_journal.hot()) {
            m_fs.remove(m_journal.path());
            if (m_recordLocks.use_count() == 1) // no other table object of this process uses it
                m_fs.remove(m_recordLocks->path());
        }
    } catch (const Error &) {
        // an empty journal or lock file left behind does no harm
    }
    m_recordLocks.reset();
    m_lock.reset(); // before the file it locks
}

std::unique_ptr<TableStore> TableStore::open(FileSystem &fs, const QString &dbPath, OpenMode mode)
{
    // The store is owned before its files are opened, so an error in openFiles() destroys it and
    // gives back the files and locks taken so far.
    std::unique_ptr<TableStore> store(new TableStore(fs, dbPath, mode));
    store->openFiles();
    return store;
}

void TableStore::openFiles()
{
    m_db = openTableFile(m_fs, m_dbPath, m_writable);
    m_lock = std::make_unique<TableLock>(*m_db);
    // An exclusive open of a table that cannot be written takes only the shared open lock. The
    // lock comes before the companion files and the records are read, so that a table in exclusive
    // use is refused early.
    m_lock->acquireOpen(m_mode == OpenMode::Exclusive && m_writable);
    m_recordLocks = RecordLocks::of(m_fs, m_dbPath, m_db->identity());
    // Both companion files are optional here. Whether a missing one matters depends on the header,
    // which loadAll() reads.
    if (m_fs.exists(m_pxPath))
        m_px = openTableFile(m_fs, m_pxPath, m_writable);
    if (m_fs.exists(m_mbPath))
        m_mb = std::make_unique<CachedFile>(openTableFile(m_fs, m_mbPath, m_writable));
    reload();
}

Journal::Files TableStore::files() const
{
    return {m_db.get(), m_px.get(), m_mb.get()};
}

// Reads the table again and replaces the memory copy. The caller must hold the access lock, shared
// or exclusive. The records are read into a local object and moved to m_data only after the memo
// and index files were accepted, so an error leaves the previous records in place. Afterwards
// Location values and record pointers obtained earlier are no longer valid.
void TableStore::loadAll()
{
    TableData data = TableData::load(*m_db, m_nextSyntheticId);
    const DbHeader &h = data.header();
    if (hasBlobField(h.fields())) {
        // The memo file may be missing from m_mb although the table now has a blob field, for
        // example after another process added one. It is therefore looked for again at each load,
        // as is the index file below.
        if (!m_mb && m_fs.exists(m_mbPath))
            m_mb = std::make_unique<CachedFile>(openTableFile(m_fs, m_mbPath, m_writable));
        if (!m_mb)
            throw Error(Error::Category::Corrupt,
                        QStringLiteral("%1: memo file of the table is missing").arg(m_mbPath));
        m_mb->drop(); // read again when a blob is needed
        MemoFile::checkHeader(m_mb->file());
    }
    if (h.keyed() && !m_px && m_fs.exists(m_pxPath))
        m_px = openTableFile(m_fs, m_pxPath, m_writable);
    m_index.reset();
    if (h.keyed() && m_px)
        m_index = PrimaryIndex::read(*m_px, h);
    m_data = std::move(data);
    m_memo.forget();
    // Remembers the part of the header that headerChanged() compares. The change count grows with
    // each load, even if the records turn out to be the same.
    m_seenHeader = m_data->header().bytes().left(DbHeader::kChangeWindow);
    ++m_changeCount;
    m_stale = false;
}

void TableStore::recoverHotJournal()
{
    if (!m_writable)
        throw Error(Error::Category::Io,
                    QStringLiteral("%1: an interrupted write must be undone, but the table cannot be written")
                        .arg(m_dbPath));
    // Rolling back rewrites the table files, so readers must be kept out. The result is not
    // needed, because withSharedAccess() looks at the journal again, and another process may have
    // recovered it before this lock was granted.
    AccessGuard guard(*m_lock, true);
    (void)m_journal.recover(files(), m_db->identity());
}

// Runs read() under the shared access lock, but only when no interrupted write is pending. Writers
// work under the exclusive lock, so a hot journal seen while holding the shared one was left by a
// write that did not finish. read() must not take the access lock itself.
void TableStore::withSharedAccess(const std::function<void()> &read)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        {
            // The inner scope ends the shared lock before recoverHotJournal() asks for the
            // exclusive one; both use the same TableLock, which does not count nested locks. After
            // five rounds that each met a hot journal the loop gives up.
            AccessGuard guard(*m_lock, false);
            if (!m_journal.hot()) {
                read();
                return;
            }
        }
        recoverHotJournal();
    }
    throw Error(Error::Category::Locked,
                QStringLiteral("%1: interrupted writes keep reappearing").arg(m_dbPath));
}

void TableStore::reload()
{
    withSharedAccess([this] { loadAll(); });
}

// Compares the header on disk with the one last loaded or written. Before the first load
// m_seenHeader is empty and counts as changed. The mapped view saves a read call; without it the
// bytes are read, and a short read also counts as a change.
bool TableStore::headerChanged()
{
    if (m_seenHeader.size() != DbHeader::kChangeWindow)
        return true;
    // Our writers never cut the .db below its header, so the mapped view stays valid.
    if (const char *head = m_db->liveHead(DbHeader::kChangeWindow))
        return std::memcmp(head, m_seenHeader.constData(), DbHeader::kChangeWindow) != 0;
    std::array<char, DbHeader::kChangeWindow> current;
    const qint64 n = m_db->read(0, current.data(), qint64(current.size()));
    return n != qint64(current.size()) ||
           std::memcmp(current.data(), m_seenHeader.constData(), current.size()) != 0;
}

bool TableStore::refresh()
{
    // An exclusive open skips the look at the header, because no other process can write the
    // table. A stale copy, left by a failed write, is reloaded in both modes.
    if (!m_stale && (m_mode == OpenMode::Exclusive || !headerChanged()))
        return false;
    reload();
    return true;
}

// ---- reading -------------------------------------------------------------------------------

qint64 TableStore::recordCount()
{
    refresh();
    return m_data->recordCount();
}

std::vector<RecordId> TableStore::recordIds()
{
    refresh();
    return m_data->recordIds();
}

// Finds a record for reading. The NotFound category matters: TableSnapshot turns it into a blank
// value when the record has been removed since the snapshot was taken.
TableData::Location TableStore::locate(RecordId id) const
{
    const auto at = m_data->locate(id);
    if (!at)
        throw Error(Error::Category::NotFound,
                    QStringLiteral("%1: record %2 does not exist").arg(m_dbPath).arg(id));
    return *at;
}

// Same search as locate(), but a missing record is reported with recordDeletedError(), so that a
// caller saving an edit can tell this case from others.
TableData::Location TableStore::locateForWrite(RecordId id) const
{
    const auto at = m_data->locate(id);
    if (!at)
        throw recordDeletedError();
    return *at;
}

bool TableStore::holds(TableData::Location at, const Record &values)
{
    if (values.size() != fields().size())
        return false;
    for (int i = 0; i < int(values.size()); ++i) {
        // Compares decoded values, not stored bytes, so expected can be a record that was read
        // earlier. The first difference ends the comparison.
        if (decode(at, i) != values[size_t(i)])
            return false;
    }
    return true;
}

void TableStore::requireWritable() const
{
    if (!m_writable)
        throw Error(Error::Category::Io,
                    QStringLiteral("%1: table cannot be written (read-only file)").arg(m_dbPath));
}

void TableStore::lockRecord(RecordId id)
{
    // The record lock is taken first and the record looked up afterwards. In the other order
    // another process could remove the record between the look and the lock.
    if (!m_recordLocks->tryAcquire(id))
        throw recordLockedError();
    try {
        refresh();
        if (!m_data->locate(id))
            throw recordDeletedError();
    } catch (...) {
        // Given back after any exception, also when refresh() fails, because the caller of a
        // failed lockRecord() has no reason to call unlockRecord().
        m_recordLocks->release(id);
        throw;
    }
}

void TableStore::unlockRecord(RecordId id)
{
    m_recordLocks->release(id);
}

// Returns the bytes of a blob field of a record in memory. The view may lie in scratch, so scratch
// must live, and not be reused, as long as the view is in use.
QByteArrayView TableStore::blobView(const char *record, int fieldIndex, QByteArray &scratch)
{
    const FieldDef &f = fields()[size_t(fieldIndex)];
    return m_memo.view(m_mb.get(), record + m_data->header().fieldOffsets()[size_t(fieldIndex)], f.size,
                       f.type, scratch);
}

Value TableStore::decode(TableData::Location at, int fieldIndex)
{
    const FieldDef &f = fields()[size_t(fieldIndex)];
    const char *record = m_data->record(at);
    try {
        if (!FieldCodec::isBlob(f.type))
            return FieldCodec::decode(f, record + m_data->header().fieldOffsets()[size_t(fieldIndex)],
                                      m_data->header().codePage());
        QByteArray scratch;
        const QByteArrayView data = blobView(record, fieldIndex, scratch);
        // An empty blob becomes a blank Value, so an empty memo and a blank one read the same.
        // Memo and formatted memo data is decoded to text; other blobs are copied out as bytes,
        // since the view does not outlive this function.
        if (data.isEmpty())
            return {};
        if (f.type == FieldType::Memo || f.type == FieldType::FmtMemo)
            return m_data->header().codePage().decode(data);
        return data.toByteArray();
    } catch (const Error &e) {
        // Keeps the category and adds where the damage is. Slots count from 0 in memory and from 1
        // in messages, so slot 4 is reported as record 5.
        throw Error(e.category(), QStringLiteral("%1: block %2 record %3: %4")
                                      .arg(m_dbPath)
                                      .arg(at.block)
                                      .arg(at.slot + 1)
                                      .arg(e.message()));
    }
}

bool TableStore::usesMemoFile(TableData::Location at) const
{
    const DbHeader &h = m_data->header();
    const char *record = m_data->record(at);
    for (size_t i = 0; i < h.fields().size(); ++i) {
        const FieldDef &f = h.fields()[i];
        if (FieldCodec::isBlob(f.type) && MemoFile::usesMemoFile(record + h.fieldOffsets()[i], f.size))
            return true;
    }
    return false;
}

bool TableStore::needsMemoImage(TableData::Location at) const
{
    // The image is needed only for a record with data in the memo file, so a record without any
    // does not cause the whole file to be loaded. The cheap test comes first and saves the walk
    // over the fields once the image is there.
    return memoImageMissing() && usesMemoFile(at);
}

void TableStore::loadMemoImage()
{
    // The copy must belong to the records in memory: read it under the shared access lock, after
    // making sure no other process changed the table since they were read.
    withSharedAccess([this] {
        // Calls loadAll() and not refresh(), because the shared access lock is held already and
        // refresh() would take it again. The image is loaded afterwards, since loadAll() drops it.
        if (headerChanged())
            loadAll();
        if (m_mb)
            m_mb->load();
    });
}

Record TableStore::read(RecordId id)
{
    refresh();
    auto at = locate(id);
    // Checked before any field is decoded, because loading the image can reload the records and
    // would invalidate the location in the middle of the record.
    if (needsMemoImage(at)) {
        loadMemoImage();
        at = locate(id); // the records may have been reloaded
    }
    Record r;
    r.reserve(fields().size());
    for (int i = 0; i < int(fields().size()); ++i)
        r.push_back(decode(at, i));
    return r;
}

// Gives one value for each id, in the order of ids. An id that is not found yields a blank and no
// error, unlike value(), so the result keeps the length of ids and can be indexed by row.
std::vector<Value> TableStore::column(const std::vector<RecordId> &ids, int fieldIndex)
{
    refresh();
    checkFieldIndex(fieldIndex);
    // For a blob column the image is loaded without testing single records, as reading many blobs
    // one at a time would cost more.
    if (FieldCodec::isBlob(fields()[size_t(fieldIndex)].type) && memoImageMissing())
        loadMemoImage();
    std::vector<Value> values;
    values.reserve(ids.size());
    visitLocated(ids, [&](size_t, const std::optional<TableData::Location> &at) {
        values.push_back(at ? decode(*at, fieldIndex) : Value());
    });
    return values;
}

template <typename Visit> void TableStore::visitLocated(const std::vector<RecordId> &ids, Visit &&visit) const
{
    // Usually ids follow the table order: walk the blocks instead of looking each id up.
    size_t done = 0;
    // Walks the table as long as it agrees with ids and looks up the rest singly. With records 1,
    // 2, 3, 4 and ids 1, 2, 5, the walk delivers 1 and 2, stops at 3, and 5 is then looked up and
    // visited as an empty location. With ids 2, 3 it stops at once and both are looked up.
    m_data->visitInOrder([&](RecordId id, TableData::Location at) {
        if (done == ids.size() || ids[done] != id)
            return false;
        visit(done++, std::optional<TableData::Location>(at));
        return true;
    });
    for (; done < ids.size(); ++done)
        visit(done, m_data->locate(ids[done]));
}

void TableStore::visitStoredText(const std::vector<RecordId> &ids, const std::vector<int> &fieldIndexes,
                                 const StoredTextVisit &visit)
{
    refresh();
    bool blob = false;
    // All fields are checked before the first visit, so a wrong field raises its error before the
    // visitor has seen a row.
    for (const int field : fieldIndexes) {
        checkFieldIndex(field);
        const FieldType type = fields()[size_t(field)].type;
        if (!isStoredText(type))
            throw Error(Error::Category::Unsupported, QStringLiteral("%1: field %2 does not hold text")
                                                          .arg(m_dbPath, fields()[size_t(field)].name));
        blob = blob || FieldCodec::isBlob(type);
    }
    if (blob && memoImageMissing())
        loadMemoImage();
    const DbHeader &h = m_data->header();
    std::vector<QByteArrayView> texts(fieldIndexes.size());
    // Each field has its own buffer, so that several memo texts of one record can be held side by
    // side. The buffers are used again for the next record, so the visitor must not keep the
    // views.
    std::vector<QByteArray> scratch(fieldIndexes.size());
    visitLocated(ids, [&](size_t i, const std::optional<TableData::Location> &at) {
        const char *record = at ? m_data->record(*at) : nullptr;
        for (size_t k = 0; k < fieldIndexes.size(); ++k) {
            const int field = fieldIndexes[k];
            if (!record) {
                // A record that is gone is visited with empty texts, which keeps the index i in
                // step with ids.
                texts[k] = {};
            } else if (FieldCodec::isBlob(fields()[size_t(field)].type)) {
                texts[k] = blobView(record, field, scratch[k]);
            } else {
                const char *bytes = record + h.fieldOffsets()[size_t(field)];
                const int size = fields()[size_t(field)].size;
                // The text ends at the first zero byte. Smith in a field of size 10 gives a view
                // of 5 bytes, while a text that fills the field has no zero and gives all 10.
                const auto end = static_cast<const char *>(std::memchr(bytes, 0, size_t(size)));
                texts[k] = QByteArrayView(bytes, end ? end - bytes : size);
            }
        }
        visit(i, texts, h.codePage());
    });
}

// Callers refresh first, because a reload can change the number of fields. NotFound lets
// TableSnapshot read a field that the layout no longer has as blank.
void TableStore::checkFieldIndex(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= int(fields().size()))
        throw Error(Error::Category::NotFound,
                    QStringLiteral("%1: no field number %2").arg(m_dbPath).arg(fieldIndex));
}

Value TableStore::value(RecordId id, int fieldIndex)
{
    refresh();
    checkFieldIndex(fieldIndex);
    auto at = locate(id);
    // After loadMemoImage() the location is looked up again, as the records may have been reloaded
    // and the record moved or removed.
    if (FieldCodec::isBlob(fields()[size_t(fieldIndex)].type) && needsMemoImage(at)) {
        loadMemoImage();
        at = locate(id);
    }
    return decode(at, fieldIndex);
}

void TableStore::values(RecordId id, const std::vector<int> &fieldIndexes, Record &out)
{
    refresh();
    bool blob = false;
    for (const int field : fieldIndexes) {
        checkFieldIndex(field);
        // One blob field among those asked for is enough to consider the memo image. The test is
        // made once for the record and not for each field.
        blob = blob || FieldCodec::isBlob(fields()[size_t(field)].type);
    }
    auto at = locate(id);
    if (blob && needsMemoImage(at)) {
        loadMemoImage();
        at = locate(id);
    }
    out.resize(fieldIndexes.size());
    for (size_t i = 0; i < fieldIndexes.size(); ++i)
        out[i] = decode(at, fieldIndexes[i]);
}

// ---- writing -------------------------------------------------------------------------------

TableStore::Prepared TableStore::prepare(const Record &record) const
{
    // Turns the values into a record image and encoded blobs without touching the files, so an
    // unsuitable value is reported before any lock is taken for the write. The blobs stay apart
    // because their place in the memo file is known only inside the transaction.
    const auto &defs = fields();
    if (record.size() != defs.size())
        throw Error(Error::Category::Constraint,
                    QStringLiteral("%1: record has %2 values, the table %3 fields")
                        .arg(m_dbPath)
                        .arg(record.size())
                        .arg(defs.size()));
    const DbHeader &h = m_data->header();
    Prepared p;
    p.bytes = QByteArray(h.recordSize(), '\0');
    p.blobs.resize(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        const FieldDef &f = defs[i];
        const Value &v = record[i];
        // The bytes stay zero. For a blank value that is the stored form; an AutoInc value given
        // by the caller is ignored, and insertRecord() or replaceRecord() fills it in.
        if (f.type == FieldType::AutoInc || isBlank(v))
            continue;
        if (!FieldCodec::isBlob(f.type)) {
            FieldCodec::encode(f, v, p.bytes.data() + h.fieldOffsets()[i], h.codePage());
        } else if (f.type == FieldType::Memo || f.type == FieldType::FmtMemo) {
            const QString *text = std::get_if<QString>(&v);
            if (!text)
                throw Error(Error::Category::Constraint,
                            QStringLiteral("%1: value is not a text").arg(f.name));
            if (!h.codePage().encode(*text, p.blobs[i]))
                throw Error(Error::Category::Constraint,
                            QStringLiteral("%1: text contains a character outside code page %2")
                                .arg(f.name)
                                .arg(h.codePage().number()));
        } else {
            const QByteArray *data = std::get_if<QByteArray>(&v);
            if (!data)
                throw Error(Error::Category::Constraint,
                            QStringLiteral("%1: value is not a byte string").arg(f.name));
            p.blobs[i] = *data;
        }
    }
    return p;
}

// Looks at the key fields only, which are the first fields of the table. A table without a key
// passes, whatever its field types are.
void TableStore::requireWritableKey() const
{
    const DbHeader &h = m_data->header();
    for (int i = 0; i < h.keyFieldCount(); ++i) {
        if (!keyTypeWritable(h.fields()[size_t(i)].type))
            throw Error(Error::Category::Unsupported,
                        QStringLiteral("%1: changing tables keyed on a field like %2 is not supported")
                            .arg(m_dbPath, h.fields()[size_t(i)].name));
    }
}

// Writes the blobs of a prepared record and puts their in-record part into p.bytes. It must run
// before p.bytes goes into m_data. old is the record being replaced, or null for a new one.
void TableStore::storeBlobs(Transaction &tx, Prepared &p, const char *old)
{
    const DbHeader &h = m_data->header();
    for (size_t i = 0; i < h.fields().size(); ++i) {
        const FieldDef &f = h.fields()[i];
        if (!FieldCodec::isBlob(f.type))
            continue;
        char *out = p.bytes.data() + h.fieldOffsets()[i];
        QByteArray scratch;
        // An unchanged blob is not written again: the old in-record bytes are copied, so the new
        // record refers to the same data. releaseBlobs() then sees equal bytes and leaves that
        // data alone.
        if (old && blobView(old, int(i), scratch) == p.blobs[i]) {
            std::memcpy(out, old + h.fieldOffsets()[i], size_t(FieldCodec::recordBytes(f)));
            continue;
        }
        // An empty blob needs no memo file, so records without blob data can be stored even when
        // the file is absent.
        if (!p.blobs[i].isEmpty() && !m_mb)
            throw Error(Error::Category::Corrupt,
                        QStringLiteral("%1: memo file of the table is missing").arg(m_mbPath));
        m_memo.store(tx, p.blobs[i], f.size, f.type, out);
    }
}

void TableStore::releaseBlobs(Transaction &tx, const char *record, const char *keep)
{
    const DbHeader &h = m_data->header();
    for (size_t i = 0; i < h.fields().size(); ++i) {
        const FieldDef &f = h.fields()[i];
        if (!FieldCodec::isBlob(f.type) || !m_mb)
            continue;
        const int at = h.fieldOffsets()[i];
        // Equal bytes mean that the record in keep still refers to this blob, so releasing it
        // would free data in use. With keep null, as when removing a record, each blob is
        // released.
        if (keep && std::memcmp(record + at, keep + at, size_t(FieldCodec::recordBytes(f))) == 0)
            continue;
        m_memo.release(tx, record + at, f.size);
    }
}

// Creates the index file of a keyed table that has none. It runs before write() builds the
// Transaction, which takes its file pointers from files(). The new index starts without the
// existing records; update() in finishWrite() works out its contents.
void TableStore::ensureIndexFile()
{
    if (!m_data->header().keyed() || m_px)
        return;
    installFile(m_fs, m_pxPath, PrimaryIndex::createNew(m_data->header(), m_pxPath).image());
    m_px = m_fs.open(m_pxPath, OpenFlag::ReadWrite);
    m_index = PrimaryIndex::read(*m_px, m_data->header());
}

// addFields() calls this before write(), so that the Transaction knows the memo file and loadAll()
// finds it if it has to read the table again. An existing memo file is left as it is.
void TableStore::ensureMemoFile()
{
    if (m_mb)
        return;
    installFile(m_fs, m_mbPath, MemoFile::newFileImage());
    m_mb = std::make_unique<CachedFile>(m_fs.open(m_mbPath, OpenFlag::ReadWrite));
}

// Hands the changed parts of the table to the transaction, after the caller's change is complete.
// The header bytes are taken after prepareWrite(), so that they describe the state being written.
void TableStore::finishWrite(Transaction &tx)
{
    TableData &d = *m_data;
    for (const int block : d.prepareWrite(now()))
        tx.write(Journal::Db, d.header().blockOffset(block), d.blockBytes(block));
    tx.write(Journal::Db, 0, d.header().bytes());
    m_pendingIndex.reset();
    if (d.header().keyed() && m_index) {
        // The new index state is kept in m_pendingIndex and not yet applied. If the commit fails,
        // m_index has not run ahead of the file.
        m_pendingIndex = m_index->update(d, d.header().changeCount1());
        for (const auto &[offset, bytes] : m_pendingIndex->writes)
            tx.write(Journal::Px, offset, bytes);
    }
}

// Runs one change from lock to commit. change() works on m_data and writes memo data through the
// transaction; it must look up its records itself, because the table may be reloaded before it is
// called. It must not call refresh() or take the access lock, which is held here.
void TableStore::write(const std::function<void(Transaction &)> &change)
{
    requireWritable();
    AccessGuard guard(*m_lock, true);
    // Another process may have died while writing. Its write is undone first, and since that
    // changes the files, the memory copy is marked stale and loaded again below.
    if (m_journal.hot()) {
        (void)m_journal.recover(files(), m_db->identity());
        m_stale = true;
    }
    // loadAll() is called directly. Going through reload() would take the access lock as shared
    // and release it at the end of its guard, leaving the write without a lock.
    if (m_stale || (m_mode == OpenMode::Shared && headerChanged()))
        loadAll();
    ensureIndexFile();
    // Engine-assigned ids must survive the reload after a failed write (the files are unchanged).
    const std::vector<RecordId> idsBefore = m_data->idIsKey() ? std::vector<RecordId>() : m_data->recordIds();
    Transaction tx(m_journal, files(), m_db->identity());
    try {
        change(tx);
        finishWrite(tx);
        tx.commit();
    } catch (const Error &) {
        // m_data may hold half of the change, so it is stale until it has been loaded again. If
        // the journal is still hot, the files are not read here; the next access rolls them back
        // first.
        m_stale = true;
        m_memo.forget();
        try {
            if (!m_journal.hot()) {
                loadAll();
                (void)m_data->adoptIds(idsBefore);
            }
        } catch (const Error &) {
            // stays stale; the next access tries again
        }
        throw;
    }
    // From here on the files and m_data agree. The index changes are adopted, and the header just
    // written is remembered, so that headerChanged() does not take this write for one of another
    // process.
    m_data->clearDirty();
    if (m_index && m_pendingIndex)
        m_index->adopt(std::move(*std::exchange(m_pendingIndex, std::nullopt)));
    m_seenHeader = m_data->header().bytes().left(DbHeader::kChangeWindow);
    ++m_changeCount;
}

std::vector<RecordId> TableStore::insert(const std::vector<Record> &records)
{
    return apply(records, {}, {});
}

void TableStore::update(RecordId id, const Record &record, const Record *expected)
{
    // refresh() and prepare() come first, so that the record is measured against the present
    // layout. The record lock is then taken before write() and held until after the commit.
    refresh();
    Prepared p = prepare(record);
    requireWritableKey();
    requireWritable();
    const RecordLockGuard lock(*m_recordLocks, id);
    write([&](Transaction &tx) {
        // The comparison with expected happens under the exclusive access lock, on records just
        // checked for changes. No other process can alter the record between the comparison and
        // the replacement.
        const TableData::Location at = locateForWrite(id);
        if (expected && !holds(at, *expected))
            throw recordChangedError();
        replaceRecord(tx, id, p);
    });
}

void TableStore::remove(RecordId id)
{
    apply({}, {}, {id});
}

// Makes all changes in one transaction, in the order updates, removes, inserts. If one fails, none
// of them reaches the table. The returned ids follow the order of inserts.
std::vector<RecordId> TableStore::apply(const std::vector<Record> &inserts,
                                        const std::vector<std::pair<RecordId, Record>> &updates,
                                        const std::vector<RecordId> &removes)
{
    refresh();
    std::vector<Prepared> added;
    added.reserve(inserts.size());
    for (const Record &r : inserts)
        added.push_back(prepare(r));
    std::vector<Prepared> changed;
    changed.reserve(updates.size());
    for (const auto &u : updates)
        changed.push_back(prepare(u.second));
    // Removing records does not need a key type that can be written, so a call with removes only
    // passes for any keyed table.
    if (!inserts.empty() || !updates.empty())
        requireWritableKey();
    // write() tests this too, but here it comes before the record locks are taken.
    requireWritable();
    std::vector<std::unique_ptr<RecordLockGuard>> locks;
    for (const auto &u : updates)
        locks.push_back(std::make_unique<RecordLockGuard>(*m_recordLocks, u.first));
    for (const RecordId id : removes)
        locks.push_back(std::make_unique<RecordLockGuard>(*m_recordLocks, id));
    std::vector<RecordId> ids;
    write([&](Transaction &tx) {
        ids.clear();
        for (size_t i = 0; i < updates.size(); ++i)
            replaceRecord(tx, updates[i].first, changed[i]);
        for (const RecordId id : removes)
            removeRecord(tx, id);
        for (Prepared &p : added)
            ids.push_back(insertRecord(tx, p));
    });
    return ids;
}

RecordId TableStore::insertRecord(Transaction &tx, Prepared &p)
{
    TableData &d = *m_data;
    DbHeader &h = d.header();
    // Where the id is the key, the highest id counts as well: with a header counter of 7 and a
    // highest id of 9 the next number is 10. Otherwise the counter alone decides and gives 8.
    const qint64 next = qint64(qMax<qint64>(h.autoIncrement(), d.idIsKey() ? d.maxId() : 0)) + 1;
    if (next > kMaxAutoInc)
        throw Error(Error::Category::Constraint,
                    QStringLiteral("%1: auto-increment values are used up").arg(m_dbPath));
    bool hasAutoInc = false;
    for (size_t i = 0; i < h.fields().size(); ++i) {
        if (h.fields()[i].type == FieldType::AutoInc) {
            FieldCodec::encodeInt(p.bytes.data() + h.fieldOffsets()[i], 4, next);
            hasAutoInc = true;
        }
    }
    // The counter moves up to the number just used, so removing the newest record does not make
    // its number come again.
    if (hasAutoInc)
        h.setAutoIncrement(quint32(next));
    // Without a key to serve as id, the record gets an engine number, which exists only in memory.
    const RecordId id = d.idIsKey() ? next : m_nextSyntheticId++;
    storeBlobs(tx, p, nullptr);
    d.insert(p.bytes, id);
    return id;
}

void TableStore::replaceRecord(Transaction &tx, RecordId id, Prepared &p)
{
    TableData &d = *m_data;
    const DbHeader &h = d.header();
    // A copy is needed, because the record in m_data is overwritten or removed below while the old
    // bytes are still compared.
    const QByteArray old(d.record(locateForWrite(id)), h.recordSize());
    for (size_t i = 0; i < h.fields().size(); ++i) {
        // The stored AutoInc value is kept. prepare() left these bytes zero, so without this step
        // an update would erase the number.
        if (h.fields()[i].type == FieldType::AutoInc)
            std::memcpy(p.bytes.data() + h.fieldOffsets()[i], old.constData() + h.fieldOffsets()[i], 4);
    }
    storeBlobs(tx, p, old.constData());
    // Must follow storeBlobs(), which fills in the blob parts of p.bytes that are compared here.
    releaseBlobs(tx, old.constData(), p.bytes.constData());
    // A changed key means a new place in the key order, so the record is taken out and inserted
    // again under the same id. With the same key, or no key, it is replaced where it is.
    if (h.keyed() && std::memcmp(old.constData(), p.bytes.constData(), size_t(d.keyBytes())) != 0) {
        d.remove(id);
        d.insert(p.bytes, id);
    } else {
        d.replace(id, p.bytes);
    }
}

void TableStore::removeRecord(Transaction &tx, RecordId id)
{
    TableData &d = *m_data;
    // Copied before the removal; the blobs are released with the help of these bytes.
    const QByteArray old(d.record(locateForWrite(id)), d.header().recordSize());
    releaseBlobs(tx, old.constData(), nullptr);
    d.remove(id);
}

void TableStore::addFields(const std::vector<FieldDef> &added)
{
    refresh();
    if (added.empty())
        return;
    const QString fault = fieldListFault(added, fields());
    if (!fault.isEmpty())
        throw Error(Error::Category::Constraint, QStringLiteral("%1: %2").arg(m_dbPath, fault));
    // DbHeader::createNew() below is given no code page, so a table in a page other than 1252
    // would not keep its own.
    if (m_data->header().codePage().number() != 1252)
        throw Error(Error::Category::Unsupported,
                    QStringLiteral("%1: restructuring tables in code page %2 is not supported")
                        .arg(m_dbPath)
                        .arg(m_data->header().codePage().number()));
    if (!m_writable)
        throw Error(Error::Category::Io,
                    QStringLiteral("%1: table cannot be written (read-only file)").arg(m_dbPath));
    // The record layout changes for everyone, so no other handle may have the table open. An
    // exclusive open has this lock already; a shared one is upgraded and, by the scope guard,
    // downgraded again on return or error.
    const bool upgrade = m_mode == OpenMode::Shared;
    if (upgrade && !m_lock->tryUpgradeOpen())
        throw Error(Error::Category::Locked,
                    QStringLiteral("%1: table is in use by another program").arg(m_dbPath));
    const auto downgrade = qScopeGuard([&] {
        if (upgrade)
            m_lock->downgradeOpen();
    });
    if (hasBlobField(added))
        ensureMemoFile();
    write([&](Transaction &tx) {
        const TableData &old = *m_data;
        std::vector<FieldDef> all = old.header().fields();
        for (const FieldDef &f : added)
            all.push_back(normalized(f));
        int recordSize = 0;
        for (const FieldDef &f : all)
            recordSize += FieldCodec::recordBytes(f);
        // The block size can grow but not shrink. With old blocks of 4096 bytes the first value is
        // 4; if the wider record asks for 8, the new table uses 8.
        const int kb = qMax(old.header().blockSize() / 1024, DbHeader::chooseBlockSizeKb(recordSize));
        DbHeader header =
            DbHeader::createNew(all, old.header().keyFieldCount(), kb, QFileInfo(m_dbPath).fileName());
        header.setAutoIncrement(old.header().autoIncrement());
        TableData fresh(header);
        // New fields stand behind the old ones, so each old record stays valid as the beginning of
        // the new one. A record of 20 bytes with 8 bytes of new fields becomes 28 bytes, the last
        // 8 zero, which reads as blank.
        const QByteArray blank(recordSize - old.header().recordSize(), '\0');
        for (const RecordId id : old.recordIds())
            fresh.insert(QByteArray(old.record(*old.locate(id)), old.header().recordSize()) + blank, id);
        // With a header of 2048 bytes and 3 blocks of 4096 the new size is 14336. The file is cut
        // only when it is longer than that. old refers to *m_data, so it must not be used for the
        // old records after the move that follows.
        const qint64 newSize = header.headerSize() + qint64(fresh.chain().size()) * header.blockSize();
        m_data = std::move(fresh);
        if (newSize < tx.size(Journal::Db))
            tx.truncate(Journal::Db, newSize);
    });
}

// ---- create, remove, check -----------------------------------------------------------------

void TableStore::create(FileSystem &fs, const QString &dbPath, const std::vector<FieldDef> &given,
                        int keyFieldCount)
{
    try {
        createFiles(fs, dbPath, given, keyFieldCount);
    } catch (const Error &e) {
        // a missing folder is a failure to write the files, not a missing table
        if (e.category() == Error::Category::NotFound)
            throw Error(Error::Category::Io, e.message());
        throw;
    }
}

void TableStore::createFiles(FileSystem &fs, const QString &dbPath, const std::vector<FieldDef> &given,
                             int keyFieldCount)
{
    if (given.empty())
        throw Error(Error::Category::Constraint,
                    QStringLiteral("%1: a table needs at least one field").arg(dbPath));
    const QString fault = fieldListFault(given, {});
    if (!fault.isEmpty())
        throw Error(Error::Category::Constraint, QStringLiteral("%1: %2").arg(dbPath, fault));
    std::vector<FieldDef> fields;
    for (const FieldDef &f : given)
        fields.push_back(normalized(f));
    // Key fields are the first ones of the list, so a count is enough to describe the key. 0 makes
    // a table without a key, for which no index file is created.
    if (keyFieldCount < 0 || keyFieldCount > int(fields.size()))
        throw Error(Error::Category::Constraint, QStringLiteral("%1: %2 key fields for %3 fields")
                                                     .arg(dbPath)
                                                     .arg(keyFieldCount)
                                                     .arg(fields.size()));
    for (int i = 0; i < keyFieldCount; ++i) {
        if (!keyTypeWritable(fields[size_t(i)].type))
            throw Error(Error::Category::Constraint,
                        QStringLiteral("%1: %2 cannot be a key field").arg(dbPath, fields[size_t(i)].name));
    }
    // The checks above touch no file. This is the last one before writing, and it keeps an
    // existing table from being overwritten.
    if (fs.exists(dbPath))
        throw Error(Error::Category::Io, QStringLiteral("%1: table exists already").arg(dbPath));
    int recordSize = 0;
    for (const FieldDef &f : fields)
        recordSize += FieldCodec::recordBytes(f);
    const DbHeader header = DbHeader::createNew(
        fields, keyFieldCount, DbHeader::chooseBlockSizeKb(recordSize), QFileInfo(dbPath).fileName());
    std::vector<std::pair<QString, QByteArray>> files;
    if (hasBlobField(fields))
        files.emplace_back(companionPath(fs, dbPath, "mb"), MemoFile::newFileImage());
    if (keyFieldCount > 0) {
        const QString pxPath = companionPath(fs, dbPath, "px");
        files.emplace_back(pxPath, PrimaryIndex::createNew(header, pxPath).image());
    }
    files.emplace_back(dbPath, header.bytes()); // last: the .db appearing completes the table
    std::vector<QString> done;
    try {
        // All files are written completely under temporary names before the first one is renamed.
        // A full disk therefore shows up while none of the real names exists yet.
        for (const auto &[path, data] : files)
            writeWholeFile(fs, path + QStringLiteral("-new"), data);
        // It has to go before the new .db appears; otherwise opening the new table could roll an
        // old write back into it.
        fs.remove(Journal::pathFor(dbPath)); // a journal of an earlier table of this name
        for (const auto &[path, data] : files) {
            fs.rename(path + QStringLiteral("-new"), path);
            // Only files renamed by this call are listed, so the clean-up after an error does not
            // remove a file that was there before.
            done.push_back(path);
        }
        fs.syncFolderOf(dbPath);
    } catch (const Error &) {
        for (const auto &[path, data] : files) {
            try {
                fs.remove(path + QStringLiteral("-new"));
            } catch (const Error &) {
            }
        }
        for (const QString &path : done) {
            try {
                fs.remove(path);
            } catch (const Error &) {
            }
        }
        throw;
    }
}

void TableStore::removeFiles(FileSystem &fs, const QString &dbPath)
{
    // Declared before the lock, because the lock refers to the file and has to be destroyed first.
    // Both live until the end of the function, so the table stays locked while its files are
    // removed.
    std::unique_ptr<File> db;
    std::unique_ptr<TableLock> lock;
    // Without a .db there is nothing to lock, but companion files left over under this name are
    // still removed.
    if (fs.exists(dbPath)) {
        bool writable = true;
        db = openTableFile(fs, dbPath, writable);
        lock = std::make_unique<TableLock>(*db);
        lock->acquireOpen(true);
    }
    fs.remove(dbPath);
    fs.remove(companionPath(fs, dbPath, "px"));
    fs.remove(companionPath(fs, dbPath, "mb"));
    fs.remove(Journal::pathFor(dbPath));
    fs.remove(RecordLocks::pathFor(dbPath));
    fs.syncFolderOf(dbPath);
}

void TableStore::checkLeader(TableData::Location at, int fieldIndex, QStringList &problems)
{
    const FieldDef &f = fields()[size_t(fieldIndex)];
    const char *field = m_data->record(at) + m_data->header().fieldOffsets()[size_t(fieldIndex)];
    if (!FieldCodec::isBlob(f.type) || f.type == FieldType::Graphic || !MemoFile::usesMemoFile(field, f.size))
        return;
    QByteArray scratch;
    const QByteArrayView blob = blobView(m_data->record(at), fieldIndex, scratch);
    // A blob shorter than f.size is reported too: with f.size 10 and a blob of 4 bytes the two
    // views differ in length and so are not equal.
    if (QByteArrayView(field, f.size) != blob.first(qMin<qsizetype>(f.size, blob.size())))
        problems << QStringLiteral(
                        "%1: block %2 record %3: field %4 leader differs from the start of its blob")
                        .arg(m_dbPath)
                        .arg(at.block)
                        .arg(at.slot + 1)
                        .arg(f.name);
}

// Collects faults as texts and goes on, so that one run shows as many as possible. Errors from
// reading single fields are added to the list; an error from refresh() still ends the call.
QStringList TableStore::check()
{
    refresh();
    QStringList problems = m_data->problems();
    const TableData &d = *m_data;
    const DbHeader &h = d.header();
    if (h.keyed()) {
        if (!m_index)
            problems << QStringLiteral("%1: primary index file is missing").arg(m_pxPath);
        else
            problems += m_index->verify(d.indexEntries(), m_pxPath);
    }
    QByteArray previousKey;
    // Keys can be compared as bytes only for the types that keyTypeWritable() accepts. Tables with
    // other key types skip the order test and are not reported for it.
    const bool ordered = h.keyed() && std::all_of(h.fields().begin(), h.fields().begin() + h.keyFieldCount(),
                                                  [](const FieldDef &f) { return keyTypeWritable(f.type); });
    for (const RecordId id : d.recordIds()) {
        const auto at = *d.locate(id);
        const QByteArray key(d.record(at), d.keyBytes());
        // previousKey is null only for the first record, which has nothing before it. Equal keys
        // give 0 and are reported as well, since a key may occur once.
        if (ordered && !previousKey.isNull() &&
            std::memcmp(previousKey.constData(), key.constData(), size_t(key.size())) >= 0)
            problems << QStringLiteral("%1: block %2 record %3: key out of order")
                            .arg(m_dbPath)
                            .arg(at.block)
                            .arg(at.slot + 1);
        previousKey = key;
        for (int i = 0; i < int(h.fields().size()); ++i) {
            // The try block surrounds a single field, so a damaged blob does not hide faults in
            // the fields and records after it.
            try {
                (void)decode(at, i);
                checkLeader(at, i, problems);
            } catch (const Error &e) {
                problems << e.message();
            }
        }
    }
    return problems;
}

} // namespace engine
