// termello-db run as a separate process, as support staff and scripts use it.
#include "engine/Table.h"
#include "support/ScratchDir.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using engine::FieldDef;
using engine::FieldType;
using engine::Record;
using engine::Value;

namespace {

// The defaults describe a run that never finished, so a result returned early fails every check
// for a normal exit.
struct RunResult {
    int exitCode = -1;
    bool crashed = true;
    QByteArray out;
    QByteArray err;
};

// Runs the executable whose path is compiled in as TERMELLO_DB_PATH and collects both output
// streams separately. A program that cannot be started takes the same path as one that exceeds the
// 120 seconds: the default result comes back, with crashed set and exit code -1.
RunResult runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TERMELLO_DB_PATH), arguments);
    RunResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return result;
    }
    // The exit code means something only after a normal exit, so tests look at crashed as well.
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// RFC 4180 reading, independent of the tool's writer: fields optionally quoted with doubled
// quotes inside, records ending in LF. Returns false on a malformed text.
bool parseCsv(const QString &text, std::vector<QStringList> &rows)
{
    QStringList row;
    QString field;
    // quoted is true between the opening and the closing quote. wasQuoted stays true until the
    // field ends, so that text following a closing quote can be told from an ordinary bare field.
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes commas and line breaks are plain text. A doubled quote adds one quote
            // and skips its partner, and a single one closes the field: "a""b" is read as a"b.
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            // A quote can open a field only at its very start, so a"b is malformed.
            if (!field.isEmpty() || wasQuoted)
                return false;
            quoted = wasQuoted = true;
        } else if (c == u',' || c == u'\n') {
            // Comma and LF both end a field, even an empty one, so "1," followed by LF gives two
            // fields, the second empty. LF also ends the record.
            row << field;
            field.clear();
            wasQuoted = false;
            if (c == u'\n') {
                rows.push_back(row);
                row.clear();
            }
        } else {
            if (wasQuoted || c == u'\r')
                return false; // text after a closing quote, or a bare CR outside quotes
            field += c;
        }
    }
    // Anything left over means the last record has no LF: after "1,a" the row still holds 1 and
    // the field a. An empty text is valid and gives no rows.
    return !quoted && field.isEmpty() && row.isEmpty();
}

// What the dump must show for a value of the address table.
QString expectedText(const Value &v)
{
    // Dates, integers and texts are the value types of the address columns. A blank value matches
    // none of them and becomes an empty string, the same as an empty CSV field.
    if (const auto *d = std::get_if<QDate>(&v))
        return d->toString(u"dd.MM.yyyy"_s);
    if (const auto *n = std::get_if<qint64>(&v))
        return QString::number(*n);
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    return {};
}

// Creates the file first, then opens it and inserts the records one by one in the order given,
// which need not be key order. The table object is local and is gone before the caller starts the
// tool.
void createTable(const QString &path, const std::vector<FieldDef> &fields, int keyFields,
                 const std::vector<Record> &records)
{
    engine::Table::create(path, fields, keyFields);
    const auto table = engine::Table::open(path);
    for (const Record &r : records)
        table->insert(r);
}

} // namespace

class TestTermelloDb : public QObject {
    Q_OBJECT

private slots:
    void init();
    void generateThenDumpShowsEveryValue();
    void generateRefusesAnExistingTable();
    void quoting_data();
    void quoting();
    void valueForms_data();
    void valueForms();
    void dumpFollowsKeyOrder();
    void dumpFindsUpperCaseExtension();
    void checkAcceptsASoundTable();
    void failures_data();
    void failures();

private:
    QString folder(const QString &name) const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTermelloDb::init()
{
    // Qt Test calls init() before every test function and every data row, so each starts with an
    // empty folder. Replacing the pointer deletes the previous folder with its tables.
    m_dir = testsupport::scratchDir(u"tst_termello_db"_s);
    QVERIFY(m_dir->isValid());
}

QString TestTermelloDb::folder(const QString &name) const
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(path);
    return path;
}

