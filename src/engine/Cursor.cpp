/*
 * Keeps a position in an ordered, filtered list of a table's rows and rebuilds that list when the
 * table, its index or the filter changes. Moves and value reads go through sync(), which calls
 * rebuild() when the list is out of date; rebuild() filters the ordered rows and looks up the
 * former record again. m_rows holds row numbers of m_snapshot, so the two must be replaced
 * together. Changes go to the table's source by record id, then set m_stale and sync at once.
 */
#include "engine/Cursor.h"

#include "engine/FieldLookup.h"

using namespace Qt::StringLiterals;

namespace engine {

namespace {

// The values a filter sees: the cursor's fields of one row.
template <typename Read> class FilterRow : public RowAccess {
public:
    explicit FilterRow(Read read) : m_read(std::move(read)) {}
    void setRow(Row row) { m_row = row; }
    Value value(int field) override { return m_read(m_row, field); }

private:
    Read m_read;
    Row m_row = 0;
};

// A blank equals only another blank. Where compare() gives no answer and one side is text, both
// are compared as text; any other pair counts as different.
bool sameValue(const Value &a, const Value &b)
{
    if (isBlank(a) || isBlank(b))
        return isBlank(a) && isBlank(b);
    if (const auto c = ValueConversion::compare(a, b))
        return *c == 0;
    if (std::holds_alternative<QString>(a) || std::holds_alternative<QString>(b))
        return ValueConversion::text(a) == ValueConversion::text(b);
    return false;
}

} // namespace

Cursor::Cursor(std::shared_ptr<TableState> table, OpenMode mode) : m_lease(std::move(table), mode) {}

Cursor::~Cursor() = default;

int Cursor::fieldIndex(QStringView name) const
{
    return findField(m_fields, name);
}

bool Cursor::sync(bool lookForChanges)
{
    // Counting, searching and jumping to either end ask the source for changes first; single steps
    // and value reads pass false and skip that cost.
    if (lookForChanges)
        table().source().refresh();
    // Fast path for reads: nothing changed since the rows were built.
    if (!m_stale && m_snapshot && m_snapshot->changeCount() == table().source().changeCount() &&
        table().indexVersion() == m_seenIndexVersion)
        return false;
    std::shared_ptr<TableSnapshot> snapshot = table().currentSnapshot();
    // The same snapshot with the same index version means that m_rows still fits, so there is
    // nothing to rebuild.
    if (!m_stale && snapshot == m_snapshot && table().indexVersion() == m_seenIndexVersion)
        return false;
    rebuild(std::move(snapshot));
    return true;
}

void Cursor::rebuild(std::shared_ptr<TableSnapshot> snapshot)
{
    // Must come before m_snapshot and m_rows are replaced, since the id is looked up through the
    // old pair.
    const std::optional<RecordId> current = idAtPosition();
    m_seenIndexVersion = table().indexVersion();
    m_stale = false;
    m_snapshot = std::move(snapshot);
    m_rows = applyFilter(orderedRows(m_snapshot));
    goToId(current, m_pos);
}

std::vector<Row> Cursor::applyFilter(std::vector<Row> rows)
{
    // A filter that is switched off stays in m_filter, so switching it on again needs no parsing.
    if (!m_filtered || !m_filter)
        return rows;
    TableSnapshot &snapshot = *m_snapshot;
    FilterRow access(
        [this, &snapshot](Row row, int field) { return rowValue(snapshot, row, field, Reading::Column); });
    // Rows outside the candidates cannot match; the rest are tested.
    std::vector<bool> candidate;
    const std::optional<CandidatePlan> plan = m_filter->candidatePlan();
    // The plan names a field of the cursor, but the snapshot counts the table's fields, hence the
    // translation. A field with no table column gets no candidates, and each row is tested.
    if (plan && tableField(plan->field()) >= 0) {
        candidate.resize(snapshot.size());
        plan->onField(tableField(plan->field())).mark(snapshot, candidate);
    }
    // A filled vector also proves that plan has a value, so the order of the two tests matters.
    const bool decided = !candidate.empty() && plan->complete(); // the candidates are the matches
    std::vector<Row> kept;
    // Walking the given rows and using the candidates only as flags keeps the cursor's sort order,
    // which plan->rows() would lose.
    for (Row row : rows) {
        if (!candidate.empty() && !candidate[row])
            continue;
        access.setRow(row);
        if (decided || m_filter->matches(access))
            kept.push_back(row);
    }
    return kept;
}

void Cursor::goToId(std::optional<RecordId> id, qint64 fallback)
{
    // With 3 rows left, a fallback of 5 becomes 2. The inner max keeps the upper bound at 0 when
    // there are no rows, as clamp needs a valid range.
    qint64 pos = std::clamp<qint64>(fallback, 0, std::max<qint64>(qint64(m_rows.size()) - 1, 0));
    if (id) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_snapshot->id(m_rows[i]) == *id) {
                pos = qint64(i);
                break;
            }
        }
    }
    // A flag survives only while the position is still at its end of the list; with no rows both
    // are set.
    m_bof = m_rows.empty() || (m_bof && pos == 0);
    m_eof = m_rows.empty() || (m_eof && pos == qint64(m_rows.size()) - 1);
    m_pos = pos;
}

