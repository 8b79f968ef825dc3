/*
 * Checks how the address table is created, upgraded from older column layouts, opened, closed and
 * tested for exclusive use, working on table files in a temporary folder. init() gives every test
 * function and data row its own data folder and a fresh AppState, while the session and the
 * scripted prompts are shared. The usual course is to prepare or omit a table, call startupStepA()
 * to create or upgrade it and startupStepB() to open the data sets. cleanup() then fails a test
 * whose queued answers were not used up.
 */
#include "addresses/AddressData.h"
#include "addresses/AddressTable.h"
#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "engine/Table.h"
#include "platform/FakePrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using engine::FieldDef;
using engine::FieldType;

namespace {

// The columns of the first layout, before Mobil, PFax and Bemerk were added.
std::vector<FieldDef> oldLayout()
{
    // Thirteen columns at indexes 0 to 12, equal to the start of the current layout, so that
    // columns added by an upgrade land at 13 to 15.
    return {{u"Nr"_s, FieldType::AutoInc, 4},      {u"Nachname"_s, FieldType::Alpha, 40},
            {u"Vorname"_s, FieldType::Alpha, 40},  {u"Vorname2"_s, FieldType::Alpha, 30},
            {u"Land"_s, FieldType::Alpha, 3},      {u"PLZ"_s, FieldType::Alpha, 6},
            {u"Ort"_s, FieldType::Alpha, 50},      {u"Strasse"_s, FieldType::Alpha, 50},
            {u"PTel"_s, FieldType::Alpha, 30},     {u"Email"_s, FieldType::Alpha, 80},
            {u"Geburtstag"_s, FieldType::Date, 4}, {u"GBS"_s, FieldType::Alpha, 10},
            {u"GBSi"_s, FieldType::Long, 4}};
}

QStringList fieldNames(const QString &dbPath)
{
    QStringList names;
    // The table is opened anew, so the names come from the file and not from the AddressData under
    // test.
    const auto table = engine::Table::open(dbPath);
    for (const FieldDef &f : table->fields())
        names << f.name;
    return names;
}

// Spelled out instead of derived from the program's layout, so a changed layout cannot move the
// expectation along with it.
const QStringList currentNames{
    u"Nr"_s,   u"Nachname"_s, u"Vorname"_s,    u"Vorname2"_s, u"Land"_s, u"PLZ"_s,   u"Ort"_s,  u"Strasse"_s,
    u"PTel"_s, u"Email"_s,    u"Geburtstag"_s, u"GBS"_s,      u"GBSi"_s, u"Mobil"_s, u"PFax"_s, u"Bemerk"_s};

const QString upgradeMessage = u"Fehler beim Updaten der Datenbank auf Version 2.1"_s;

} // namespace

class TstAddressTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Takes the user's place: a test queues its answers first and reads the shown messages
    // afterwards.
    platform::FakePrompts m_prompts;
    AppState m_state;
    dataset::Session m_session;

    // Worked out at every call, because init() and the change of folder in
    // dataSetsOpenCloseAndReconnect() alter gDBPath.
    QString tablePath() const { return addresses::addressTablePath(m_state.gDBPath); }

    void createOld(std::vector<FieldDef> fields)
    {
        engine::Table::create(tablePath(), fields, 1);
        auto table = engine::Table::open(tablePath());
        // Index 0 (Nr) stays blank and is filled by the insert: dataSetsOpenCloseAndReconnect()
        // finds this row under number 1. The fixed indexes hold for any field list that begins
        // with oldLayout().
        engine::Record record(fields.size());
        record[1] = u"Müller"_s;
        record[2] = u"Hans"_s;
        record[10] = QDate(1980, 12, 13);
        record[11] = u"13.12.1980"_s;
        record[12] = qint64(347);
        table->insert(record);
    }