void TestTermelloDb::generateThenDumpShowsEveryValue()
{
    const QString dir = folder(u"daten"_s);
    const RunResult generated = runTool({u"generate"_s, dir, u"120"_s, u"--seed"_s, u"9"_s});
    QVERIFY2(generated.exitCode == 0 && !generated.crashed, generated.err.constData());
    for (const QString &file : {u"KXAdressen.db"_s, u"KXAdressen.px"_s, u"KXAdressen.mb"_s})
        QVERIFY2(QFile::exists(QDir(dir).filePath(file)), qPrintable(file));

    const RunResult dump = runTool({u"dump"_s, dir});
    QCOMPARE(dump.exitCode, 0);
    QVERIFY(dump.err.isEmpty());
    std::vector<QStringList> rows;
    QVERIFY(parseCsv(QString::fromUtf8(dump.out), rows));
    // One header row and 120 records.
    QCOMPARE(rows.size(), size_t(121));
    QStringList names;
    for (const FieldDef &f : tools::kxAdressenFields())
        names << f.name;
    QCOMPARE(rows[0], names);
    // The expected values come from the generator itself, with the seed and count passed to the
    // tool, and not from reading the table back. Nr rises from 1, so record r stands in dump row r
    // + 1.
    const auto records = tools::AddressBookGenerator(9).generate(120);
    for (size_t r = 0; r < records.size(); ++r) {
        QCOMPARE(rows[r + 1].size(), names.size());
        for (int f = 0; f < names.size(); ++f)
            QCOMPARE(rows[r + 1][f], expectedText(records[r][size_t(f)]));
    }
}

void TestTermelloDb::generateRefusesAnExistingTable()
{
    const QString dir = folder(u"zweimal"_s);
    QCOMPARE(runTool({u"generate"_s, dir, u"3"_s}).exitCode, 0);
    const QByteArray before = runTool({u"dump"_s, dir}).out;
    // The count differs from the first run, so an overwritten table would show in the second dump.
    const RunResult again = runTool({u"generate"_s, dir, u"5"_s});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(!again.crashed);
    QVERIFY(!again.err.isEmpty());
    QCOMPARE(runTool({u"dump"_s, dir}).out, before); // the old table is untouched
}

void TestTermelloDb::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");
    // Each expected line starts with 1, the Nr given to the only record. Comma, quote, CR and LF
    // are what make a field quoted.
    QTest::newRow("plain") << u"Müller"_s << "1,Müller\n"_ba;
    QTest::newRow("blank") << QString() << "1,\n"_ba;
    QTest::newRow("comma") << u"Köln, Dom"_s << "1,\"Köln, Dom\"\n"_ba;
    // The text itself ends in a quote, so the field ends in three: two for the doubled quote and
    // one that closes the field.
    QTest::newRow("quote") << u"sagt \"Hallo\""_s << "1,\"sagt \"\"Hallo\"\"\"\n"_ba;
    QTest::newRow("LF") << u"a\nb"_s << "1,\"a\nb\"\n"_ba;
    QTest::newRow("CR LF") << u"a\r\nb"_s << "1,\"a\r\nb\"\n"_ba;
    QTest::newRow("CR") << u"a\rb"_s << "1,\"a\rb\"\n"_ba;
    QTest::newRow("semicolon and blanks stay bare") << u" a; b "_s << "1, a; b \n"_ba;
    QTest::newRow("euro sign") << u"5 €"_s << "1,5 €\n"_ba;
}

void TestTermelloDb::quoting()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    const QString dir = folder(u"csv"_s);
    // With 10 leader bytes, the 12 characters of sagt "Hallo" are too long for the record while
    // the other texts fit, so the rows cover both ways of storing a memo.
    const std::vector<FieldDef> fields{{u"Nr"_s, FieldType::AutoInc, 4}, {u"Notiz"_s, FieldType::Memo, 10}};
    // Nr is left blank for the table to assign. An empty test text is passed as a blank value, not
    // as an empty string.
    createTable(QDir(dir).filePath(u"Notizen.db"_s), fields, 1,
                {{Value{}, text.isEmpty() ? Value{} : Value{text}}});
    const RunResult dump = runTool({u"dump"_s, dir, u"--table"_s, u"Notizen"_s});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, "Nr,Notiz\n"_ba + line);
}

