/*
 * Drives a data set through its public operations over an in-memory table and checks the mode,
 * event order, position, current values and stored rows that result. The table is the shared
 * ground: the data set reads and writes it through its provider, while the tests look into it
 * directly to see what was really stored. The event log hangs on the data set's handlers, so a
 * test that assigns a handler of its own replaces the log's entry for that event. Most checks
 * follow one pattern: bring the data set into a known mode, run one named operation, then compare.
 * The link and source tests at the end add a counting control to see which notifications get
 * through.
 */
#include "EventLog.h"
#include "MemoryDataSet.h"

#include "dataset/DataLink.h"
#include "dataset/DataSource.h"

#include <QtTest>

using dataset::Abort;
using dataset::DataSet;
using dataset::UsageError;
using State = DataSet::State;
using namespace Qt::StringLiterals;

namespace {

// Brings a data set over the records A, B, C (positioned on B) into a named mode.
void enterMode(DataSet &ds, const QString &mode)
{
    // Staying closed is a mode of its own here, so nothing is opened. The name "Browse" matches
    // none of the later conditions and simply keeps what open() and moveTo() leave behind.
    if (mode == u"Inactive")
        return;
    ds.open();
    // Position 1 is B, the middle one of three, so that prior and next both have somewhere to go
    // and a deleted or inserted row has neighbours on both sides.
    ds.moveTo(1);
    // The prefix test covers "EditClean" and "EditModified" alike; the modified variants differ
    // only in the field write further down. The same holds for the two insert modes.
    if (mode.startsWith(u"Edit"))
        ds.edit();
    if (mode.startsWith(u"Insert"))
        ds.insert();
    // The written names X and N differ from the three stored ones, so a later look at the table
    // tells an edited B (A, X, C) from an added record (A, B, C, N).
    if (mode == u"EditModified")
        ds.fieldByName(u"Name"_s).setValue(u"X"_s);
    if (mode == u"InsertModified")
        ds.fieldByName(u"Name"_s).setValue(u"N"_s);
}

// Maps the operation names of the data tables to calls, so that one test body can serve them all.
// Exceptions of the data set pass through to the caller, which the tests for refused and aborted
// operations depend on.
void perform(DataSet &ds, const QString &op)
{
    if (op == u"open")
        ds.open();
    else if (op == u"close")
        ds.close();
    else if (op == u"first")
        ds.first();
    else if (op == u"prior")
        ds.prior();
    else if (op == u"next")
        ds.next();
    else if (op == u"last")
        ds.last();
    else if (op == u"insert")
        ds.insert();
    else if (op == u"edit")
        ds.edit();
    else if (op == u"post")
        ds.post();
    else if (op == u"cancel")
        ds.cancel();
    else if (op == u"remove")
        ds.remove();
    else if (op == u"filter") {
        // The order matters: while the data set is not filtered, setFilter() only keeps the text,
        // so the record being edited is left by setFiltered(true). An aborted post therefore
        // leaves the data set unfiltered, and running the operation a second time works.
        ds.setFilter(u"Name=C*"_s);
        ds.setFiltered(true);
    } else if (op == u"locate")
        ds.locate(u"Name"_s, u"C"_s);
    else if (op == u"moveTo")
        ds.moveTo(0);
    else
        QFAIL("unknown operation");
}

// Counts what a bound control is told.
class CountingLink final : public dataset::DataLink {
public:
    // Plain counters, one per notification. A test calls reset() after its setup so that only the
    // calls caused by the following steps are counted.
    int active = 0, state = 0, rows = 0, record = 0, inserted = 0, removed = 0, updates = 0;
    void reset() { active = state = rows = record = inserted = removed = updates = 0; }
    void activeChanged() override { ++active; }
    void stateChanged() override { ++state; }
    void dataSetChanged() override { ++rows; }
    void recordChanged(const dataset::Field *) override { ++record; }
    void rowsInserted() override { ++inserted; }
    void rowsRemoved() override { ++removed; }
    void updateData() override { ++updates; }
    // Leaves out updates on purpose: updateData() asks the control to hand in its text and still
    // arrives while controls are disabled, whereas the six counters summed here must stay at zero
    // then.
    [[nodiscard]] int total() const { return active + state + rows + record + inserted + removed; }
};

} // namespace

// Fixture with one table, one data set on it and a log of its events. The members are shared by
// the test functions but set up anew before each one, so no test depends on what another left
// behind.
class TstDataSet : public QObject {
    Q_OBJECT

private:
    // Declared before the data set because that keeps a reference to the table: members are
    // destroyed in reverse order, so the table outlives it. Tests also change it directly, for
    // example its sort column or the number of writes that shall fail.
    MemoryTable m_table;
    std::unique_ptr<MemoryDataSet> m_ds;
    EventLog m_log;

    // Also called inside tests that need other names, or none with an empty list. The table is
    // assigned in place, so its address stays the same for data sets that refer to it. The new
    // data set is left closed, which lets a test set filters, handlers or the sort column before
    // opening.
    void makeDataSet(const QStringList &names = {u"A"_s, u"B"_s, u"C"_s})
    {
        m_table = peopleTable(names);
        m_ds = std::make_unique<MemoryDataSet>(m_table);
        m_ds->setObjectName(u"TTest"_s);
        // Upper is added before the log is attached and before opening. Since it is not a data
        // field, the data set still takes all four table columns on open and puts them in front of
        // it.
        m_ds->addCalculatedField(u"Upper"_s, engine::FieldType::Alpha, 10);
        m_log.attach(*m_ds);
    }
    // Name of the current record as the data set sees it, including a value typed but not yet
    // posted. Compare it with storedName(), which reads the table. An empty result can mean a
    // closed data set or an empty name.
    [[nodiscard]] QString name() const
    {
        const dataset::Field *field = m_ds->findField(u"Name"_s); // absent while closed
        return field ? field->asString() : QString();
    }

private slots:
    // Qt Test runs this before each test function and, for data-driven ones, before each data row,
    // so a row that posts or deletes does not affect the next.
    void init() { makeDataSet(); }

