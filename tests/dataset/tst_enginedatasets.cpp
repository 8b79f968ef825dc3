#include "dataset/DataSource.h"
#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "engine/MemoryStorage.h"
#include "engine/PosixFileSystem.h"
#include "engine/Table.h"
#include "support/LockIgnoringFileSystem.h"

#include <QTemporaryDir>
#include <QtTest>

using dataset::QueryDataSet;
using dataset::Session;
using dataset::TableDataSet;
using dataset::UsageError;
using State = dataset::DataSet::State;
using namespace Qt::StringLiterals;

namespace {

const QString folder = u"/data"_s;
const QString table = u"People.db"_s;

const QStringList createStatement{u"CREATE TABLE \"People.db\""_s,
                                  u"("_s,
                                  u"Nr Autoinc,"_s,
                                  u"Name CHARACTER(20),"_s,
                                  u"Born DATE,"_s,
                                  u"Note BLOB(20,1),"_s,
                                  u"PRIMARY KEY(Nr)"_s,
                                  u")"_s};

void exec(Session &session, const QString &statement)
{
    QueryDataSet query(session);
    query.setDatabaseName(folder);
    query.setSql({statement});
    query.execSql();
}

void addPerson(TableDataSet &people, const QString &name, QDate born = {})
{
    people.insert();
    people.fieldByName(u"Name"_s).setValue(name);
    if (born.isValid())
        people.fieldByName(u"Born"_s).setValue(born);
    people.post();
}

QStringList names(dataset::DataSet &ds)
{
    QStringList result;
    const int field = ds.fieldByName(u"Name"_s).index();
    for (qint64 row = 0; row < ds.rowCount(); ++row)
        result << ds.rowText(row, field);
    return result;
}

const QString kLocked = u"Der Datensatz wird gerade von einem anderen Benutzer bearbeitet."_s;
const QString kDeleted = u"Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht."_s;

// What an action threw (category and message); no category when it threw nothing.
struct Refusal {
    std::optional<engine::Error::Category> category;
    QString message;
};

Refusal refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const engine::Error &e) {
        return {e.category(), e.message()};
    }
    return {};
}

// A table of four people in a real folder, the data set of this program on it, and the same
// table as two other users see it: one who takes record locks (another file system object
// stands for another process) and a program that takes none.
class SharedFolder {
public:
    SharedFolder()
    {
        QueryDataSet create(session);
        create.setDatabaseName(dir.path());
        create.setSql(createStatement);
        create.execSql();
        people.setDatabaseName(dir.path());
        people.setTableName(table);
        people.open();
        for (const QString &n : {u"Adam"_s, u"Berta"_s, u"Cäsar"_s, u"Dora"_s})
            addPerson(people, n, QDate(1980, 1, 1));
        people.first();
        other = engine::Table::open(otherUser, path());
        careless = engine::Table::open(noLocks, path());
    }
    [[nodiscard]] QString path() const { return dir.filePath(table); }
    [[nodiscard]] QString name() const { return people.fieldByName(u"Name"_s).asString(); }
    [[nodiscard]] qint64 nr() const { return people.fieldByName(u"Nr"_s).asInteger(); }
    // The stored names by number, read from the files.
    [[nodiscard]] std::map<qint64, QString> stored() const
    {
        auto files = engine::Table::open(path());
        std::map<qint64, QString> result;
        for (const qint64 id : files->recordIds())
            result[id] = std::get<QString>(files->read(id)[1]);
        return result;
    }
    // Sets one field of a stored record as the other user would, without taking a lock.
    void carelessUpdate(qint64 id, int field, const engine::Value &value)
    {
        engine::Record r = careless->read(id);
        r[size_t(field)] = value;
        careless->update(id, r);
    }

    QTemporaryDir dir;
    Session session;
    TableDataSet people{session};
    engine::PosixFileSystem otherUser;
    LockIgnoringFileSystem noLocks;
    std::unique_ptr<engine::Table> other;
    std::unique_ptr<engine::Table> careless;
};

} // namespace

