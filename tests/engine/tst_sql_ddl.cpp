// Statements that change tables, on real table files: creation, the layout upgrade, the sort
// index statements, and table names that try to leave the data folder.

#include "SqlFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sqlfixture;
using engine::Error;
using engine::Value;

namespace {

// The creation statement of an older layout: without the last `dropped` columns of the current
// one, and with `extra` lines added before the key.
QString olderCreateStatement(int dropped, const QStringList &extra = {})
{
    // Works line by line, so `createStatement()` has to hold one column per line and the key on a
    // line of exactly this text; with 3 dropped, the three lines directly above the key go.
    QStringList lines = createStatement().split(u'\n');
    const qsizetype key = lines.indexOf(u"PRIMARY KEY(Nr)"_s);
    lines.remove(key - dropped, dropped);
    // The key line is looked up again for each extra, because every removal or insertion moves it.
    // The extras therefore keep their given order, and each must bring its own trailing comma.
    for (const QString &line : extra)
        lines.insert(lines.indexOf(u"PRIMARY KEY(Nr)"_s), line);
    return lines.join(u'\n');
}

QStringList fieldNames(engine::Database &db)
{
    QStringList names;
    // The names come from an opened cursor, in column order, so comparing the result with a list
    // checks order and letter case as well as presence.
    const auto cursor = db.select(u"SELECT * FROM KXAdressen.db"_s);
    for (const engine::FieldDef &field : cursor->fields())
        names << field.name;
    return names;
}

// The layout upgrade as the program runs it: look for the late columns by their exact names and
// add each missing one; the first failure ends it.
bool upgradeAddressTable(engine::Database &db)
{
    // The order counts: the columns are appended one after the other, and the result has to match
    // the end of `kCurrentNames`.
    const std::pair<QString, QString> steps[] = {
        {u"Mobil"_s, u"ALTER TABLE \"KXAdressen.db\" Add Mobil CHARACTER(30)"_s},
        {u"PFax"_s, u"ALTER TABLE \"KXAdressen.db\" Add PFax CHARACTER(30)"_s},
        {u"Bemerk"_s, u"ALTER TABLE \"KXAdressen.db\" Add Bemerk BLOB(40,1)"_s},
    };
    try {
        // Read once before the first step. That is enough because the three names differ, so no
        // step changes the answer for a later one.
        const QStringList names = fieldNames(db);
        for (const auto &[name, statement] : steps) {
            // An existing `mobil` does not count as `Mobil`, so the ALTER is still sent. The
            // engine compares names without case and throws, and PFax and Bemerk are then never
            // tried.
            if (!names.contains(name, Qt::CaseSensitive))
                db.execute(statement);
        }
        return true;
    } catch (const Error &) {
        return false;
    }
}

// Positions matter as well as names: the tests use 0 for Nr, 9 for Email, 10 for Geburtstag, 12
// for GBSi and 13 to 15 for the three late columns.
const QStringList kCurrentNames{
    u"Nr"_s,   u"Nachname"_s, u"Vorname"_s,    u"Vorname2"_s, u"Land"_s, u"PLZ"_s,   u"Ort"_s,  u"Strasse"_s,
    u"PTel"_s, u"Email"_s,    u"Geburtstag"_s, u"GBS"_s,      u"GBSi"_s, u"Mobil"_s, u"PFax"_s, u"Bemerk"_s};

} // namespace

class TestSqlDdl : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees tables left by another.
    void init();
    void creationMakesTheThreeFiles();
    void upgrade_data();
    void upgrade();
    void indexStatementsOnFiles();
    void statementErrors_data();
    void statementErrors();
    void namesStayInsideTheFolder_data();
    void namesStayInsideTheFolder();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    // One level below the temporary root, so that a name starting with `../` still ends inside the
    // root, where the test can look for it.
    QString m_folder;
};

void TestSqlDdl::init()
{
    // Assigning the new object destroys the previous one, which removes the folder of the row
    // before.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_folder = m_root->filePath(u"data"_s);
    QVERIFY(QDir().mkpath(m_folder));
}