    // Every operation in every mode: resulting mode, event order, position, rows, current name.
    void operations_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("state"); // or "UsageError"
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("name");

        // The state, events, row, rows and name columns are the expectation after the operation.
        // Row is -1 and rows is 0 while closed; in Insert mode rows includes the new record, so
        // three stored records give 4.
        struct Case {
            const char *mode, *op, *state, *events;
            int row, rows;
            const char *name;
        };
        // Leaving a clean record cancels it, leaving a modified one posts it, and only then does
        // the operation itself run. Take "InsertModified prior": N is appended to A, B, C and
        // becomes row 3, so prior lands on row 2, C, with 4 rows. For "InsertModified next" row 3
        // is already the last, so no scroll events follow the post. remove does not post: it
        // deletes an edited record outright and merely cancels a new one. Filtering goes to row 0
        // without scroll events.
        const Case cases[] = {
            {"Inactive", "open", "Browse", "bOpen calc aOpen aScroll", 0, 3, "A"},
            {"Inactive", "close", "Inactive", "", -1, 0, ""},
            {"Inactive", "first", "UsageError", "", -1, 0, ""},
            {"Inactive", "prior", "UsageError", "", -1, 0, ""},
            {"Inactive", "next", "UsageError", "", -1, 0, ""},
            {"Inactive", "last", "UsageError", "", -1, 0, ""},
            {"Inactive", "moveTo", "UsageError", "", -1, 0, ""},
            {"Inactive", "insert", "UsageError", "", -1, 0, ""},
            {"Inactive", "edit", "UsageError", "", -1, 0, ""},
            {"Inactive", "post", "Inactive", "", -1, 0, ""},
            {"Inactive", "cancel", "Inactive", "", -1, 0, ""},
            {"Inactive", "remove", "UsageError", "", -1, 0, ""},
            {"Inactive", "filter", "Inactive", "", -1, 0, ""},
            {"Inactive", "locate", "UsageError", "", -1, 0, ""},

            {"Browse", "open", "Browse", "", 1, 3, "B"},
            {"Browse", "close", "Inactive", "bClose aClose", -1, 0, ""},
            {"Browse", "first", "Browse", "bScroll calc aScroll", 0, 3, "A"},
            {"Browse", "prior", "Browse", "bScroll calc aScroll", 0, 3, "A"},
            {"Browse", "next", "Browse", "bScroll calc aScroll", 2, 3, "C"},
            {"Browse", "last", "Browse", "bScroll calc aScroll", 2, 3, "C"},
            {"Browse", "moveTo", "Browse", "bScroll calc aScroll", 0, 3, "A"},
            {"Browse", "insert", "Insert", "bIns bScroll calc aIns aScroll", 1, 4, ""},
            {"Browse", "edit", "Edit", "bEdit calc aEdit", 1, 3, "B"},
            {"Browse", "post", "Browse", "", 1, 3, "B"},
            {"Browse", "cancel", "Browse", "", 1, 3, "B"},
            {"Browse", "remove", "Browse", "bDel bScroll calc aDel aScroll", 1, 2, "C"},
            {"Browse", "filter", "Browse", "calc", 0, 1, "C"},
            {"Browse", "locate", "Browse", "bScroll calc aScroll", 2, 3, "C"},

            {"EditClean", "open", "Edit", "", 1, 3, "B"},
            {"EditClean", "close", "Inactive", "bCancel calc aCancel bClose aClose", -1, 0, ""},
            {"EditClean", "first", "Browse", "bCancel calc aCancel bScroll calc aScroll", 0, 3, "A"},
            {"EditClean", "prior", "Browse", "bCancel calc aCancel bScroll calc aScroll", 0, 3, "A"},
            {"EditClean", "next", "Browse", "bCancel calc aCancel bScroll calc aScroll", 2, 3, "C"},
            {"EditClean", "last", "Browse", "bCancel calc aCancel bScroll calc aScroll", 2, 3, "C"},
            {"EditClean", "moveTo", "Browse", "bCancel calc aCancel bScroll calc aScroll", 0, 3, "A"},
            {"EditClean", "insert", "Insert", "bCancel calc aCancel bIns bScroll calc aIns aScroll", 1, 4,
             ""},
            {"EditClean", "edit", "Edit", "", 1, 3, "B"},
            {"EditClean", "post", "Browse", "bPost calc aPost", 1, 3, "B"},
            {"EditClean", "cancel", "Browse", "bCancel calc aCancel", 1, 3, "B"},
            {"EditClean", "remove", "Browse", "bDel bScroll calc aDel aScroll", 1, 2, "C"},
            {"EditClean", "filter", "Browse", "bCancel calc aCancel calc", 0, 1, "C"},
            {"EditClean", "locate", "Browse", "bCancel calc aCancel bScroll calc aScroll", 2, 3, "C"},

            {"EditModified", "open", "Edit", "", 1, 3, "X"},
            {"EditModified", "close", "Inactive", "bPost calc aPost bClose aClose", -1, 0, ""},
            {"EditModified", "first", "Browse", "bPost calc aPost bScroll calc aScroll", 0, 3, "A"},
            {"EditModified", "prior", "Browse", "bPost calc aPost bScroll calc aScroll", 0, 3, "A"},
            {"EditModified", "next", "Browse", "bPost calc aPost bScroll calc aScroll", 2, 3, "C"},
            {"EditModified", "last", "Browse", "bPost calc aPost bScroll calc aScroll", 2, 3, "C"},
            {"EditModified", "moveTo", "Browse", "bPost calc aPost bScroll calc aScroll", 0, 3, "A"},
            {"EditModified", "insert", "Insert", "bPost calc aPost bIns bScroll calc aIns aScroll", 1, 4, ""},
            {"EditModified", "edit", "Edit", "", 1, 3, "X"},
            {"EditModified", "post", "Browse", "bPost calc aPost", 1, 3, "X"},
            {"EditModified", "cancel", "Browse", "bCancel calc aCancel", 1, 3, "B"},
            {"EditModified", "remove", "Browse", "bDel bScroll calc aDel aScroll", 1, 2, "C"},
            {"EditModified", "filter", "Browse", "bPost calc aPost calc", 0, 1, "C"},
            {"EditModified", "locate", "Browse", "bPost calc aPost bScroll calc aScroll", 2, 3, "C"},

            {"InsertClean", "open", "Insert", "", 1, 4, ""},
            {"InsertClean", "close", "Inactive", "bCancel calc aCancel bClose aClose", -1, 0, ""},
            {"InsertClean", "first", "Browse", "bCancel calc aCancel bScroll calc aScroll", 0, 3, "A"},
            {"InsertClean", "prior", "Browse", "bCancel calc aCancel bScroll calc aScroll", 0, 3, "A"},
            {"InsertClean", "next", "Browse", "bCancel calc aCancel bScroll calc aScroll", 2, 3, "C"},
            {"InsertClean", "last", "Browse", "bCancel calc aCancel bScroll calc aScroll", 2, 3, "C"},
            {"InsertClean", "moveTo", "Browse", "bCancel calc aCancel bScroll calc aScroll", 0, 3, "A"},
            {"InsertClean", "insert", "Insert", "bCancel calc aCancel bIns bScroll calc aIns aScroll", 1, 4,
             ""},
            {"InsertClean", "edit", "Insert", "", 1, 4, ""},
            {"InsertClean", "post", "Browse", "bPost calc aPost", 3, 4, ""},
            {"InsertClean", "cancel", "Browse", "bCancel calc aCancel", 1, 3, "B"},
            {"InsertClean", "remove", "Browse", "bCancel calc aCancel", 1, 3, "B"},
            {"InsertClean", "filter", "Browse", "bCancel calc aCancel calc", 0, 1, "C"},
            {"InsertClean", "locate", "Browse", "bCancel calc aCancel bScroll calc aScroll", 2, 3, "C"},

            {"InsertModified", "open", "Insert", "", 1, 4, "N"},
            {"InsertModified", "close", "Inactive", "bPost calc aPost bClose aClose", -1, 0, ""},
            {"InsertModified", "first", "Browse", "bPost calc aPost bScroll calc aScroll", 0, 4, "A"},
            {"InsertModified", "prior", "Browse", "bPost calc aPost bScroll calc aScroll", 2, 4, "C"},
            {"InsertModified", "next", "Browse", "bPost calc aPost", 3, 4, "N"},
            {"InsertModified", "last", "Browse", "bPost calc aPost", 3, 4, "N"},
            {"InsertModified", "moveTo", "Browse", "bPost calc aPost bScroll calc aScroll", 0, 4, "A"},
            {"InsertModified", "insert", "Insert", "bPost calc aPost bIns bScroll calc aIns aScroll", 3, 5,
             ""},
            {"InsertModified", "edit", "Insert", "", 1, 4, "N"},
            {"InsertModified", "post", "Browse", "bPost calc aPost", 3, 4, "N"},
            {"InsertModified", "cancel", "Browse", "bCancel calc aCancel", 1, 3, "B"},
            {"InsertModified", "remove", "Browse", "bCancel calc aCancel", 1, 3, "B"},
            {"InsertModified", "filter", "Browse", "bPost calc aPost calc", 0, 1, "C"},
            {"InsertModified", "locate", "Browse", "bPost calc aPost bScroll calc aScroll", 2, 4, "C"},
        };
        // Mode and operation together form the row's tag, such as "Browse next", which names the
        // failing case in the test output.
        for (const Case &c : cases) {
            QTest::addRow("%s %s", c.mode, c.op)
                << QString::fromLatin1(c.mode) << QString::fromLatin1(c.op) << QString::fromLatin1(c.state)
                << QString::fromLatin1(c.events) << c.row << c.rows << QString::fromLatin1(c.name);
        }
    }

    void operations()
    {
        QFETCH(QString, mode);
        QFETCH(QString, op);
        QFETCH(QString, state);
        QFETCH(QString, events);
        QFETCH(int, row);
        QFETCH(int, rows);
        QFETCH(QString, name);

        enterMode(*m_ds, mode);
        // Drops the events that opening, moving and entering the mode produced, so that the
        // comparison below sees those of the operation alone.
        m_log.take();
        // The table expects this error only for a closed data set, hence the fixed Inactive state.
        // The checks after the branch apply here too: a refused operation must fire no event and
        // leave row -1 and no rows.
        if (state == u"UsageError") {
            QVERIFY_THROWS_EXCEPTION(UsageError, perform(*m_ds, op));
            QCOMPARE(m_ds->state(), State::Inactive);
        } else {
            perform(*m_ds, op);
            QCOMPARE(dataset::stateName(m_ds->state()), state);
        }
        QCOMPARE(m_log.take(), events);
        QCOMPARE(m_ds->recNo(), qint64(row));
        QCOMPARE(m_ds->rowCount(), qint64(rows));
        // The fetched variable name hides the member function of the same name, so the call needs
        // this->.
        QCOMPARE(name, this->name());
        if (m_ds->isActive()) // the calculated field follows the current record
            QCOMPARE(m_ds->fieldByName(u"Upper"_s).asString(), name.toUpper());
    }

    // What reached the storage after an operation that posts implicitly or cancels.
    void storedAfterLeaving_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("stored");
        // The untouched contents, expected wherever the changes are cancelled or an unmodified new
        // record is left.
        const QStringList abc{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("edit modified, close")
            << u"EditModified"_s << u"close"_s << QStringList{u"A"_s, u"X"_s, u"C"_s};
        QTest::newRow("edit modified, next")
            << u"EditModified"_s << u"next"_s << QStringList{u"A"_s, u"X"_s, u"C"_s};
        QTest::newRow("edit modified, cancel") << u"EditModified"_s << u"cancel"_s << abc;
        QTest::newRow("edit modified, remove")
            << u"EditModified"_s << u"remove"_s << QStringList{u"A"_s, u"C"_s};
        QTest::newRow("insert clean, next") << u"InsertClean"_s << u"next"_s << abc;
        // An explicit post stores a new record even if nothing was written to it, while moving
        // away drops it. Its name is null in the table, which storedName() reports as an empty
        // string, so the list ends with one.
        QTest::newRow("insert clean, post")
            << u"InsertClean"_s << u"post"_s << (abc + QStringList{QString()});
        // N is expected in the table although the filter "Name=C*" hides it: the pending record is
        // posted first, and filtering affects only what is shown.
        QTest::newRow("insert modified, filter")
            << u"InsertModified"_s << u"filter"_s << (abc + QStringList{u"N"_s});
        QTest::newRow("insert modified, remove") << u"InsertModified"_s << u"remove"_s << abc;
    }

    void storedAfterLeaving()
    {
        QFETCH(QString, mode);
        QFETCH(QString, op);
        QFETCH(QStringList, stored);
        enterMode(*m_ds, mode);
        perform(*m_ds, op);
        QStringList names;
        // Walks the table itself in storage order, past filter and position of the data set. That
        // also works after the close operation, when the data set has no rows to ask.
        for (std::size_t i = 0; i < m_table.rows.size(); ++i)
            names << storedName(m_table, i);
        QCOMPARE(names, stored);
    }

    // The two flags tell more than the position. They are set by first() and last(), or by a move
    // that finds no further record, and an ordinary step onto an end record leaves them off. So a
    // loop that runs until eof() still handles the last record.
    void bofAndEof()
    {
        m_ds->open();
        QVERIFY(m_ds->bof() && !m_ds->eof());
        m_ds->next();
        QVERIFY(!m_ds->bof() && !m_ds->eof());
        m_ds->last();
        QVERIFY(!m_ds->bof() && m_ds->eof());
        // Goes from row 2 to row 1 and back to row 2. Though this is the last record again, eof
        // stays false because next() did find a record.
        m_ds->prior();
        m_ds->next();
        QVERIFY(!m_ds->eof());
        m_ds->next(); // on the last record: eof, no move
        QVERIFY(m_ds->eof());
        QCOMPARE(m_ds->recNo(), 2);
        m_ds->first();
        m_ds->prior();
        QVERIFY(m_ds->bof());
        QCOMPARE(m_ds->recNo(), 0);

        // With no records both flags are true at once and the position is -1, and remove() is
        // refused because there is no current record.
        makeDataSet({});
        m_ds->open();
        QVERIFY(m_ds->bof() && m_ds->eof());
        QCOMPARE(m_ds->recNo(), -1);
        QVERIFY(m_ds->isEmpty());
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->remove());
    }

    // A before-post handler that aborts keeps the record in its mode with its changes, and
    // the operation that wanted to leave the record does not happen.
    void abortingBeforePostBlocksTheMove_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("op");
        // The listed operations are those that post a modified record. Cancel and remove are
        // absent because they discard the changes, and open and edit because they leave the mode
        // as it is.
        for (const char *mode : {"EditModified", "InsertModified"}) {
            for (const char *op :
                 {"first", "prior", "next", "last", "moveTo", "insert", "locate", "filter", "close", "post"})
                QTest::addRow("%s %s", mode, op) << QString::fromLatin1(mode) << QString::fromLatin1(op);
        }
    }

    void abortingBeforePostBlocksTheMove()
    {
        QFETCH(QString, mode);
        QFETCH(QString, op);
        enterMode(*m_ds, mode);
        // State, row count and typed name are taken after entering the mode, since they differ:
        // Edit with 3 rows and X, or Insert with 4 rows and N. Afterwards they must be the same.
        const State before = m_ds->state();
        const qint64 rows = m_ds->rowCount();
        const QString typed = name();
        int asked = 0;
        // Takes the place of the log's handler. The counter shows that the data set asks once per
        // operation and does not try to post again after the abort.
        m_ds->handlers.beforePost = [&](DataSet &) {
            ++asked;
            throw Abort();
        };
        QVERIFY_THROWS_EXCEPTION(Abort, perform(*m_ds, op));
        QCOMPARE(asked, 1);
        QCOMPARE(m_ds->state(), before);
        QVERIFY(m_ds->isModified());
        QCOMPARE(m_ds->recNo(), 1);
        QCOMPARE(m_ds->rowCount(), rows);
        QCOMPARE(name(), typed);
        QVERIFY(!m_ds->isFiltered());
        // The table must still hold A, B, C. An edited record would show up as a changed second
        // name, a new one as a fourth row, so both are checked for either mode.
        QCOMPARE(m_table.rows.size(), std::size_t(3));
        QCOMPARE(storedName(m_table, 1), u"B"_s);

        // Once the handler lets it pass, the same operation goes through.
        m_ds->handlers.beforePost = nullptr;
        // Proves that the abort left nothing half done: typed value and mode survived, so
        // repeating the call posts them. With "insert" the table then has 4 rows, not 5, because
        // the next new record is still pending.
        perform(*m_ds, op);
        const bool stored =
            mode == u"EditModified" ? storedName(m_table, 1) == u"X" : m_table.rows.size() == 4;
        QVERIFY(stored);
    }

    // A set-text handler that rejects the text leaves the field and the mode as they were;
    // so does a text the default conversion cannot read.
    void rejectedSetTextKeepsFieldAndMode_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("abort"); // Abort from the handler, else engine::Error
        QTest::newRow("handler rejects") << u"Name"_s << u"bad"_s << true;
        QTest::newRow("number not readable") << u"Nr"_s << u"zwölf"_s << false;
        QTest::newRow("date not readable") << u"Born"_s << u"31.02.1980"_s << false;
        QTest::newRow("date without year") << u"Born"_s << u"5.3"_s << false;
        // The text has 11 characters and the field holds 10. This one goes through the handler,
        // which passes it on to setValue(), so the error comes from storing the value and not from
        // converting a text.
        QTest::newRow("text too long") << u"Name"_s << u"Elf Zeichen"_s << false;
    }

    void rejectedSetTextKeepsFieldAndMode()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, abort);
        m_ds->open(); // the fields exist from here on
        // The handler takes over the conversion for Name only; Nr and Born keep the default one.
        // It has to store the value itself by calling setValue().
        m_ds->fieldByName(u"Name"_s).onSetText = [](dataset::Field &f, const QString &t) {
            if (t == u"bad")
                throw Abort();
            f.setValue(t);
        };
        m_ds->edit();
        dataset::Field &target = m_ds->fieldByName(field);
        const engine::Value before = target.value();
        if (abort)
            QVERIFY_THROWS_EXCEPTION(Abort, target.setText(text));
        else
            QVERIFY_THROWS_EXCEPTION(engine::Error, target.setText(text));
        QVERIFY(target.value() == before);
        QCOMPARE(m_ds->state(), State::Edit);
        // A rejected text must not count as a change either, otherwise leaving the record would
        // post it instead of cancelling.
        QVERIFY(!m_ds->isModified());

        // Writes back the text the field already shows. The record counts as modified all the
        // same: what matters is that a value was written, not that it differs.
        target.setText(target.defaultText()); // an accepted text is stored
        QVERIFY(m_ds->isModified());
    }

    void defaultTextConversions_data()
    {
        // The text is what a user types, shown is what the field displays afterwards. "5.3.1980"
        // comes back as "05.03.1980", so the display form is built from the stored date and not
        // from the typed text.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << u"Born"_s << u"5.3.1980"_s << u"05.03.1980"_s;
        QTest::newRow("date with final dot") << u"Born"_s << u"05.03.1980."_s << u"05.03.1980"_s;
        QTest::newRow("date empty") << u"Born"_s << QString() << QString();
        QTest::newRow("number") << u"Nr"_s << u" 42 "_s << u"42"_s;
        QTest::newRow("text") << u"Name"_s << u"Müller"_s << u"Müller"_s;
        QTest::newRow("text empty is blank") << u"Name"_s << QString() << QString();
    }

    void defaultTextConversions()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        m_ds->open();
        m_ds->edit();
        dataset::Field &f = m_ds->fieldByName(field);
        f.setText(text);
        QCOMPARE(f.displayText(), shown);
        // Clearing the text makes the field null, for dates and texts alike; the rows with an
        // empty expectation check this.
        QCOMPARE(f.isNull(), shown.isEmpty());
    }

    void getTextHandlerAppliesToEveryRow()
    {
        m_ds->open();
        // The handler's flag tells display from edit text, made visible here by the brackets:
        // angle ones for display, square ones for editing.
        m_ds->fieldByName(u"Name"_s).onGetText = [](const dataset::Field &f, bool display) -> QString {
            return (display ? u"<"_s : u"["_s) + f.asString() + (display ? u">"_s : u"]"_s);
        };
        // text() asks for the edit form, rowText() for the display form unless its last argument
        // is false. Rows 2 and 1 are not current, so the handler must be given the values of the
        // row being drawn, not those of record A.
        QCOMPARE(m_ds->fieldByName(u"Name"_s).text(), u"[A]"_s);
        QCOMPARE(m_ds->rowText(2, m_ds->fieldByName(u"Name"_s).index()), u"<C>"_s);
        QCOMPARE(m_ds->rowText(1, m_ds->fieldByName(u"Name"_s).index(), false), u"[B]"_s);
        QCOMPARE(m_ds->rowText(7, 0), QString()); // out of range
    }

    // Calculated fields are computed for each record read (grid rows too) and again when a
    // data field of the edited record changes.
    void calculatedFieldsPerRecord()
    {
        m_ds->open();
        const int upper = m_ds->fieldByName(u"Upper"_s).index();
        QVERIFY(m_ds->fieldByName(u"Upper"_s).isCalculated());
        QCOMPARE(m_ds->rowText(0, upper), u"A"_s);
        QCOMPARE(m_ds->rowText(2, upper), u"C"_s);
        m_ds->fieldByName(u"Name"_s).onGetText = nullptr;
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"anna"_s);
        QCOMPARE(m_ds->fieldByName(u"Upper"_s).asString(), u"ANNA"_s);
        // Row 0 is the record being edited, so its calculated value comes from the unposted
        // "anna"; row 1 is still computed from the table.
        QCOMPARE(m_ds->rowText(0, upper), u"ANNA"_s); // the grid shows the edit buffer
        QCOMPARE(m_ds->rowText(1, upper), u"B"_s);
        m_ds->post();
        QCOMPARE(m_ds->fieldByName(u"Upper"_s).asString(), u"ANNA"_s);
        // The four values are Nr, Name, Born and Note; posting must not append Upper as a fifth.
        QCOMPARE(m_table.rows.at(0).second.size(), std::size_t(4)); // never stored
    }

    void calculateHandlerMayOnlyWriteCalculatedFields()
    {
        // Replaces the log's handler. Opening computes the calculated fields of the first record,
        // so an error in the handler surfaces from open(), which then has to leave the data set
        // closed.
        m_ds->handlers.calcFields = [](DataSet &ds) { ds.fieldByName(u"Name"_s).setValue(u"Z"_s); };
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->open());
        QVERIFY(!m_ds->isActive());
        // Moving while the fields are being calculated is refused as well, since it would change
        // the record under the handler.
        m_ds->handlers.calcFields = [](DataSet &ds) { ds.next(); };
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->open());
        m_ds->handlers.calcFields = nullptr;
        m_ds->open();
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->fieldByName(u"Name"_s).setValue(u"Z"_s)); // browse mode
        // Set before edit() so that the next check meets the field's own flag and not the mode.
        // The check after it fails for another reason: a number does not fit a text field.
        m_ds->fieldByName(u"Nr"_s).setReadOnly(true);
        m_ds->edit();
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->fieldByName(u"Nr"_s).setValue(qint64(9)));
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->fieldByName(u"Name"_s).setValue(qint64(9)));
    }

    void filterCountAndLocate()
    {
        // The mixed letter case and the umlaut are chosen for the filters below: "mei*" takes
        // Meier and meister but not Müller, and "M*" takes all except Schulz.
        makeDataSet({u"Meier"_s, u"Müller"_s, u"meister"_s, u"Schulz"_s, u"Mann"_s});
        m_ds->setFilter(u"Name=mei*"_s);
        m_ds->setFiltered(true); // set while closed: applied on open
        QCOMPARE(m_ds->recordCount(), 0);
        m_ds->open();
        QCOMPARE(m_ds->recordCount(), 2);
        QCOMPARE(name(), u"Meier"_s);
        // Row numbers count the filtered view, so meister is row 1 although it is the third record
        // in the table.
        QVERIFY(m_ds->locate(u"Name"_s, u"meister"_s));
        QCOMPARE(m_ds->recNo(), 1);
        QVERIFY(!m_ds->locate(u"Name"_s, u"Schulz"_s)); // filtered out: no move
        QCOMPARE(m_ds->recNo(), 1);

        m_ds->setFilter(u"Name=M*"_s); // a new text while filtered applies at once
        QCOMPARE(m_ds->recordCount(), 4);
        QCOMPARE(m_ds->recNo(), 0);

        // Moves off row 0 first; otherwise the position check below could not tell an untouched
        // data set from one that went back to the start.
        m_ds->next();
        // The text has no equals sign, so the provider throws before it changes anything. Old
        // text, rows and position must all survive.
        QVERIFY_THROWS_EXCEPTION(engine::Error, m_ds->setFilter(u"no condition"_s));
        QCOMPARE(m_ds->filter(), u"Name=M*"_s);
        QCOMPARE(m_ds->recordCount(), 4);
        QCOMPARE(m_ds->recNo(), 1);

        m_ds->setFiltered(false);
        QCOMPARE(m_ds->recordCount(), 5);
        QCOMPARE(m_ds->filter(), u"Name=M*"_s); // the text stays
        m_ds->setFilter(u"Name=Schulz"_s);      // not filtered: only kept
        QCOMPARE(m_ds->recordCount(), 5);
        // Nr counts the names from 1, so 4 is Schulz. The search takes a typed value, and it
        // accepts data fields only: a calculated or unknown field is a usage error, not a failed
        // search.
        QVERIFY(m_ds->locate(u"Nr"_s, qint64(4)));
        QCOMPARE(name(), u"Schulz"_s);
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->locate(u"Upper"_s, u"MANN"_s));
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->locate(u"Missing"_s, u"x"_s));
    }

    // A record posted outside the filter leaves the rows; the data set stays at its place.
    void postedRecordOutsideTheFilter()
    {
        makeDataSet({u"Meier"_s, u"Mann"_s, u"Moll"_s});
        m_ds->setFilter(u"Name=M*"_s);
        m_ds->setFiltered(true);
        m_ds->open();
        m_ds->moveTo(1);
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"Kunz"_s);
        m_ds->post();
        // Mann became Kunz and fell out of "M*", leaving Meier and Moll. The position stays 1,
        // which is now Moll, the record that moved up.
        QCOMPARE(m_ds->recordCount(), 2);
        QCOMPARE(m_ds->recNo(), 1);
        QCOMPARE(name(), u"Moll"_s);
        m_ds->insert();
        m_ds->fieldByName(u"Name"_s).setValue(u"Abel"_s);
        // Abel is stored as the fourth record but does not pass the filter, so the visible count
        // stays at 2.
        m_ds->post();
        QCOMPARE(m_ds->recordCount(), 2);
        QCOMPARE(m_table.rows.size(), std::size_t(4));
    }

    // In a sorted source a posted record moves to its place and stays current.
    void postedRecordFollowsTheOrder()
    {
        makeDataSet({u"Berg"_s, u"Dorn"_s, u"Fink"_s});
        // Must be set before opening: the provider sorts when it builds its rows, and changing the
        // column alone does not raise the table's version, so open rows would not be rebuilt.
        m_table.sortColumn = 1;
        m_ds->open();
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"Zorn"_s);
        m_ds->post();
        // Berg became Zorn, so the order is now Dorn, Fink, Zorn and the current record went from
        // row 0 to row 2.
        QCOMPARE(m_ds->recNo(), 2);
        QCOMPARE(name(), u"Zorn"_s);
        QCOMPARE(m_ds->rowText(0, 1), u"Dorn"_s);
        m_ds->insert();
        m_ds->fieldByName(u"Name"_s).setValue(u"Eck"_s);
        // The new record is shown in front of Zorn, at the place where it was inserted. Only the
        // post sorts it in, giving Dorn, Eck, Fink, Zorn and row 1.
        QCOMPARE(m_ds->recNo(), 2);
        m_ds->post();
        QCOMPARE(m_ds->recNo(), 1);
        QCOMPARE(name(), u"Eck"_s);
        QCOMPARE(m_ds->rowText(3, 1), u"Zorn"_s);
    }

    // The after-insert handler's write counts as a change, so leaving posts the new record;
    // without it the empty new record is dropped silently.
    void afterInsertWriteCountsAsChange()
    {
        // Writes an empty string, so the record looks as blank as before; the write alone makes it
        // modified.
        m_ds->handlers.afterInsert = [](DataSet &ds) { ds.fieldByName(u"Name"_s).setValue(QString()); };
        m_ds->open();
        m_ds->insert();
        QVERIFY(m_ds->isModified());
        m_ds->last();
        QCOMPARE(m_table.rows.size(), std::size_t(4));

        m_ds->handlers.afterInsert = nullptr;
        m_ds->insert();
        QVERIFY(!m_ds->isModified());
        m_ds->first();
        // Still 4 and not 5: without the handler, first() cancelled the second new record.
        QCOMPARE(m_table.rows.size(), std::size_t(4));
    }

    void editOnEmptyDataSetInserts()
    {
        makeDataSet({});
        m_ds->open();
        // There is no record to edit, so edit() starts a new one. rowCount() includes that pending
        // row while recordCount() counts stored records only, hence 1 against 0.
        m_ds->edit();
        QCOMPARE(m_ds->state(), State::Insert);
        QCOMPARE(m_ds->rowCount(), 1);
        QCOMPARE(m_ds->recordCount(), 0);
        m_ds->fieldByName(u"Name"_s).setValue(u"Erster"_s);
        m_ds->post();
        QCOMPARE(m_ds->recordCount(), 1);
        QCOMPARE(m_ds->recNo(), 0);
    }

    // A before-post handler may discard the changes itself (cancel, edit again) and let the
    // post go on with the unchanged record: browse mode, after-post runs, nothing changed.
    void beforePostMayDiscardAndContinue()
    {
        // cancel() brings back the stored record and edit() re-enters a mode in which the running
        // post can continue. It then writes the record with its old values.
        m_ds->handlers.beforePost = [](DataSet &ds) {
            ds.cancel();
            ds.edit();
        };
        int afterPost = 0;
        m_ds->handlers.afterPost = [&](DataSet &) { ++afterPost; };
        m_ds->open();
        m_ds->moveTo(1);
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"X"_s);
        // next() posts first, the handler discards X, after-post runs, and the move goes on from B
        // to C.
        m_ds->next();
        QCOMPARE(afterPost, 1);
        QCOMPARE(m_ds->state(), State::Browse);
        QCOMPARE(name(), u"C"_s);
        QCOMPARE(storedName(m_table, 1), u"B"_s);

        // The handler's cancel() removes the new row and makes C current again, its edit() opens
        // C, and the post writes C unchanged. So the table keeps 3 records although after-post has
        // run a second time.
        m_ds->insert(); // a new record is dropped; the post goes on with the record now current
        m_ds->fieldByName(u"Name"_s).setValue(u"N"_s);
        m_ds->first();
        QCOMPARE(afterPost, 2);
        QCOMPARE(m_table.rows.size(), std::size_t(3));
        QCOMPARE(name(), u"A"_s);
    }

    void writeErrors_data()
    {
        QTest::addColumn<int>("action"); // -1: no handler
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no handler: error passes") << -1 << 1 << u"error"_s;
        QTest::newRow("fail") << int(dataset::ErrorAction::Fail) << 1 << u"error"_s;
        QTest::newRow("abort") << int(dataset::ErrorAction::Abort) << 1 << u"abort"_s;
        // Two refused writes mean two handler calls, each answered with a retry; the third write
        // succeeds. The other rows refuse one write and end there.
        QTest::newRow("retry") << int(dataset::ErrorAction::Retry) << 2 << u"posted"_s;
    }

    void writeErrors()
    {
        QFETCH(int, action);
        QFETCH(int, failures);
        QFETCH(QString, outcome);
        int calls = 0;
        if (action >= 0) {
            m_ds->handlers.postError = [&](DataSet &, const engine::Error &error) {
                ++calls;
                // QCOMPARE leaves the enclosing function with a plain return when it fails, which
                // does not fit a handler that has to return an action. The inner lambda returns
                // nothing and so can hold it.
                [&] { QCOMPARE(error.category(), engine::Error::Category::Io); }();
                return dataset::ErrorAction(action);
            };
        }
        m_ds->open();
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"X"_s);
        // Set right before the move, so that the refused writes are those of the implicit post.
        m_table.failWrites = failures;
        if (outcome == u"error")
            QVERIFY_THROWS_EXCEPTION(engine::Error, m_ds->next());
        else if (outcome == u"abort")
            QVERIFY_THROWS_EXCEPTION(Abort, m_ds->next());
        else
            m_ds->next();
        QCOMPARE(calls, action >= 0 ? failures : 0);
        const bool posted = outcome == u"posted";
        // A failed post keeps the data set in Edit on row 0 with A still stored, and the move to
        // row 1 does not happen.
        QCOMPARE(m_ds->state(), posted ? State::Browse : State::Edit);
        QCOMPARE(storedName(m_table, 0), posted ? u"X"_s : u"A"_s);
        QCOMPARE(m_ds->recNo(), posted ? 1 : 0);
        if (!posted)
            QCOMPARE(name(), u"X"_s); // the typed value is still there to post again
    }

    void readOnlyDataSet()
    {
        // Read-only can come from the table, through its provider, or from the data set's own
        // flag. Clearing the first before setting the second shows that either one alone is
        // enough.
        m_table.readOnly = true;
        m_ds->open();
        QVERIFY(!m_ds->canModify());
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->edit());
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->insert());
        QVERIFY_THROWS_EXCEPTION(UsageError, m_ds->remove());
        m_table.readOnly = false;
        m_ds->setReadOnly(true);
        QVERIFY(!m_ds->canModify());
    }

    // Persistent fields fix order and subset; a post keeps the columns that have no field.
    void persistentFields()
    {
        m_table = peopleTable({u"A"_s});
        // Column 3 is Note, for which no field is added below. An update replaces the whole stored
        // record, so the data set has to carry this value along when it posts.
        m_table.rows[0].second[3] = u"kept"_s;
        MemoryDataSet ds(m_table);
        // Field names match columns without regard to letter case. The order of adding becomes the
        // field order, with the calculated field in between, so nr is field 2 although it is
        // column 0.
        ds.addField(u"NAME"_s, engine::FieldType::Alpha, 10);
        ds.addCalculatedField(u"Upper"_s, engine::FieldType::Alpha, 10);
        ds.addField(u"nr"_s, engine::FieldType::Long);
        ds.open();
        QCOMPARE(ds.fieldCount(), 3);
        QCOMPARE(ds.field(2).asInteger(), 1);
        QCOMPARE(ds.field(0).asString(), u"A"_s);
        QVERIFY(!ds.findField(u"Note"_s));
        ds.edit();
        ds.field(0).setValue(u"B"_s);
        ds.post();
        QCOMPARE(m_table.rows[0].second[3], engine::Value(u"kept"_s));
        QCOMPARE(storedName(m_table, 0), u"B"_s);
        // Fields can be added only while closed, which is why the data set is closed before it
        // gets another one further down.
        QVERIFY_THROWS_EXCEPTION(UsageError, ds.addField(u"Note"_s, engine::FieldType::Alpha, 20));
        ds.close();
        MemoryDataSet wrongType(m_table);
        wrongType.addField(u"Nr"_s, engine::FieldType::Alpha, 5); // the column holds numbers
        // A field that does not fit its column, like one without a column below, is found when
        // opening. The data set must then be closed again, not half open.
        QVERIFY_THROWS_EXCEPTION(engine::Error, wrongType.open());
        QVERIFY(!wrongType.isActive());
        MemoryDataSet autoInc(m_table);
        autoInc.addField(u"Nr"_s, engine::FieldType::AutoInc); // another integer type is fine
        autoInc.open();
        QCOMPARE(autoInc.field(0).asInteger(), 1);
        ds.addField(u"Missing"_s, engine::FieldType::Alpha, 5);
        QVERIFY_THROWS_EXCEPTION(engine::Error, ds.open());
        QVERIFY(!ds.isActive());
        // A second field of the same name is refused when it is added, before any open, and "name"
        // equals "NAME" here.
        QVERIFY_THROWS_EXCEPTION(UsageError, ds.addField(u"name"_s, engine::FieldType::Alpha, 10));
    }

    // Without data fields the data set takes every column, in front of its calculated
    // fields, and drops them again on close.
    void dynamicFields()
    {
        m_ds->open();
        // Four columns and the calculated Upper.
        QCOMPARE(m_ds->fieldCount(), 5);
        QCOMPARE(m_ds->field(0).name(), u"Nr"_s);
        QCOMPARE(m_ds->field(4).name(), u"Upper"_s);
        QCOMPARE(m_ds->field(4).index(), 4);
        QCOMPARE(m_ds->field(0).alignment(), Qt::AlignRight);
        QCOMPARE(m_ds->field(1).displayWidth(), 10);
        m_ds->close();
        // Only Upper is left, and its index drops from 4 to 0: indexes follow the current field
        // list, so they must be looked up again after opening or closing.
        QCOMPARE(m_ds->fieldCount(), 1);
        QCOMPARE(m_ds->field(0).index(), 0);
    }

    // Controls are not told anything while disabled (calls nest), except to hand in their
    // typed text; enabling tells them everything changed once.
    void disableAndEnableControls()
    {
        dataset::DataSource source;
        source.setDataSet(m_ds.get());
        CountingLink link;
        // The source already has its data set at this point, so attaching the link tells it once;
        // opening is the second call counted below.
        link.setDataSource(&source);
        int signalled = 0;
        connect(&source, &dataset::DataSource::dataChange, this, [&] { ++signalled; });
        m_ds->open();
        QCOMPARE(link.active, 2); // binding, opening
        link.reset();
        signalled = 0;

        m_ds->disableControls();
        // Disabled twice, so the first enableControls() below may not yet tell the controls
        // anything.
        m_ds->disableControls();
        m_ds->next();
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"X"_s);
        m_ds->insert();
        // The new record is unmodified and is simply dropped, so it does not ask the controls for
        // their text. That leaves the one request made when insert() posted X.
        m_ds->cancel();
        QCOMPARE(link.updates, 1); // the implicit post before insert
        m_ds->enableControls();
        QVERIFY(m_ds->controlsDisabled());
        QCOMPARE(link.total(), 0);
        QCOMPARE(signalled, 0);
        m_ds->enableControls();
        QVERIFY(!m_ds->controlsDisabled());
        QCOMPARE(link.active, 1);
        QCOMPARE(link.total(), 1);
        QCOMPARE(signalled, 1);
        m_ds->enableControls(); // unbalanced: ignored
        QCOMPARE(link.total(), 1);
    }

    // Another data set on the same table writes; the next operation here takes the new rows
    // in, stays on its record, and tells the controls.
    void changesOfAnotherDataSetAreTakenIn()
    {
        MemoryDataSet other(m_table);
        dataset::DataSource source;
        source.setDataSet(m_ds.get());
        CountingLink link;
        link.setDataSource(&source);
        m_ds->open();
        m_ds->moveTo(1);
        other.open();
        // The other data set stands on A after opening. Once D is posted the table holds B, C, D,
        // again three records, so a count alone could not show whether the change was taken in.
        other.remove(); // deletes A
        other.insert();
        other.fieldByName(u"Name"_s).setValue(u"D"_s);
        other.post();
        QCOMPARE(m_ds->rowCount(), 3); // not yet told
        link.reset();
        m_ds->next();
        QCOMPARE(link.rows, 1);
        QCOMPARE(m_ds->rowCount(), 3);
        // B has slipped from row 1 to row 0. The data set first finds its record B there and then
        // steps to C at row 1; had it kept the row number, it would have ended on D.
        QCOMPARE(name(), u"C"_s);
        QCOMPARE(m_ds->recNo(), 1);
        other.last();
        other.remove(); // deletes D; refresh() takes it in at once
        m_ds->refresh();
        QCOMPARE(m_ds->rowCount(), 2);
        QCOMPARE(name(), u"C"_s);
        other.first();
        other.edit();
        other.fieldByName(u"Name"_s).setValue(u"B2"_s);
        other.post();
        m_ds->edit(); // edit reads the record as stored now
        // The data set stands on C, yet row 0 shows the new name, so edit() took in the other data
        // set's write for the rows as well.
        QCOMPARE(m_ds->rowText(0, 1), u"B2"_s);
    }

    void linksFollowTheDataSet()
    {
        // On the heap so that it can be destroyed before the link, which has to notice.
        auto source = std::make_unique<dataset::DataSource>();
        CountingLink link;
        link.setDataSource(source.get());
        QVERIFY(!link.isActive());
        source->setDataSet(m_ds.get());
        m_ds->open();
        QVERIFY(link.isActive());
        link.reset();
        m_ds->next();
        QCOMPARE(link.record, 1);
        m_ds->edit();
        QCOMPARE(link.state, 1);
        m_ds->fieldByName(u"Name"_s).setValue(u"X"_s);
        QCOMPARE(link.record, 3); // Name, then the calculated Upper
        int signalled = 0;
        connect(source.get(), &dataset::DataSource::dataChange, this, [&] { ++signalled; });
        link.reset();
        // The link is told through activeChanged(), but the source's signal stays silent. The link
        // keeps its source and merely has no data set any more.
        m_ds.reset(); // a destroyed data set detaches, telling the links only
        QCOMPARE(link.active, 1);
        QCOMPARE(signalled, 0);
        QVERIFY(!link.dataSet());
        QVERIFY(!link.isActive());
        source.reset(); // a destroyed source detaches
        QVERIFY(!link.dataSource());
    }
};

// Generates a main() with a core application only, as no test needs a window system. The included
// moc output is required because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
