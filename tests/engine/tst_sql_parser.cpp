// The statement language: every statement form the program sends is read, anything else is
// a syntax error that says where.

#include "SqlFixture.h"

#include "engine/SqlParser.h"

#include <QTest>

using namespace Qt::StringLiterals;
using engine::Error;
using engine::FieldType;
using engine::SqlParser;
namespace sql = engine::sql;

Q_DECLARE_METATYPE(engine::FieldType)

class TestSqlParser : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first and then runs its namesake once for each row it
    // added. The two are tied together by name alone, so rename them as a pair.
    void programStatements_data();
    void programStatements();
    void creationStatement();
    void indexStatements_data();
    void indexStatements();
    void selectShape();
    void rejected_data();
    void rejected();
};

void TestSqlParser::programStatements_data()
{
    QTest::addColumn<QString>("statement");
    // The number is the position in the parser's result variant: 0 creates a table, 1 adds a
    // column, 2 creates an index, 3 drops one, 4 is a SELECT. Reordering the alternatives changes
    // what these rows expect.
    QTest::addColumn<int>("kind"); // index of the Statement alternative

    QTest::newRow("create") << sqlfixture::createStatement() << 0;
    QTest::newRow("add Mobil") << u"ALTER TABLE \"KXAdressen.db\" Add Mobil CHARACTER(30)"_s << 1;
    QTest::newRow("add PFax") << u"ALTER TABLE \"KXAdressen.db\" Add PFax CHARACTER(30)"_s << 1;
    QTest::newRow("add Bemerk") << u"ALTER TABLE \"KXAdressen.db\" Add Bemerk BLOB(40,1)"_s << 1;
    QTest::newRow("index asc") << u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (Nachname)"_s << 2;
    QTest::newRow("index desc") << u"CREATE DESC INDEX pIndex ON \"KXAdressen.db\" (Geburtstag)"_s << 2;
    QTest::newRow("drop index") << u"DROP INDEX \"KXAdressen.db\".pIndex"_s << 3;
    QTest::newRow("select all") << u"SELECT * FROM KXAdressen.db"_s << 4;
    // Double quotes do two jobs: after WHERE they enclose a text constant, in the rows above a
    // table name. A table name may also stand bare, dot included, and line breaks count as blanks.
    QTest::newRow("birthday list")
        << u"SELECT * FROM KXAdressen.db\nWHERE geburtstag > \"01.01.1000\"\nORDER BY gbsi, nachname, vorname, vorname2"_s
        << 4;
    QTest::newRow("look-ahead")
        << u"SELECT geburtstag, gbs, gbsi, Nr, plz, ort, strasse, nachname, vorname, vorname2, ptel,mobil, "
           u"pfax, "
           u"UPPER(Nachname) ||\",  \"|| vorname ||\" \"|| vorname2 AS name, plz ||\",   \"|| ort AS "
           u"wohnort, email "
           u"FROM KXAdressen.db\nWHERE\n gbs LIKE \"14.12.%\"\nOR gbs LIKE \"15.12.%\"\nAND gbsi >= \"0\"\n"
           u"ORDER BY gbsi ASC, Geburtstag ASC"_s
        << 4;
    QTest::newRow("lower-case keywords")
        << u"select * from \"KXAdressen.db\" where gbs like \"__.03.%\""_s << 4;
}

void TestSqlParser::programStatements()
{
    QFETCH(QString, statement);
    QFETCH(int, kind);
    // index() is unsigned while the column holds an int, and QCOMPARE wants the same type on both
    // sides, hence the cast. A statement that is refused throws here and fails its row.
    QCOMPARE(int(SqlParser::parse(statement).index()), kind);
}