void TestTermelloDb::valueForms_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("date") << Value{QDate(2024, 2, 29)} << int(FieldType::Date) << "29.02.2024"_ba;
    QTest::newRow("early date") << Value{QDate(1901, 1, 5)} << int(FieldType::Date) << "05.01.1901"_ba;
    QTest::newRow("blank date") << Value{} << int(FieldType::Date) << ""_ba;
    QTest::newRow("negative long") << Value{qint64(-2147483647)} << int(FieldType::Long) << "-2147483647"_ba;
    // Zero must be printed as 0, because an empty field stands for a blank value.
    QTest::newRow("zero long") << Value{qint64(0)} << int(FieldType::Long) << "0"_ba;
    QTest::newRow("short") << Value{qint64(-12)} << int(FieldType::Short) << "-12"_ba;
    QTest::newRow("true") << Value{true} << int(FieldType::Logical) << "true"_ba;
    QTest::newRow("false") << Value{false} << int(FieldType::Logical) << "false"_ba;
    QTest::newRow("number") << Value{-1.5} << int(FieldType::Number) << "-1.5"_ba;
}

void TestTermelloDb::valueForms()
{
    QFETCH(Value, value);
    QFETCH(int, type);
    QFETCH(QByteArray, text);
    const QString dir = folder(u"werte"_s);
    const auto fieldType = FieldType(type);
    // The field definition needs the byte size that belongs to its type; Date and Long share the 4
    // at the end.
    const int size = fieldType == FieldType::Short     ? 2
                     : fieldType == FieldType::Logical ? 1
                     : fieldType == FieldType::Number  ? 8
                                                       : 4;
    createTable(QDir(dir).filePath(u"Werte.db"_s), {{u"Wert"_s, fieldType, size}}, 0, {{value}});
    // The table is named with its extension here and without it in the other tests, and the tool
    // has to accept both.
    const RunResult dump = runTool({u"dump"_s, dir, u"--table"_s, u"Werte.db"_s});
    QCOMPARE(dump.exitCode, 0);
    // A blank value leaves an empty line: the dump is then "Wert" followed by two line feeds.
    QCOMPARE(dump.out, "Wert\n"_ba + text + '\n');
}

void TestTermelloDb::dumpFollowsKeyOrder()
{
    const QString dir = folder(u"sortiert"_s);
    const std::vector<FieldDef> fields{{u"Kunde"_s, FieldType::Long, 4}, {u"Name"_s, FieldType::Alpha, 20}};
    // The records go in out of order, and the negative key shows that keys sort as signed numbers:
    // comparing the raw two's complement bits as unsigned would put -5 last.
    createTable(QDir(dir).filePath(u"Kunden.db"_s), fields, 1,
                {{qint64(30), u"Zorn"_s}, {qint64(-5), u"Adam"_s}, {qint64(10), u"Müller"_s}});
    const RunResult dump = runTool({u"dump"_s, dir, u"--table"_s, u"Kunden"_s});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, "Kunde,Name\n-5,Adam\n10,Müller\n30,Zorn\n"_ba);
}

void TestTermelloDb::dumpFindsUpperCaseExtension()
{
    const QString dir = folder(u"windows"_s);
    // On a case-sensitive file system KUNDEN.DB and KUNDEN.db are different names, so the tool
    // cannot simply append ".db" to the name it is given.
    createTable(QDir(dir).filePath(u"KUNDEN.DB"_s), {{u"Name"_s, FieldType::Alpha, 10}}, 0, {{u"Öztürk"_s}});
    const RunResult dump = runTool({u"dump"_s, dir, u"--table"_s, u"KUNDEN"_s});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, "Name\nÖztürk\n"_ba);
}

void TestTermelloDb::checkAcceptsASoundTable()
{
    const QString dir = folder(u"gesund"_s);
    QCOMPARE(runTool({u"generate"_s, dir, u"300"_s}).exitCode, 0);
    const RunResult check = runTool({u"check"_s, dir});
    QVERIFY2(check.exitCode == 0, check.err.constData());
    QVERIFY(!check.crashed);
}