class TstEngineDataSets : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<engine::MemoryStorage> m_storage;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TableDataSet> m_people;

    [[nodiscard]] QString name() const { return m_people->fieldByName(u"Name"_s).asString(); }

private slots:
    void init()
    {
        m_storage = std::make_shared<engine::MemoryStorage>();
        m_session = std::make_unique<Session>(m_storage);
        QueryDataSet create(*m_session);
        create.setDatabaseName(folder);
        for (const QString &line : createStatement)
            create.addSqlLine(line);
        create.execSql();
        m_people = std::make_unique<TableDataSet>(*m_session);
        m_people->setDatabaseName(folder);
        m_people->setTableName(table);
        m_people->open();
        for (const QString &n : {u"Meier"_s, u"Abel"_s, u"meister"_s, u"Zorn"_s})
            addPerson(*m_people, n, QDate(1980, 3, 5));
    }

    void cleanup()
    {
        m_people.reset();
        m_session.reset();
    }

    void tableInKeyOrderWithAssignedNumbers()
    {
        QCOMPARE(m_people->fieldCount(), 4);
        QCOMPARE(m_people->field(0).name(), u"Nr"_s);
        QCOMPARE(m_people->field(0).type(), engine::FieldType::AutoInc);
        QCOMPARE(names(*m_people), (QStringList{u"Meier"_s, u"Abel"_s, u"meister"_s, u"Zorn"_s}));
        QCOMPARE(m_people->recNo(), 3);
        QCOMPARE(m_people->fieldByName(u"Nr"_s).asInteger(), 4); // assigned by the engine on post
        QVERIFY(m_people->canModify());
        m_people->first();
        m_people->edit();
        m_people->fieldByName(u"Note"_s).setValue(u"eine längere Bemerkung über vierzig Zeichen"_s);
        m_people->post();
        m_people->close();
        m_people->open();
        QCOMPARE(m_people->fieldByName(u"Note"_s).asString(),
                 u"eine längere Bemerkung über vierzig Zeichen"_s);
        QCOMPARE(m_people->fieldByName(u"Born"_s).displayText(), u"05.03.1980"_s);
    }

    // A sort index built through a query is used by the table while its index name names it;
    // a posted record moves to its place and stays current.
    void sortIndexFromAQuery()
    {
        m_people->close();
        exec(*m_session, u"CREATE DESC INDEX pIndex ON \"People.db\" (Name)"_s);
        m_people->setIndexName(u"pIndex"_s);
        m_people->open();
        QCOMPARE(names(*m_people), (QStringList{u"Zorn"_s, u"meister"_s, u"Meier"_s, u"Abel"_s}));
        QVERIFY(m_people->locate(u"Name"_s, u"Abel"_s));
        m_people->edit();
        m_people->fieldByName(u"Name"_s).setValue(u"Nagel"_s);
        m_people->post();
        QCOMPARE(name(), u"Nagel"_s);
        QCOMPARE(m_people->recNo(), 1);
        QCOMPARE(names(*m_people), (QStringList{u"Zorn"_s, u"Nagel"_s, u"meister"_s, u"Meier"_s}));
        QVERIFY_THROWS_EXCEPTION(UsageError, m_people->setIndexName(QString()));

        m_people->close();
        m_people->setIndexName(u"noIndex"_s);
        QVERIFY_THROWS_EXCEPTION(engine::Error, m_people->open());
        QVERIFY(!m_people->isActive());
    }

    void filterAndLocate()
    {
        m_people->setFilter(u"(Name = 'mei*')"_s);
        m_people->setFiltered(true);
        QCOMPARE(m_people->recordCount(), 2);
        QCOMPARE(names(*m_people), (QStringList{u"Meier"_s, u"meister"_s}));
        QVERIFY(m_people->locate(u"Nr"_s, qint64(3)));
        QCOMPARE(name(), u"meister"_s);
        QVERIFY(!m_people->locate(u"Name"_s, u"Zorn"_s));
        QVERIFY_THROWS_EXCEPTION(engine::Error, m_people->setFilter(u"(Name = 'x"_s));
        QCOMPARE(m_people->recordCount(), 2);
        addPerson(*m_people, u"Bauer"_s); // posted outside the filter: not shown
        QCOMPARE(m_people->recordCount(), 2);
        m_people->setFiltered(false);
        QCOMPARE(m_people->recordCount(), 5);
    }

    // "SELECT *" with requestLive writes to the table; other results are read-only.
    void liveAndReadOnlyQueries_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("canModify");
        QTest::newRow("select star, live") << u"SELECT * FROM People.db"_s << true << true;
        QTest::newRow("select star, not live") << u"SELECT * FROM People.db"_s << false << false;
        QTest::newRow("expressions") << u"SELECT Nr, UPPER(Name) AS Name FROM \"People.db\""_s << true
                                     << false;
    }

    void liveAndReadOnlyQueries()
    {
        QFETCH(QString, statement);
        QFETCH(bool, live);
        QFETCH(bool, canModify);
        QueryDataSet query(*m_session);
        query.setDatabaseName(folder);
        query.setSql({statement});
        query.setRequestLive(live);
        query.open();
        QCOMPARE(query.recordCount(), 4);
        QCOMPARE(query.canModify(), canModify);
        if (!canModify) {
            QVERIFY_THROWS_EXCEPTION(UsageError, query.edit());
            return;
        }
        QVERIFY(query.locate(u"Name"_s, u"Abel"_s));
        query.edit();
        query.fieldByName(u"Name"_s).setValue(u"Abele"_s);
        query.post();
        QCOMPARE(query.fieldByName(u"Name"_s).asString(), u"Abele"_s);
        m_people->refresh();
        QCOMPARE(names(*m_people).at(1), u"Abele"_s);
        QVERIFY_THROWS_EXCEPTION(UsageError, query.setSql({}));
    }

    // The field list of a query is there after opening, without reading through the records.
    void queryFieldsAndStatements()
    {
        QueryDataSet query(*m_session);
        query.setDatabaseName(folder);
        query.setSql({u"SELECT *"_s, u"FROM \"People.db\""_s});
        QCOMPARE(query.statementText(), u"SELECT *\nFROM \"People.db\""_s);
        query.open();
        QStringList fields;
        for (int i = 0; i < query.fieldCount(); ++i)
            fields << query.field(i).name();
        QCOMPARE(fields, (QStringList{u"Nr"_s, u"Name"_s, u"Born"_s, u"Note"_s}));
        QVERIFY_THROWS_EXCEPTION(UsageError, query.execSql());
        query.close();
        query.setSql({u"ALTER TABLE \"People.db\" Add Mobil CHARACTER(30)"_s});
        query.execSql();
        query.setSql({u"SELECT * FROM People.db"_s});
        query.open();
        QCOMPARE(query.fieldCount(), 5);
        query.close();

        query.setSql({u"SELEKT * FROM People.db"_s});
        QVERIFY_THROWS_EXCEPTION(engine::Error, query.open());
        QVERIFY(!query.isActive());
        query.setSql({u"SELECT * FROM Missing.db"_s});
        try {
            query.open();
            QFAIL("opened a missing table");
        } catch (const engine::Error &error) {
            QCOMPARE(error.category(), engine::Error::Category::NotFound);
        }
    }

    // Persistent fields in their own order, calculated ones among them; a post writes every
    // column of the table.
    void persistentFieldsOverATable()
    {
        TableDataSet ds(*m_session);
        ds.setDatabaseName(folder);
        ds.setTableName(table);
        ds.addField(u"NR"_s, engine::FieldType::AutoInc).setReadOnly(true);
        ds.addField(u"Name"_s, engine::FieldType::Alpha, 20);
        ds.addCalculatedField(u"Alter"_s, engine::FieldType::Long);
        ds.addField(u"Born"_s, engine::FieldType::Date);
        ds.handlers.calcFields = [](dataset::DataSet &d) {
            const QDate born = d.fieldByName(u"Born"_s).asDate();
            d.fieldByName(u"Alter"_s).setValue(born.isValid() ? qint64(2026 - born.year()) : qint64(0));
        };
        ds.open();
        QCOMPARE(ds.field(2).asInteger(), 46);
        ds.insert();
        ds.fieldByName(u"Name"_s).setValue(u"Neu"_s);
        QCOMPARE(ds.fieldByName(u"Alter"_s).asInteger(), 0);
        ds.post();
        QCOMPARE(ds.fieldByName(u"NR"_s).asInteger(), 5);
        QCOMPARE(ds.recordCount(), 5);
        m_people->refresh();
        QCOMPARE(m_people->recordCount(), 5);
    }

    // A change by another process (here: another session on the same storage) is taken in by
    // refresh(), which stays on the current record.
    void refreshTakesInChangesOfOthers()
    {
        m_people->locate(u"Name"_s, u"meister"_s);
        dataset::DataSource source;
        source.setDataSet(m_people.get());
        int changes = 0;
        connect(&source, &dataset::DataSource::dataChange, this, [&] { ++changes; });
        {
            Session other(m_storage);
            TableDataSet theirs(other);
            theirs.setDatabaseName(folder);
            theirs.setTableName(table);
            theirs.open();
            theirs.first();
            theirs.remove();
            addPerson(theirs, u"Fremd"_s);
        }
        m_people->refresh();
        QCOMPARE(m_people->recordCount(), 4);
        QCOMPARE(name(), u"meister"_s);
        QCOMPARE(m_people->recNo(), 1);
        QVERIFY(changes > 0);
        m_people->flush();
    }

    void editHoldsTheRecordLock();
    void ownDataSetsShareTheLock();
    void postRefusesARecordChangedMeanwhile();
    void deletedRecordIsNeverReplacedByItsNeighbour_data();
    void deletedRecordIsNeverReplacedByItsNeighbour();
    void editFollowsTheRecordNotTheRow();
    void idleCheckTakesInOthersChanges();

    void settingsOnlyWhileClosed()
    {
        QVERIFY_THROWS_EXCEPTION(UsageError, m_people->setTableName(u"Other.db"_s));
        QVERIFY_THROWS_EXCEPTION(UsageError, m_people->setDatabaseName(u"/other"_s));
        QVERIFY_THROWS_EXCEPTION(UsageError, m_people->setExclusive(true));
        m_people->close();
        m_people->setTableName(u"Missing.db"_s);
        QVERIFY_THROWS_EXCEPTION(engine::Error, m_people->open());
        m_people->setTableName(table);
        m_people->setExclusive(true);
        m_people->open();
        QCOMPARE(m_people->recordCount(), 4);
    }

    // The same through the table files of a real folder.
    void tableFilesInAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            Session session;
            QueryDataSet create(session);
            create.setDatabaseName(dir.path());
            create.setSql(createStatement);
            create.execSql();
            TableDataSet people(session);
            people.setDatabaseName(dir.path());
            people.setTableName(table);
            people.open();
            addPerson(people, u"Jäger"_s, QDate(1970, 12, 24));
            addPerson(people, u"Öhler"_s);
            people.first();
            people.remove();
            people.flush();
        }
        QVERIFY(QFile::exists(dir.filePath(u"People.db"_s)));
        Session session;
        TableDataSet people(session);
        people.setDatabaseName(dir.path() + u"/"_s);
        people.setTableName(table);
        people.open();
        QCOMPARE(people.recordCount(), 1);
        QCOMPARE(people.fieldByName(u"Name"_s).asString(), u"Öhler"_s);
        QCOMPARE(people.fieldByName(u"Nr"_s).asInteger(), 2);
    }
};