void TestSqlParser::creationStatement()
{
    // std::get throws if the parser returns another kind of statement, so a wrong alternative
    // fails the test before a field is read.
    const auto create = std::get<sql::CreateTable>(SqlParser::parse(sqlfixture::createStatement()));
    QCOMPARE(create.table.name, u"KXAdressen.db"_s);
    // QCOMPARE leaves the function on a mismatch, which keeps the indexing in the loop below
    // within bounds.
    QCOMPARE(create.columns.size(), size_t(16));
    // For Alpha the size is the declared length. AutoInc, Long and Date are expected with 4, and a
    // memo with the first number of its BLOB, as 40 in BLOB(40,1).
    const struct {
        const char16_t *name;
        FieldType type;
        int size;
    } expected[] = {
        {u"Nr", FieldType::AutoInc, 4},      {u"Nachname", FieldType::Alpha, 40},
        {u"Vorname", FieldType::Alpha, 40},  {u"Vorname2", FieldType::Alpha, 30},
        {u"Land", FieldType::Alpha, 3},      {u"PLZ", FieldType::Alpha, 6},
        {u"Ort", FieldType::Alpha, 50},      {u"Strasse", FieldType::Alpha, 50},
        {u"PTel", FieldType::Alpha, 30},     {u"Email", FieldType::Alpha, 80},
        {u"Geburtstag", FieldType::Date, 4}, {u"GBS", FieldType::Alpha, 10},
        {u"GBSi", FieldType::Long, 4},       {u"Mobil", FieldType::Alpha, 30},
        {u"PFax", FieldType::Alpha, 30},     {u"Bemerk", FieldType::Memo, 40},
    };
    // The 16 must stay equal to the length of the expected table and to the count checked above.
    // Names are compared with their exact letter case.
    for (size_t i = 0; i < 16; ++i) {
        QCOMPARE(create.columns[i].name, QString::fromUtf16(expected[i].name));
        QCOMPARE(create.columns[i].type, expected[i].type);
        QCOMPARE(create.columns[i].size, expected[i].size);
    }
    QCOMPARE(create.primaryKey, std::vector<QString>{u"Nr"_s});
}

void TestSqlParser::indexStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("column");
    QTest::newRow("asc") << u"CREATE ASC INDEX pIndex ON \"KXAdressen.db\" (GBSi)"_s << false << u"GBSi"_s;
    // Leaving out the direction means ascending, so this row expects the same flag as ASC.
    QTest::newRow("without direction")
        << u"CREATE INDEX pIndex ON KXAdressen.db (Ort)"_s << false << u"Ort"_s;
    // Keywords may be lower case, but index and column names must come back as they were written.
    QTest::newRow("desc") << u"create desc index pIndex on \"KXAdressen.db\" (Nachname)"_s << true
                          << u"Nachname"_s;
}

void TestSqlParser::indexStatements()
{
    QFETCH(QString, statement);
    QFETCH(bool, descending);
    QFETCH(QString, column);
    const auto index = std::get<sql::CreateIndex>(SqlParser::parse(statement));
    QCOMPARE(index.index, u"pIndex"_s);
    // The rows write the table both with and without quotes, and either way the parsed name must
    // not contain them.
    QCOMPARE(index.table.name, u"KXAdressen.db"_s);
    QCOMPARE(index.descending, descending);
    QCOMPARE(index.column, column);
}

void TestSqlParser::selectShape()
{
    // Precedence shows in the tree: the condition has to be read as a = "1" OR (b = "2" AND c =
    // "3"). Reading from left to right would put AND at the top.
    const auto select =
        std::get<sql::Select>(SqlParser::parse(u"SELECT nachname, vorname ||\" \"|| vorname2 AS vornamen "
                                               u"FROM KXAdressen.db WHERE a = \"1\" OR b = \"2\" "
                                               u"AND c = \"3\" ORDER BY nachname DESC, vorname"_s));
    QCOMPARE(select.items.size(), size_t(2));
    // A plain column without AS is named after itself, while the computed item takes the name
    // given by AS.
    QCOMPARE(select.items[0].name, u"nachname"_s);
    QCOMPARE(select.items[1].name, u"vornamen"_s);
    QCOMPARE(select.items[1].expr->kind, sql::Expr::Kind::Concat);
    // A chain of || becomes one node with all its operands, here vorname, the blank and vorname2,
    // not nested pairs.
    QCOMPARE(select.items[1].expr->args.size(), size_t(3));
    // OR at the top, AND below it on the right.
    QCOMPARE(select.where->kind, sql::Expr::Kind::Or);
    QCOMPARE(select.where->args[1]->kind, sql::Expr::Kind::And);
    QCOMPARE(select.order.size(), size_t(2));
    // DESC belongs to the one column it follows, so vorname falls back to ascending.
    QVERIFY(select.order[0].descending);
    QVERIFY(!select.order[1].descending);
}