private slots:
    void init()
    {
        m_prompts.clear();
        m_state = AppState();
        // QtTest calls init() before every data row, and the row's tag is part of the path, so two
        // rows of one function never meet each other's table. A function without rows has a null
        // tag, which fromLatin1 turns into an empty string.
        m_state.gDBPath =
            QDir::toNativeSeparators(m_dir.path() + u'/' + QString::fromLatin1(QTest::currentDataTag()) +
                                     QString::fromLatin1(QTest::currentTestFunction()));
        QVERIFY(QDir().mkpath(m_state.gDBPath));
    }

    void cleanup()
    {
        // errors() is not the list of shown messages: creationFailureShows1020() brings up a
        // prompt of kind Error and still has to pass here.
        QVERIFY(m_prompts.errors().isEmpty());
        // An answer left in the queue means that an expected prompt never came.
        QCOMPARE(m_prompts.pendingAnswers(), 0);
    }

    void statements()
    {
        const QStringList lines = addresses::createTableStatement().split(u'\n');
        QCOMPARE(lines.size(), 20);
        QCOMPARE(lines.first(), u"CREATE TABLE \"KXAdressen.db\""_s);
        QCOMPARE(lines[17], u"Bemerk BLOB(40,1),"_s);
        QCOMPARE(lines[18], u"PRIMARY KEY(Nr)"_s);
        // Doubled and trailing slashes both shrink to a single one.
        QCOMPARE(addresses::addressTablePath(u"/daten//db/"_s), u"/daten/db/KXAdressen.db"_s);
    }

    void upgradeStatementsFor_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        const QString mobil = u"ALTER TABLE \"KXAdressen.db\" Add Mobil CHARACTER(30)"_s;
        const QString fax = u"ALTER TABLE \"KXAdressen.db\" Add PFax CHARACTER(30)"_s;
        const QString memo = u"ALTER TABLE \"KXAdressen.db\" Add Bemerk BLOB(40,1)"_s;
        // Nachname and other early columns are absent from this list too, yet call for no
        // statement: just the three late columns are looked for, and their statements come in
        // layout order.
        QTest::newRow("all three missing")
            << QStringList{u"Nr"_s, u"GBSi"_s} << QStringList{mobil, fax, memo};
        QTest::newRow("only Bemerk missing") << QStringList{u"Mobil"_s, u"PFax"_s} << QStringList{memo};
        QTest::newRow("current layout") << currentNames << QStringList{};
        // lowerCaseColumnFailsWithTheMessage() shows what follows from this on a table that has
        // such a column.
        QTest::newRow("other letter case counts as missing")
            << QStringList{u"mobil"_s, u"PFax"_s, u"Bemerk"_s} << QStringList{mobil};
    }
    void upgradeStatementsFor()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QCOMPARE(addresses::upgradeStatements(names), expected);
    }

    void firstStartCreatesTheTable()
    {
        addresses::AddressData data(m_state, m_session, m_prompts);
        // The folder is still empty, so this step has to create the table instead of upgrading
        // one.
        data.startupStepA();
        QVERIFY(m_prompts.records().isEmpty());
        // One table is three files: the records, the primary index and the memo texts.
        for (const char *suffix : {".db", ".px", ".mb"})
            QVERIFY2(QFile::exists(m_state.gDBPath + u"/KXAdressen"_s + QLatin1StringView(suffix)), suffix);
        QCOMPARE(fieldNames(tablePath()), currentNames);
        QCOMPARE(engine::Table::open(tablePath())->recordCount(), 0);
    }

    void oldTablesAreUpgraded_data()
    {
        QTest::addColumn<int>("present"); // late columns the old table already has
        QTest::newRow("without Mobil, PFax and Bemerk") << 0;
        QTest::newRow("without Bemerk") << 2;
    }
    void oldTablesAreUpgraded()
    {
        QFETCH(int, present);
        std::vector<FieldDef> fields = oldLayout();
        // Appended in the order of the current layout, since the upgrade adds at the end and the
        // result is compared with currentNames by position.
        if (present == 2) {
            fields.push_back({u"Mobil"_s, FieldType::Alpha, 30});
            fields.push_back({u"PFax"_s, FieldType::Alpha, 30});
        }
        createOld(fields);
        addresses::AddressData data(m_state, m_session, m_prompts);
        data.startupStepA();
        QVERIFY(m_prompts.records().isEmpty());
        QCOMPARE(fieldNames(tablePath()), currentNames);
        auto table = engine::Table::open(tablePath());
        // createOld() inserted a single row, so the first id is that row.
        const engine::Record record = table->read(table->recordIds().front());
        QCOMPARE(std::get<QString>(record[1]), u"Müller"_s);
        QCOMPARE(std::get<QDate>(record[10]), QDate(1980, 12, 13));
        // These are Mobil, PFax and Bemerk: an existing row must come out of the upgrade with
        // blanks there.
        for (int i = 13; i < 16; ++i)
            QVERIFY(engine::isBlank(record[i]));
    }

    void lowerCaseColumnFailsWithTheMessage()
    {
        std::vector<FieldDef> fields = oldLayout();
        fields.push_back({u"mobil"_s, FieldType::Alpha, 30});
        createOld(fields);
        addresses::AddressData data(m_state, m_session, m_prompts);
        // The answer must be queued before the step runs, because the message appears during the
        // call.
        m_prompts.answer(platform::PromptAnswer::Ok);
        data.startupStepA();
        QCOMPARE(m_prompts.messages().size(), 1);
        QCOMPARE(m_prompts.messages().first().text, upgradeMessage);
        // The statements after the failed one are skipped.
        QCOMPARE(fieldNames(tablePath()).size(), 14);
    }

    void unreadableTableShowsTheUpgradeMessage()
    {
        // The file exists, so the step tries to upgrade it and not to create a new table. Failing
        // to read it shows the same text as a failed statement.
        QFile file(tablePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a table");
        file.close();
        addresses::AddressData data(m_state, m_session, m_prompts);
        m_prompts.answer(platform::PromptAnswer::Ok);
        data.startupStepA();
        QCOMPARE(m_prompts.messages().size(), 1);
        QCOMPARE(m_prompts.messages().first().text, upgradeMessage);
    }

    void creationFailureShows1020()
    {
        // A folder below a regular file can never exist, whoever runs the test.
        QFile blocker(m_state.gDBPath + u"/datei"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        addresses::AddressData data(m_state, m_session, m_prompts);
        m_prompts.answer(platform::PromptAnswer::Ok);
        // The folder is passed in here, so gDBPath can stay on the valid one.
        data.CreateAddressTable(blocker.fileName() + u"/DB"_s);
        QCOMPARE(m_prompts.messages().size(), 1);
        const platform::Message message = m_prompts.messages().first();
        QCOMPARE(message.kind, platform::PromptKind::Error);
        QCOMPARE(message.text,
                 u"Fehlercode <1020>: Unerwarteter Fehler beim Erstellen der neuen Tabelle KXAdressen.db."_s);
    }

    void dataSetsOpenCloseAndReconnect()
    {
        createOld(oldLayout());
        addresses::AddressData data(m_state, m_session, m_prompts);
        data.startupStepA();
        {
            // This must follow the upgrade, as the record has sixteen values. The block closes the
            // table again before the data sets open it.
            auto table = engine::Table::open(tablePath());
            engine::Record record(16);
            record[1] = u"Adler"_s;
            table->insert(record);
        }
        data.startupStepB();
        QVERIFY(m_prompts.records().isEmpty());
        QVERIFY(data.TMain->isActive());
        QVERIFY(data.QMain->isActive());
        QCOMPARE(data.shownDataSet(), data.TMain);
        QCOMPARE(data.QMain->recordCount(), 2);
        // The query stands on Müller, number 1, although Adler would come first by name. Asking
        // for NR finds the column Nr, so field names are matched without regard to case.
        QCOMPARE(data.QMain->fieldByName(u"NR"_s).asInteger(), 1);
        QCOMPARE(m_state.gSortierung.Column, u"nachname"_s);
        QVERIFY(m_state.gSortierung.GoFirst);
        QVERIFY(data.locateRecord(2));
        QCOMPARE(data.TMain->fieldByName(u"Nachname"_s).displayText(), u"Adler"_s);
        // A search without a hit leaves the position where it was, on record 2.
        QVERIFY(!data.locateRecord(99));
        QCOMPARE(data.TMain->fieldByName(u"NR"_s).asInteger(), 2);

        data.CloseAddressData();
        QVERIFY(!data.TMain->isActive());
        QVERIFY(!data.QMain->isActive());
        QVERIFY(data.CanOpenExclusive()); // nothing of ours holds the table any more

        // Another data folder with an empty table.
        m_state.gDBPath += u"-neu"_s;
        QVERIFY(QDir().mkpath(m_state.gDBPath));
        // The old folder holds two records and the new one none, so the zero counts below prove
        // that the data sets really moved. ReconnectAddressData() gets no folder; it has to take
        // it from the changed state.
        data.CreateAddressTable(m_state.gDBPath);
        data.ReconnectAddressData();
        QCOMPARE(data.TMain->databaseName(), m_state.gDBPath);
        QCOMPARE(data.TMain->recordCount(), 0);
        QCOMPARE(data.QMain->recordCount(), 0);
    }

    void missingTableCannotBeOpened()
    {
        // startupStepA() is left out on purpose, so the folder holds no table.
        addresses::AddressData data(m_state, m_session, m_prompts);
        QVERIFY_THROWS_EXCEPTION(engine::Error, data.startupStepB());
        QVERIFY(!data.TMain->isActive());
    }

    void exclusiveOpen()
    {
        addresses::AddressData data(m_state, m_session, m_prompts);
        data.startupStepA();
        QVERIFY(data.CanOpenExclusive());
        QVERIFY(m_prompts.records().isEmpty());
        {
            // An ordinary open by someone else is enough to rule out exclusive use.
            auto other = engine::Table::open(tablePath()); // another user of the table
            m_prompts.answer(platform::PromptAnswer::Ok);
            QVERIFY(!data.CanOpenExclusive());
        }
        QCOMPARE(m_prompts.messages().size(), 1);
        const platform::Message message = m_prompts.messages().first();
        QCOMPARE(message.kind, platform::PromptKind::Error);
        QCOMPARE(message.helpContext, 420);
        QVERIFY(
            message.text.startsWith(u"Die Datenbank kann für diese Bearbeitung\rnicht im Exklusive-Modus"_s));
        // The other handle went away with its block, so the refusal must not be remembered.
        QVERIFY(data.CanOpenExclusive());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(TstAddressTable)
#include "tst_address_table.moc"