void Cursor::land(qint64 position)
{
    // last() passes -1 when there are no rows, which becomes 0 here.
    m_pos = std::max<qint64>(position, 0);
    m_bof = false;
    m_eof = false;
}

qint64 Cursor::recordCount()
{
    sync(true);
    return qint64(m_rows.size());
}

bool Cursor::first()
{
    sync(true);
    land(0);
    // Has to follow land(), which clears both flags.
    m_bof = true;
    m_eof = m_rows.empty();
    return !m_rows.empty();
}

bool Cursor::last()
{
    sync(true);
    land(qint64(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    return !m_rows.empty();
}

bool Cursor::next()
{
    sync(false);
    // At the last row only the flag changes: with 3 rows and m_pos at 2, the position stays and
    // value() still reads that record.
    if (m_pos + 1 >= qint64(m_rows.size())) {
        m_eof = true;
        return false;
    }
    land(m_pos + 1);
    return true;
}

bool Cursor::prior()
{
    sync(false);
    if (m_pos <= 0 || m_rows.empty()) {
        m_bof = true;
        return false;
    }
    land(m_pos - 1);
    return true;
}

bool Cursor::moveTo(qint64 position)
{
    sync(false);
    // A refused move leaves position and flags as they were.
    if (position < 0 || position >= qint64(m_rows.size()))
        return false;
    land(position);
    return true;
}

std::optional<RecordId> Cursor::idAtPosition() const
{
    if (!m_snapshot || m_rows.empty())
        return std::nullopt;
    // goToId() and land() keep m_pos inside m_rows while there are rows, so the index needs no
    // check.
    return m_snapshot->id(m_rows[size_t(m_pos)]);
}

std::optional<RecordId> Cursor::currentId()
{
    sync(false);
    return idAtPosition();
}

qint64 Cursor::position()
{
    sync(false);
    return m_rows.empty() ? -1 : m_pos;
}

Value Cursor::value(int field)
{
    sync(false);
    return syncedValueAt(m_pos, field);
}

Value Cursor::valueAt(qint64 position, int field)
{
    sync(false);
    return syncedValueAt(position, field);
}

Value Cursor::syncedValueAt(qint64 position, int field)
{
    if (position < 0 || position >= qint64(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return {};
    return rowValue(*m_snapshot, m_rows[size_t(position)], field, Reading::Row);
}

bool Cursor::holdsStoredText(int field) const
{
    return field >= 0 && field < int(m_fields.size()) && tableField(field) >= 0 &&
           isStoredText(m_fields[size_t(field)].type);
}

bool Cursor::visitStoredText(const std::vector<int> &fields, const StoredTextVisit &visit)
{
    sync(true);
    std::vector<int> tableFields;
    tableFields.reserve(fields.size());
    // All fields are checked before the source is called, so a wrong one throws before anything is
    // visited.
    for (const int field : fields) {
        if (!holdsStoredText(field))
            throw Error(Error::Category::Unsupported, u"Field %1 does not show stored text"_s.arg(field));
        tableFields.push_back(tableField(field));
    }
    std::vector<RecordId> ids;
    // The source is addressed by record id, so the row numbers are translated, in cursor order.
    ids.reserve(m_rows.size());
    for (const Row row : m_rows)
        ids.push_back(m_snapshot->id(row));
    return table().source().visitStoredText(ids, tableFields, visit);
}

Record Cursor::record()
{
    sync(false);
    Record result(m_fields.size());
    if (m_rows.empty())
        return result;
    // All fields of one record: a reload while reading (another process's change) must not
    // move the later fields to the record that took this one's place.
    const std::shared_ptr<TableSnapshot> snapshot = m_snapshot;
    // Row number and snapshot are held together, since the number means nothing in another
    // snapshot.
    const Row row = m_rows[size_t(m_pos)];
    for (int field = 0; field < int(m_fields.size()); ++field)
        result[size_t(field)] = rowValue(*snapshot, row, field, Reading::Row);
    return result;
}

bool Cursor::matchesAt(Row row, int field, const Value &value, Reading reading)
{
    return sameValue(rowValue(*m_snapshot, row, field, reading), value);
}

bool Cursor::locate(const QString &field, const Value &value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw Error(Error::Category::NotFound, u"Unknown field \"%1\""_s.arg(field));
    sync(true);
    // Whole columns pay off when the rows are a good part of the table; a few rows of a
    // search are read one by one.
    const Reading reading = m_rows.size() * 4 >= m_snapshot->size() ? Reading::Column : Reading::Single;
    // In a table of 1000 rows, 250 rows in the cursor are enough to read by column (250 * 4 >=
    // 1000), 249 are not. The search starts at the top whatever the position, and one that finds
    // nothing does not move the cursor.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (matchesAt(m_rows[i], index, value, reading)) {
            land(qint64(i));
            return true;
        }
    }
    return false;
}

void Cursor::setFilter(const QString &text)
{
    setFilter(text, m_filtered);
}

void Cursor::setFilter(const QString &text, bool on)
{
    // Built aside first: if parsing throws, the former filter, its text and the switch are all
    // still in place.
    std::optional<FilterExpression> filter;
    if (!text.trimmed().isEmpty())
        filter.emplace(text, m_fields);
    m_filter = std::move(filter);
    m_filterText = text;
    m_filtered = on;
    // Neither the change count nor the index version reflects the filter, so without this first()
    // would keep the old rows.
    m_stale = true;
    first();
}

void Cursor::setFiltered(bool on)
{
    m_filtered = on;
    m_stale = true;
    first();
}

void Cursor::requireLive() const
{
    if (!isLive())
        throw Error(Error::Category::Unsupported, u"The result of this query cannot be changed"_s);
}

RecordId Cursor::insert(const Record &record)
{
    requireLive();
    const RecordId id = table().source().insert(record);
    m_stale = true;
    sync(false);
    // sync() has put the cursor back on the former record; this moves it to the new one. If the
    // filter hides the new record, the position stays.
    goToId(id, m_pos);
    return id;
}

void Cursor::update(const Record &record)
{
    requireLive();
    // currentId() syncs first, so the id belongs to the record now at the position.
    const std::optional<RecordId> id = currentId();
    if (!id)
        throw Error(Error::Category::NotFound, u"There is no current record to change"_s);
    updateRecord(*id, record);
}

void Cursor::remove()
{
    requireLive();
    const std::optional<RecordId> id = currentId();
    if (!id)
        throw Error(Error::Category::NotFound, u"There is no current record to delete"_s);
    removeRecord(*id);
}

Record Cursor::readRecord(RecordId id)
{
    return table().source().read(id);
}

void Cursor::updateRecord(RecordId id, const Record &record, const Record *expected)
{
    requireLive();
    // With expected given, the comparison is left to the source, in the same call as the write.
    if (expected)
        table().source().updateIfUnchanged(id, record, *expected);
    else
        table().source().update(id, record);
    m_stale = true;
    sync(false);
}

void Cursor::removeRecord(RecordId id)
{
    requireLive();
    table().source().remove(id);
    // The rebuild no longer finds a removed current record and keeps the position number: of rows
    // 0 to 4, removing row 2 lands on the former row 3, and removing row 4 on the new last row 3.
    m_stale = true;
    sync(false);
}

void Cursor::lockRecord(RecordId id)
{
    requireLive();
    table().source().lockRecord(id);
}

void Cursor::unlockRecord(RecordId id)
{
    // Unlike lockRecord(), this does not ask for a live cursor.
    table().source().unlockRecord(id);
}

qint64 Cursor::positionOf(RecordId id)
{
    sync(false);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_snapshot->id(m_rows[i]) == id)
            return qint64(i);
    }
    // Also the answer for a record that exists but is hidden by the filter.
    return -1;
}

void Cursor::flush()
{
    table().source().flush();
}

bool Cursor::refresh()
{
    // True means that the rows were rebuilt, not merely that the source was asked.
    return sync(true);
}

quint64 Cursor::changeCount() const
{
    // Read without a sync, so it can be ahead of the rows the cursor holds.
    return m_lease->source().changeCount();
}

} // namespace engine