// ---- several users on one folder -----------------------------------------------------------

void TstEngineDataSets::editHoldsTheRecordLock()
{
    SharedFolder f;
    QVERIFY(f.people.locate(u"Name"_s, u"Berta"_s));
    f.other->lockRecord(2);
    const Refusal refused = refusalOf([&] { f.people.edit(); });
    QCOMPARE(refused.category, engine::Error::Category::Locked);
    QCOMPARE(refused.message, kLocked);
    QCOMPARE(f.people.state(), State::Browse);
    QCOMPARE(f.name(), u"Berta"_s);
    f.other->unlockRecord(2);

    f.people.edit();
    QVERIFY(f.other->isRecordLockedElsewhere(2));
    QCOMPARE(refusalOf([&] { f.other->lockRecord(2); }).message, kLocked);
    f.people.cancel();
    QVERIFY(!f.other->isRecordLockedElsewhere(2));

    f.people.edit();
    f.people.fieldByName(u"Name"_s).setValue(u"Bertha"_s);
    f.people.post();
    QVERIFY(!f.other->isRecordLockedElsewhere(2));
    QCOMPARE(f.stored()[2], u"Bertha"_s);

    f.people.edit();
    f.people.close(); // an unchanged record: a silent cancel
    QVERIFY(!f.other->isRecordLockedElsewhere(2));
}