void TestSqlDdl::creationMakesTheThreeFiles()
{
    engine::Database db(m_folder);
    db.execute(createStatement());
    const QDir dir(m_folder);
    for (const QString &file : {u"KXAdressen.db"_s, u"KXAdressen.px"_s, u"KXAdressen.mb"_s})
        QVERIFY2(dir.exists(file), qPrintable(file));
    QCOMPARE(fieldNames(db), kCurrentNames);
    auto table = db.openTable(u"KXAdressen.db"_s);
    QCOMPARE(table->recordCount(), 0);
    const auto &fields = table->fields();
    QCOMPARE(fields[0].type, engine::FieldType::AutoInc);
    QCOMPARE(fields[10].type, engine::FieldType::Date);
    QCOMPARE(fields[12].type, engine::FieldType::Long);
    QCOMPARE(fields[15].type, engine::FieldType::Memo);
    QCOMPARE(fields[9].size, 80);
    // A second creation must be refused rather than replace the table. QFAIL leaves the function
    // here, so reaching the catch block means that the engine threw.
    try {
        db.execute(createStatement());
        QFAIL("created twice");
    } catch (const Error &e) {
        QCOMPARE(e.category(), Error::Category::Io);
    }
}

void TestSqlDdl::upgrade_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("without Mobil, PFax and Bemerk") << olderCreateStatement(3) << true << kCurrentNames;
    QTest::newRow("without Bemerk") << olderCreateStatement(1) << true << kCurrentNames;
    QTest::newRow("current layout") << createStatement() << true << kCurrentNames;
    // The first 13 names, Nr to GBSi, are what remains after dropping three columns; with `mobil`
    // the expected list has 14.
    QStringList lowerCase = kCurrentNames.mid(0, 13);
    lowerCase << u"mobil"_s;
    QTest::newRow("mobil in lower case fails, nothing more added")
        << olderCreateStatement(3, {u"mobil CHARACTER(30),"_s}) << false << lowerCase;
}

void TestSqlDdl::upgrade()
{
    QFETCH(QString, create);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, names);
    engine::Database db(m_folder);
    // The records go in before the upgrade, so each ALTER has to carry existing data over to the
    // new layout.
    db.execute(create);
    insertAddresses(db, {{u"Alt"_s, u"Anna"_s, {}, u"12345"_s, u"Ulm"_s, QDate(1960, 5, 1)},
                         {u"Älter"_s, u"Berta"_s, {}, {}, {}, {}}});

    QCOMPARE(upgradeAddressTable(db), succeeds);
    QCOMPARE(fieldNames(db), names);

    auto table = db.openTable(u"KXAdressen.db"_s);
    QCOMPARE(table->recordCount(), 2);
    // Nr is assigned on insertion, so 2 is the second address; its umlaut must survive the change
    // of layout.
    QVERIFY(table->locate(u"Nr"_s, qint64(2)));
    QCOMPARE(table->value(table->fieldIndex(u"Nachname"_s)), Value(u"Älter"_s));
    // Runs to the actual field count: 13 to 15 after a successful upgrade, only 13 (`mobil`) in
    // the failing row.
    for (int field = 13; field < int(table->fields().size()); ++field)
        QVERIFY(engine::isBlank(table->value(field)));
    // The added columns take values like the others.
    if (succeeds) {
        engine::Record record = table->record();
        record[13] = u"0170-1"_s;
        // Longer than the 40 in `BLOB(40,1)`, so the value must come back whole and not cut to
        // that size.
        record[15] = QString(300, u'm');
        table->update(record);
        QCOMPARE(table->value(15), Value(QString(300, u'm')));
    }
}

void TestSqlDdl::indexStatementsOnFiles()
{
    engine::Database db(m_folder);
    db.execute(createStatement());
    // Nr 1 to 3 in this order. Öztürk must sort as if written with O, after Ostermann and before
    // Zorn; by plain character codes it would come after Zorn.
    insertAddresses(db, {{u"Zorn"_s, u"A"_s, {}, {}, {}, {}},
                         {u"Öztürk"_s, u"B"_s, {}, {}, {}, {}},
                         {u"Ostermann"_s, u"C"_s, {}, {}, {}, {}}});
    const QStringList filesBefore = QDir(m_folder).entryList(QDir::Files);
    // Opened before the index exists and kept open, so the statements below must take effect on a
    // table already in use.
    auto table = db.openTable(u"KXAdressen.db"_s);
    db.execute(u"CREATE DESC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
    table->setIndexName(u"pIndex"_s);
    QCOMPARE(numbers(*table), (QList<qint64>{1, 2, 3}));
    // The same index name again without a DROP: the new direction replaces the old one, and the
    // open table turns from 1, 2, 3 to 3, 2, 1.
    db.execute(u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s);
    QCOMPARE(numbers(*table), (QList<qint64>{3, 2, 1}));
    // Without its index the table falls back to the order of Nr. Dropping the ascending index
    // makes this visible, since the descending order was also 1, 2, 3.
    db.execute(u"DROP INDEX \"KXAdressen.db\".pIndex"_s);
    QCOMPARE(numbers(*table), (QList<qint64>{1, 2, 3}));
    // The index is the engine's own: no index file appears beside the table.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), filesBefore);
}

void TestSqlDdl::statementErrors_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("category");

    QTest::newRow("add a column that exists in other case")
        << u"ALTER TABLE \"KXAdressen.db\" Add nachname CHARACTER(30)"_s << int(Error::Category::Constraint);
    QTest::newRow("add to a missing table")
        << u"ALTER TABLE \"Fehlt.db\" Add Mobil CHARACTER(30)"_s << int(Error::Category::NotFound);
    // The table exists in this case, so NotFound refers to the column.
    QTest::newRow("index on a missing column")
        << u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Alter)"_s << int(Error::Category::NotFound);
    QTest::newRow("drop a missing index")
        << u"DROP INDEX \"KXAdressen.db\".pIndex"_s << int(Error::Category::NotFound);
    QTest::newRow("key column not first") << u"CREATE TABLE \"T.db\" (a Integer, b Autoinc, PRIMARY KEY(b))"_s
                                          << int(Error::Category::Constraint);
    QTest::newRow("key column unknown")
        << u"CREATE TABLE \"T.db\" (a Autoinc, PRIMARY KEY(x))"_s << int(Error::Category::NotFound);
    // `a` and `A` collide, as column names are compared without case here too.
    QTest::newRow("duplicate column")
        << u"CREATE TABLE \"T.db\" (a Integer, A DATE)"_s << int(Error::Category::Constraint);
}