// Every failure ends with exit code 1 and a message on stderr, never with a signal.
void TestTermelloDb::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("damage"); // what is done to a generated table before the run
    // A data function runs before init() has made the folder, so the paths carry a placeholder
    // that failures() replaces once the folder exists.
    const QString f = u"@"_s;            // stands for the test folder
    QTest::newRow("no command") << QStringList{} << QString();
    QTest::newRow("unknown command") << QStringList{u"pack"_s, f} << QString();
    QTest::newRow("check missing folder") << QStringList{u"check"_s, f + u"/fehlt"_s} << QString();
    QTest::newRow("dump missing folder") << QStringList{u"dump"_s, f + u"/fehlt"_s} << QString();
    QTest::newRow("dump missing table") << QStringList{u"dump"_s, f, u"--table"_s, u"Fehlt"_s} << QString();
    QTest::newRow("dump unknown option") << QStringList{u"dump"_s, f, u"--tabel"_s, u"X"_s} << QString();
    QTest::newRow("dump option without value") << QStringList{u"dump"_s, f, u"--table"_s} << QString();
    QTest::newRow("generate bad count") << QStringList{u"generate"_s, f + u"/neu"_s, u"zehn"_s} << QString();
    QTest::newRow("generate negative count")
        << QStringList{u"generate"_s, f + u"/neu"_s, u"-5"_s} << QString();
    QTest::newRow("dump truncated file") << QStringList{u"dump"_s, f} << u"truncate"_s;
    QTest::newRow("check truncated file") << QStringList{u"check"_s, f} << u"truncate"_s;
    QTest::newRow("dump garbage header") << QStringList{u"dump"_s, f} << u"garbage"_s;
    QTest::newRow("check garbage header") << QStringList{u"check"_s, f} << u"garbage"_s;
    QTest::newRow("check broken block chain") << QStringList{u"check"_s, f} << u"chain"_s;
    QTest::newRow("check missing memo file") << QStringList{u"check"_s, f} << u"no memo file"_s;
}

void TestTermelloDb::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, damage);
    const QString dir = folder(u"kaputt"_s);
    // Rows without damage run on an empty folder; the others first get a generated table of 400
    // records, so that the damage is the only thing wrong with it.
    if (!damage.isEmpty()) {
        QCOMPARE(runTool({u"generate"_s, dir, u"400"_s}).exitCode, 0);
        // This object closes at the end of the block at the latest, which puts the damage on disk
        // before the tool starts.
        QFile db(tools::kxAdressenPath(dir));
        QVERIFY(db.open(QIODevice::ReadWrite));
        if (damage == u"truncate"_s) {
            // Just the first 100 bytes stay, so none of the 400 records is left.
            QVERIFY(db.resize(100));
        } else if (damage == u"garbage"_s) {
            // Overwrites the first 128 bytes in place; the file keeps its length and its remaining
            // contents.
            db.write(QByteArray(0x80, '\xA5'));
        } else if (damage == u"chain"_s) {
            // the next-block word of data block 1 (right after the header) points beyond the file
            QVERIFY(db.seek(2));
            // The header length is a little-endian word at offset 2, and block 1 begins at that
            // position: the bytes 00 08 would mean 2048. The uchar casts keep a byte of 0x80 or
            // more from becoming negative in the sum.
            const QByteArray size = db.read(2);
            QVERIFY(db.seek(qint64(uchar(size[0])) | (qint64(uchar(size[1])) << 8)));
            // FF 7F is 32767 in little-endian order, far more blocks than a table of 400 records
            // has.
            QCOMPARE(db.write("\xFF\x7F", 2), qint64(2));
        } else if (damage == u"no memo file"_s) {
            db.close();
            QVERIFY(QFile::remove(QDir(dir).filePath(u"KXAdressen.mb"_s)));
        }
    }
    for (QString &a : arguments)
        a.replace(u"@"_s, dir);
    const RunResult run = runTool(arguments);
    QVERIFY2(!run.crashed, "terminated by a signal");
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.startsWith("termello-db: "));
    // A failed dump must leave standard output empty, so a script cannot mistake a partial table
    // for a complete one. value(0) is used because the row without a command has an empty argument
    // list, where first() would not be allowed.
    if (arguments.value(0) == u"dump"_s)
        QVERIFY2(run.out.isEmpty(), run.out.left(200).constData());
}

QTEST_GUILESS_MAIN(TestTermelloDb)
#include "tst_termello_db.moc"