// TMain and QMain of the program edit the same record without blocking each other; the lock
// stays until the last of them lets go.
void TstEngineDataSets::ownDataSetsShareTheLock()
{
    SharedFolder f;
    QueryDataSet query(f.session);
    query.setDatabaseName(f.dir.path());
    query.setSql({u"SELECT * FROM People.db"_s});
    query.setRequestLive(true);
    query.open();
    QVERIFY(f.people.locate(u"Name"_s, u"Cäsar"_s));
    QVERIFY(query.locate(u"Name"_s, u"Cäsar"_s));
    f.people.edit();
    query.edit();
    QCOMPARE(query.state(), State::Edit);
    query.cancel();
    QVERIFY(f.other->isRecordLockedElsewhere(3));
    f.people.fieldByName(u"Name"_s).setValue(u"Cesar"_s);
    f.people.post();
    QVERIFY(!f.other->isRecordLockedElsewhere(3));
    QVERIFY(query.locate(u"Name"_s, u"Dora"_s));
    query.edit();
    query.fieldByName(u"Name"_s).setValue(u"Dorothea"_s);
    query.post();
    QCOMPARE(f.stored(), (std::map<qint64, QString>{
                             {1, u"Adam"_s}, {2, u"Berta"_s}, {3, u"Cesar"_s}, {4, u"Dorothea"_s}}));
}

