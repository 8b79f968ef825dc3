// termello-db sql and dump --filter, through the command dispatcher, on a small table.

#include "engine/Database.h"
#include "tools/InProcessTool.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using engine::Value;

// Each row of commands_data is one call of the tool with its exit code, output and error text. The
// expected values rest on the five records that init writes, so a change there affects most rows.
class TestTermelloDbSql : public QObject {
    Q_OBJECT

private slots:
    void init();
    void commands_data();
    void commands();
    void statementsWithoutResult();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTermelloDbSql::init()
{
    // A new folder for each row and test: statementsWithoutResult alters the table, and no other
    // test may see the added column.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    engine::Database db(m_dir->path());
    db.execute(u"CREATE TABLE \"Kunden.db\" (Nr Autoinc, Name CHARACTER(20), Seit DATE, Punkte Integer, "
               u"PRIMARY KEY(Nr))"_s);
    auto table = db.openTable(u"Kunden"_s);
    const auto add = [&](const QString &name, const Value &since, const Value &points) {
        // The empty first value leaves Nr to the Autoinc column. It numbers the records 1 to 5 in
        // the order of the calls below, and the expected outputs contain these numbers.
        table->insert({Value(), name, since, points});
    };
    add(u"Müller"_s, QDate(2003, 2, 1), qint64(5));
    // Lower case and without a date, for the sort order and for empty dates in output and filters.
    add(u"meier"_s, Value(), qint64(7));
    // Without points, so a comparison on Punkte must not select it.
    add(u"Mütze"_s, QDate(1999, 12, 31), Value());
    add(u"Zahn"_s, QDate(2010, 6, 15), qint64(1));
    add(u"Komma, Karl"_s, QDate(2000, 1, 1), qint64(3));
}

void TestTermelloDbSql::commands_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // a part of the error text

    // Points of 5, 7 and 3 pass; the empty value and 1 do not. The order ignores case: sorting by
    // character code would put "meier" last. The name with a comma is quoted in the output.
    QTest::newRow("select, ordered by name")
        << QStringList{u"sql"_s,
                       u"SELECT Nr, Name, Seit FROM Kunden.db WHERE Punkte >= \"3\" ORDER BY Name"_s}
        << 0 << u"Nr,Name,Seit\n5,\"Komma, Karl\",01.01.2000\n2,meier,\n1,Müller,01.02.2003\n"_s << QString();
    QTest::newRow("select with computed column")
        << QStringList{u"sql"_s,
                       u"SELECT UPPER(Name) || \"/\" || Punkte AS x FROM \"Kunden.db\" WHERE Nr < 3"_s}
        << 0 << u"x\nMÜLLER/5\nMEIER/7\n"_s << QString();
    // No match is not an error: the header is still written and the code is 0. The table is also
    // found without its extension.
    QTest::newRow("select without rows")
        << QStringList{u"sql"_s, u"SELECT Name FROM Kunden WHERE Name = \"x\""_s} << 0 << u"Name\n"_s
        << QString();
    // Columns count from 1: "SELECT Name " takes 12 characters, so FORM starts at 13.
    QTest::newRow("syntax error") << QStringList{u"sql"_s, u"SELECT Name FORM Kunden"_s} << 1 << QString()
                                  << u"Syntax error at line 1, column 13"_s;
    QTest::newRow("missing table") << QStringList{u"sql"_s, u"SELECT * FROM Lieferanten"_s} << 1 << QString()
                                   << u"does not exist"_s;
    QTest::newRow("table outside the folder") << QStringList{u"sql"_s, u"SELECT * FROM \"../Kunden.db\""_s}
                                              << 1 << QString() << u"must not contain a path"_s;
    QTest::newRow("statement missing")
        << QStringList{u"sql"_s} << 1 << QString() << u"usage: termello-db sql"_s;
    // The star matches any ending, so 'mü*' finds Müller and Mütze but not meier.
    QTest::newRow("filter on a prefix, case ignored")
        << QStringList{u"dump"_s, u"--table"_s, u"Kunden"_s, u"--filter"_s, u"(Name = 'mü*')"_s} << 0
        << u"Nr,Name,Seit,Punkte\n1,Müller,01.02.2003,5\n3,Mütze,31.12.1999,\n"_s << QString();
    // Both bounds are inclusive: record 5 lies exactly on 01.01.2000. Mütze is one day too early,
    // Zahn too late, and meier has no date.
    QTest::newRow("filter on a date range")
        << QStringList{u"dump"_s, u"--table"_s, u"Kunden.db"_s, u"--filter"_s,
                       u"(Seit >= '01.01.2000') AND (Seit <= '31.12.2005')"_s}
        << 0 << u"Nr,Name,Seit,Punkte\n1,Müller,01.02.2003,5\n5,\"Komma, Karl\",01.01.2000,3\n"_s
        << QString();
    // The closing quote is character 10, so the error is reported at the stray x after it.
    QTest::newRow("bad filter") << QStringList{u"dump"_s, u"--table"_s, u"Kunden"_s, u"--filter"_s,
                                               u"Name = 'x'x"_s}
                                << 1 << QString() << u"Syntax error at line 1, column 11"_s;
    QTest::newRow("filter on a missing column")
        << QStringList{u"dump"_s, u"--table"_s, u"Kunden"_s, u"--filter"_s, u"(Ort = 'x')"_s} << 1
        << QString() << u"Unknown column \"Ort\""_s;
}

void TestTermelloDbSql::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The folder goes behind the command word. In the row with "sql" alone this appends it, and
    // just the statement is missing.
    arguments.insert(1, m_dir->path());
    const testsupport::ToolRun outcome = testsupport::termelloDb(arguments);
    QCOMPARE(outcome.code, exitCode);
    QCOMPARE(outcome.out, out);
    QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
    // contains is true for an empty text, so the line above proves nothing for rows without an
    // error. This one requires their stderr to be empty.
    QCOMPARE(outcome.err.isEmpty(), err.isEmpty());
}

void TestTermelloDbSql::statementsWithoutResult()
{
    const QString folder = m_dir->path();
    testsupport::ToolRun outcome =
        testsupport::termelloDb({u"sql"_s, folder, u"ALTER TABLE \"Kunden.db\" Add Ort CHARACTER(10)"_s});
    QCOMPARE(outcome.code, 0);
    QVERIFY(outcome.out.isEmpty());
    outcome = testsupport::termelloDb({u"sql"_s, folder, u"SELECT Name, Ort FROM Kunden WHERE Nr = 4"_s});
    // Existing records get an empty value in the added column, here record 4.
    QCOMPARE(outcome.out, u"Name,Ort\nZahn,\n"_s);
    // Differs from the first statement only in the case of "ort": column names that differ in case
    // alone count as the same.
    outcome =
        testsupport::termelloDb({u"sql"_s, folder, u"ALTER TABLE \"Kunden.db\" Add ort CHARACTER(10)"_s});
    QCOMPARE(outcome.code, 1);
    QVERIFY2(outcome.err.contains(u"exists already"_s), qPrintable(outcome.err));
    outcome = testsupport::termelloDb({u"sql"_s, folder, u"DROP INDEX \"Kunden.db\".pIndex"_s});
    // The table was created with a primary key and no index of this name. Only the exit code is
    // compared, not the message.
    QCOMPARE(outcome.code, 1);
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestTermelloDbSql)
#include "tst_termello_db_sql.moc"