void TestSqlDdl::statementErrors()
{
    QFETCH(QString, statement);
    QFETCH(int, category);
    engine::Database db(m_folder);
    db.execute(createStatement());
    // Taken after the creation, so a refused CREATE TABLE that leaves a `T.db` behind shows up as
    // a difference.
    const QStringList filesBefore = QDir(m_folder).entryList(QDir::Files);
    try {
        db.execute(statement);
        QFAIL("accepted");
    } catch (const Error &e) {
        QCOMPARE(int(e.category()), category);
    }
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), filesBefore);
    QCOMPARE(fieldNames(db), kCurrentNames);
}

void TestSqlDdl::namesStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("statement");

    QTest::newRow("parent folder") << u"CREATE TABLE \"../KXAdressen.db\" (a Integer)"_s;
    QTest::newRow("parent folder, other separator") << u"CREATE TABLE \"..\\KXAdressen.db\" (a Integer)"_s;
    // `%1` stands for the temporary root, which is known only when the test runs and is filled in
    // there.
    QTest::newRow("absolute path") << u"CREATE TABLE \"%1/evil.db\" (a Integer)"_s;
    QTest::newRow("sub-folder") << u"CREATE TABLE \"sub/evil.db\" (a Integer)"_s;
    QTest::newRow("drive") << u"CREATE TABLE \"C:evil.db\" (a Integer)"_s;
    QTest::newRow("other file type") << u"CREATE TABLE \"evil.txt\" (a Integer)"_s;
    QTest::newRow("dots only") << u"CREATE TABLE \"..\" (a Integer)"_s;
    // This table does exist outside, so the refusal must come from the name itself and not from a
    // failed search.
    QTest::newRow("select outside") << u"SELECT * FROM \"../KXAdressen.db\""_s;
    QTest::newRow("alter outside") << u"ALTER TABLE \"../KXAdressen.db\" Add x Integer"_s;
    QTest::newRow("index outside") << u"CREATE INDEX pIndex ON \"../KXAdressen.db\" (a)"_s;
    QTest::newRow("drop outside") << u"DROP INDEX \"../KXAdressen.db\".pIndex"_s;
}

void TestSqlDdl::namesStayInsideTheFolder()
{
    QFETCH(QString, statement);
    // A table of that name outside the folder must stay untouched.
    engine::Database outside(m_root->path());
    outside.execute(createStatement());
    const QStringList rootBefore = QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    engine::Database db(m_folder);
    try {
        // Works on a copy of the fetched text; rows without `%1` pass through unchanged.
        db.execute(QString(statement).replace(u"%1"_s, m_root->path()));
        QFAIL("accepted");
    } catch (const Error &e) {
        // Syntax, not NotFound or Io: the name is rejected as part of the statement.
        QCOMPARE(e.category(), Error::Category::Syntax);
    }
    QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), rootBefore);
    QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty());
    // The same rule without SQL: `openTable` must refuse the path as well, here given without a
    // file extension.
    QVERIFY_THROWS_EXCEPTION(Error, (void)db.openTable(u"../KXAdressen"_s));
    QCOMPARE(fieldNames(outside), kCurrentNames);
}

// Runs with a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSqlDdl)
#include "tst_sql_ddl.moc"