// A program without record locks changed the record during the edit: the post is refused,
// the stored values are shown, the user's input is kept and named; nothing is overwritten.
void TstEngineDataSets::postRefusesARecordChangedMeanwhile()
{
    SharedFolder f;
    QVERIFY(f.people.locate(u"Name"_s, u"Berta"_s));
    f.people.edit();
    f.people.fieldByName(u"Name"_s).setValue(u"Bea"_s);
    f.carelessUpdate(2, 2, QDate(1999, 9, 9));
    const Refusal refused = refusalOf([&] { f.people.post(); });
    QCOMPARE(refused.category, engine::Error::Category::Changed);
    QVERIFY2(
        refused.message.startsWith(u"Der Datensatz wurde inzwischen von einem anderen Benutzer geändert."_s),
        qPrintable(refused.message));
    QVERIFY2(refused.message.contains(u"Name: Bea"_s), qPrintable(refused.message));
    QCOMPARE(f.people.state(), State::Edit);
    QCOMPARE(f.name(), u"Berta"_s);
    QCOMPARE(f.people.fieldByName(u"Born"_s).asDate(), QDate(1999, 9, 9));
    QCOMPARE(f.people.rejectedInput().size(), size_t(1));
    QCOMPARE(f.people.rejectedInput()[0].value, engine::Value(u"Bea"_s));
    QCOMPARE(f.stored()[2], u"Berta"_s);

    // Typed again on the stored values, the post goes through and keeps the other's date.
    f.people.fieldByName(u"Name"_s).setValue(u"Bea"_s);
    f.people.post();
    QCOMPARE(f.stored()[2], u"Bea"_s);
    QCOMPARE(std::get<QDate>(f.other->read(2)[2]), QDate(1999, 9, 9));
}