void TestSqlParser::rejected_data()
{
    // The message column holds a fragment of the expected text. Some rows give just the position,
    // others just the wording. Lines and columns count from 1.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");

    QTest::newRow("other statement") << u"DELETE FROM KXAdressen.db"_s
                                     << u"line 1, column 1: expected SELECT"_s;
    QTest::newRow("misspelt keyword")
        << u"SELECT * FORM KXAdressen.db"_s << u"line 1, column 10: expected FROM"_s;
    QTest::newRow("single quotes") << u"SELECT * FROM KXAdressen.db WHERE gbs LIKE '1%'"_s
                                   << u"line 1, column 44: unexpected character"_s;
    // The error points at the opening quote, column 44, and not at the end of the text where the
    // missing quote is noticed.
    QTest::newRow("open text constant") << u"SELECT * FROM KXAdressen.db WHERE gbs LIKE \"1%"_s
                                        << u"line 1, column 44: the text constant is not closed"_s;
    QTest::newRow("condition ends early")
        << u"SELECT * FROM KXAdressen.db\nWHERE gbs LIKE \"1%\"\nAND"_s << u"line 3, column 4:"_s;
    QTest::newRow("trailing words") << u"SELECT * FROM KXAdressen.db GROUP BY Ort"_s
                                    << u"line 1, column 29: expected the end"_s;
    QTest::newRow("semicolon") << u"SELECT * FROM KXAdressen.db;"_s
                               << u"line 1, column 28: unexpected character"_s;
    QTest::newRow("unknown type") << u"CREATE TABLE t (a VARCHAR(10))"_s
                                  << u"line 1, column 19: expected a column type"_s;
    QTest::newRow("zero length") << u"CREATE TABLE t (a CHARACTER(0))"_s
                                 << u"line 1, column 29: expected a length"_s;
    // The second number of a BLOB is checked too: 1 is accepted in the rows above, the 2 at column
    // 27 is not.
    QTest::newRow("other blob kind") << u"CREATE TABLE t (a BLOB(40,2))"_s << u"line 1, column 27:"_s;
    QTest::newRow("empty column list")
        << u"CREATE TABLE t ()"_s << u"line 1, column 17: expected a column name"_s;
    QTest::newRow("index on two columns") << u"CREATE INDEX pIndex ON \"KXAdressen.db\" (Nachname, Vorname)"_s
                                          << u"line 1, column 49: expected \")\""_s;
    // The word ON is taken as the index name here, so the parser asks for ON only at column 17,
    // where the table name stands.
    QTest::newRow("index without name")
        << u"CREATE INDEX ON \"KXAdressen.db\" (Nachname)"_s << u"line 1, column 17: expected ON"_s;
    QTest::newRow("drop without index") << u"DROP INDEX \"KXAdressen.db\""_s << u"expected \".\""_s;
    QTest::newRow("alter without ADD")
        << u"ALTER TABLE \"KXAdressen.db\" Mobil CHARACTER(30)"_s << u"line 1, column 29: expected ADD"_s;
    QTest::newRow("keyword as column") << u"SELECT from FROM KXAdressen.db"_s << u"line 1, column 8:"_s;
    QTest::newRow("empty table name")
        << u"SELECT * FROM \"\""_s << u"line 1, column 15: the table name is empty"_s;
    QTest::newRow("empty statement") << QString() << u"expected SELECT"_s;
    // The parentheses are never closed and hold nothing, yet the depth limit has to be what stops
    // the parser, not the missing operand.
    QTest::newRow("deep nesting") << u"SELECT * FROM t WHERE "_s + QString(1000, u'(')
                                  << u"nested too deeply"_s;
}

void TestSqlParser::rejected()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    try {
        (void)SqlParser::parse(statement);
        // Reached when parse() returns normally, which means a faulty statement was taken as
        // valid.
        QFAIL("accepted");
    } catch (const Error &e) {
        QCOMPARE(e.category(), Error::Category::Syntax);
        // On a mismatch the whole message is printed, since the fragment alone would not show what
        // the parser said.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// The guiless main needs no display. The moc include after it is required because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSqlParser)
#include "tst_sql_parser.moc"
