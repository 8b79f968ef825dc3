/*
 * Writes the same addresses twice, once with the program's own writer and once with pxlib, then
 * runs termello-db commands in this process on both tables and compares the results.
 * initTestCase() fills the two folders once, and the comparison tests share them. onBoth() runs a
 * command in each folder and returns the outputs in the order own, foreign. The import test
 * changes its table, so it builds a separate one and reads it back through pxlib.
 */
#include "output/AddressFixture.h"
#include "report/PdfText.h"
#include "support/PxlibOracle.h"
#include "tools/InProcessTool.h"
#include "tools/KXAdressenLayout.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The people of the list tests and one whose remark is too long for the record, so it is kept
// in the memo file.
std::vector<testsupport::FixtureAddress> people()
{
    std::vector<testsupport::FixtureAddress> all = testsupport::fixturePeople();
    QString remark;
    // The twelve lines add up to 507 characters. That is far more than the 40 bytes Bemerk keeps
    // in the record, and below the 2048 bytes above which the pxlib writer refuses a memo.
    for (int i = 1; i <= 12; ++i)
        remark += u"Zeile %1: Grüße an Jürgen, Öl und Straße.\r\n"_s.arg(i);
    all.push_back({u"Özdemir"_s,
                   u"Aylin"_s,
                   {},
                   u"TR"_s,
                   u"34000"_s,
                   u"Istanbul"_s,
                   u"Cadde 5"_s,
                   u"0090 1"_s,
                   u"13.12.1985"_s,
                   remark,
                   u"ayse@example.org"_s});
    return all;
}

} // namespace

// The command-line tool on an address table written by another Paradox writer (pxlib) gives
// byte for byte what it gives on the same addresses written by this program, and what it writes
// into that table, the other writer reads back.
class TestForeignTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameOutputAsOwnTable_data();
    void sameOutputAsOwnTable();
    void sameListsAsOwnTable_data();
    void sameListsAsOwnTable();
    void importIntoForeignTableIsReadByPxlib();

private:
    // The output of the command on both tables; out names the file it writes ("" for stdout).
    std::pair<QByteArray, QByteArray> onBoth(const QStringList &command, const QString &out);

    QTemporaryDir m_dir;
    QString m_own;
    QString m_foreign;
};

void TestForeignTable::initTestCase()
{
    m_own = m_dir.filePath(u"own"_s);
    m_foreign = m_dir.filePath(u"foreign"_s);
    QVERIFY(QDir().mkpath(m_own));
    QVERIFY(QDir().mkpath(m_foreign));
    testsupport::writeAddresses(m_own, people());
    testsupport::writeWithPxlib(tools::kxAdressenPath(m_foreign), tools::kxAdressenFields(),
                                tools::kxAdressenKeyFieldCount, testsupport::addressRecords(people()));
    // Shows that the foreign table really has a memo file and a primary index. A failure in
    // initTestCase() keeps the other tests from running on incomplete tables.
    QVERIFY(QFile::exists(testsupport::companionPath(tools::kxAdressenPath(m_foreign), u".mb"_s)));
    QVERIFY(QFile::exists(testsupport::companionPath(tools::kxAdressenPath(m_foreign), u".px"_s)));
}

// The command name stays first, the folder goes in at position 1 and the output file, if there is
// one, at position 2: "export --excel" runs as "export FOLDER FILE --excel". A failed run logs its
// error text and yields an empty array, which the callers turn into a test failure by requiring
// output.
std::pair<QByteArray, QByteArray> TestForeignTable::onBoth(const QStringList &command, const QString &out)
{
    std::pair<QByteArray, QByteArray> results;
    for (const QString &folder : {m_own, m_foreign}) {
        QStringList args = command;
        args.insert(1, folder);
        const QString file = out.isEmpty() ? QString() : QDir(folder).filePath(out);
        if (!file.isEmpty())
            args.insert(2, file);
        const testsupport::ToolRun run = testsupport::termelloDb(args);
        if (run.code != 0)
            qWarning().noquote() << folder << run.err;
        QByteArray result =
            run.code == 0 ? (file.isEmpty() ? run.bytes : testsupport::fileContents(file)) : QByteArray();
        result.replace(folder.toUtf8(), "FOLDER"); // messages name the table's path
        (folder == m_own ? results.first : results.second) = result;
    }
    return results;
}

void TestForeignTable::sameOutputAsOwnTable_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("out");
    QTest::newRow("check") << QStringList{u"check"_s} << QString();
    QTest::newRow("dump") << QStringList{u"dump"_s} << QString();
    // GBS is text in the form dd.MM.yyyy, so this pattern picks a day and month in any year, and
    // the one in the next row a month alone.
    QTest::newRow("birthday search") << QStringList{u"sql"_s,
                                                    u"SELECT Nr, Nachname, GBS FROM KXAdressen "
                                                    "WHERE gbs LIKE \"15.03.%\" ORDER BY Nachname"_s}
                                     << QString();
    QTest::newRow("month search") << QStringList{u"sql"_s, u"SELECT Nachname FROM KXAdressen WHERE "
                                                           "gbs LIKE \"__.02.%\""_s}
                                  << QString();
    QTest::newRow("export") << QStringList{u"export"_s} << u"all.csv"_s;
    QTest::newRow("export excel") << QStringList{u"export"_s, u"--excel"_s} << u"all.csv"_s;
    QTest::newRow("export comma, no delimiter")
        << QStringList{u"export"_s, u"--separator"_s, u","_s, u"--delimiter"_s, u"none"_s} << u"all.csv"_s;
    QTest::newRow("export filtered") << QStringList{u"export"_s, u"--filter"_s, u"Nachname = 'Özdemir'"_s}
                                     << u"one.csv"_s;
    QTest::newRow("vCard") << QStringList{u"export"_s, u"--vcard"_s} << u"all.vcf"_s;
}