// The record shown was deleted by another user: an edit is refused and the row that took its
// place becomes current; an edit in progress fails at post. No other record is written.
void TstEngineDataSets::deletedRecordIsNeverReplacedByItsNeighbour_data()
{
    QTest::addColumn<int>("deleter");
    QTest::newRow("deleted before the edit") << 0;
    QTest::newRow("deleted during the edit") << 1;
    QTest::newRow("deletion known before the edit") << 2;
}

void TstEngineDataSets::deletedRecordIsNeverReplacedByItsNeighbour()
{
    QFETCH(int, deleter);
    SharedFolder f;
    QVERIFY(f.people.locate(u"Name"_s, u"Cäsar"_s));
    if (deleter == 1) {
        f.people.edit();
        f.people.fieldByName(u"Name"_s).setValue(u"Mix"_s);
        f.careless->remove(3);
    } else if (deleter == 2) {
        // Another data set of the program deletes it: the rows below the form have changed
        // before the edit starts.
        TableDataSet mine(f.session);
        mine.setDatabaseName(f.dir.path());
        mine.setTableName(table);
        mine.open();
        QVERIFY(mine.locate(u"Name"_s, u"Cäsar"_s));
        mine.remove();
    } else {
        f.other->remove(3);
    }
    const Refusal refused = refusalOf([&] {
        f.people.edit();
        f.people.fieldByName(u"Name"_s).setValue(u"Mix"_s);
        f.people.post();
    });
    QCOMPARE(refused.category, engine::Error::Category::NotFound);
    QCOMPARE(refused.message, kDeleted);
    QCOMPARE(f.people.state(), State::Browse);
    QCOMPARE(f.people.recordCount(), 3);
    QVERIFY(f.nr() != 3);
    QCOMPARE(f.name(), f.stored()[f.nr()]); // the form shows one whole record
    QCOMPARE(f.stored(), (std::map<qint64, QString>{{1, u"Adam"_s}, {2, u"Berta"_s}, {4, u"Dora"_s}}));
    QVERIFY(!f.other->isRecordLockedElsewhere(3));
}

// The current record is known by its number: rows that others add or remove in front of it
// do not move an edit to another record.
void TstEngineDataSets::editFollowsTheRecordNotTheRow()
{
    SharedFolder f;
    QVERIFY(f.people.locate(u"Name"_s, u"Cäsar"_s));
    f.other->remove(1);
    f.people.edit();
    QCOMPARE(f.name(), u"Cäsar"_s);
    f.people.fieldByName(u"Name"_s).setValue(u"Carl"_s);
    f.people.post();
    QCOMPARE(f.name(), u"Carl"_s);
    QCOMPARE(f.stored(), (std::map<qint64, QString>{{2, u"Berta"_s}, {3, u"Carl"_s}, {4, u"Dora"_s}}));
}

// The idle check takes in others' changes in browse mode only, without posting, and stays on
// the current record.
void TstEngineDataSets::idleCheckTakesInOthersChanges()
{
    SharedFolder f;
    QVERIFY(f.people.locate(u"Name"_s, u"Cäsar"_s));
    QVERIFY(!f.people.refreshIfChanged());
    engine::Record r = f.other->read(2);
    r[1] = u"Anton"_s;
    f.other->insert(r);
    f.other->remove(1);
    QVERIFY(f.people.refreshIfChanged());
    QCOMPARE(f.name(), u"Cäsar"_s);
    QCOMPARE(names(f.people), (QStringList{u"Berta"_s, u"Cäsar"_s, u"Dora"_s, u"Anton"_s}));
    QVERIFY(!f.people.refreshIfChanged());

    f.people.edit();
    f.people.fieldByName(u"Name"_s).setValue(u"Typed"_s);
    f.other->remove(2);
    QVERIFY(!f.people.refreshIfChanged()); // not while editing: no post, the input stays
    QCOMPARE(f.people.state(), State::Edit);
    QCOMPARE(f.name(), u"Typed"_s);
    f.people.cancel();
    QVERIFY(f.people.refreshIfChanged());
    QCOMPARE(f.name(), u"Cäsar"_s);
    QCOMPARE(f.people.recordCount(), 3);
}

QTEST_GUILESS_MAIN(TstEngineDataSets)
#include "tst_enginedatasets.moc"