void TestForeignTable::sameOutputAsOwnTable()
{
    QFETCH(QStringList, command);
    QFETCH(QString, out);
    const auto [own, foreign] = onBoth(command, out);
    QVERIFY(!own.isEmpty());
    // Equal outputs prove little if both lack the addresses, so every command except check must
    // also show a known person. The search leaves out the first letter of Özdemir, whose bytes
    // depend on the output encoding, and looks for Müller both in UTF-8 and with the single
    // windows-1252 byte FC.
    if (command.first() != u"check"_s)
        QVERIFY2(own.contains("zdemir") || own.contains("Müller") || own.contains("M\xfcller") ||
                     own.contains("Schmidt"),
                 own.constData());
    QCOMPARE(foreign, own);
}

void TestForeignTable::sameListsAsOwnTable_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("memoPerson"); // how the output names the one with the long remark
    QTest::newRow("addresses") << QStringList{u"print"_s, u"--list"_s, u"addresses"_s} << u"ÖZDEMIR"_s;
    QTest::newRow("birthdays 2027, all")
        << QStringList{u"print"_s, u"--list"_s, u"birthdays"_s, u"--year"_s, u"2027"_s, u"--all"_s}
        << u"Aylin ÖZDEMIR"_s;
    QTest::newRow("calendar") << QStringList{u"ics"_s} << u"SUMMARY:Geburtstag: Aylin Özdemir"_s;
}

void TestForeignTable::sameListsAsOwnTable()
{
    QFETCH(QStringList, command);
    QFETCH(QString, memoPerson);
    const bool pdf = command.first() == u"print"_s;
    const auto [own, foreign] = onBoth(command, pdf ? u"list.pdf"_s : u"feed.ics"_s);
    QVERIFY(!own.isEmpty());
    QVERIFY(!foreign.isEmpty());
    // For a PDF the bytes passed in are ignored: the text is extracted from the list.pdf that
    // onBoth() left in the folder, so the comparison covers the printed text and not the file's
    // internal bytes.
    const auto comparable = [&](const QString &folder, const QByteArray &bytes) {
        if (pdf)
            return testsupport::pdfText(QDir(folder).filePath(u"list.pdf"_s));
        // The time stamp of writing is the only thing allowed to differ.
        return QString::fromUtf8(bytes).remove(QRegularExpression(u"DTSTAMP:[^\r\n]*"_s));
    };
    const QString ownText = comparable(m_own, own);
    // Checked on the own table alone; the comparison below carries the result over to the foreign
    // one.
    QVERIFY2(ownText.contains(memoPerson), qPrintable(ownText));
    QCOMPARE(comparable(m_foreign, foreign), ownText);
}

void TestForeignTable::importIntoForeignTableIsReadByPxlib()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"book"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString db = tools::kxAdressenPath(folder);
    testsupport::writeWithPxlib(db, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount,
                                testsupport::addressRecords(people()));
    const QString card = dir.filePath(u"neu.vcf"_s);
    QFile file(card);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Neumann;Nora;;;\r\nFN:Nora Neumann\r\nBDAY:19991224\r\n"
               "NOTE:Neu aus dem Adressbuch\r\nEND:VCARD\r\n");
    // Closing flushes the card to disk before the tool opens it by path.
    file.close();
    const testsupport::ToolRun run = testsupport::termelloDb({u"import"_s, folder, card});
    QVERIFY2(run.code == 0, qPrintable(run.err));

    // With the index attached, pxlib reaches the records through the .px and checks its record
    // count. The import therefore has to have updated the index as well as the table.
    const testsupport::PxlibTable read = testsupport::readWithPxlib(db, testsupport::PrimaryIndex::Attach);
    QCOMPARE(read.records.size(), people().size() + 1);
    // The imported person gets the highest Nr and so is expected at the end of the record order.
    const engine::Record &added = read.records.back();
    QCOMPARE(std::get<QString>(added[tools::ColNachname]), u"Neumann"_s);
    // BDAY 19991224 of the card has to arrive as the text 24.12.1999 in GBS.
    QCOMPARE(std::get<QString>(added[tools::ColGBS]), u"24.12.1999"_s);
    // writeWithPxlib() set the header counter to the largest Nr it was given. The import has to
    // continue from there, so both the new record and the counter end at one more than the number
    // of people.
    QCOMPARE(std::get<qint64>(added[tools::ColNr]), qint64(people().size() + 1));
    QCOMPARE(read.autoIncrement, int(people().size() + 1));
    QCOMPARE(testsupport::termelloDb({u"check"_s, folder}).code, 0);
}

QTEST_MAIN(TestForeignTable)
#include "tst_foreign_table.moc"
