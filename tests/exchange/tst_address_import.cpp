/*
 * Checks the address import from plan to undo on tables in temporary folders. CSV text becomes
 * addresses, planImport compares these with the table and collects warnings without writing,
 * commitImport carries the plan out, and undoImport takes it back, given the same folder path.
 * Most results are compared as text, one line per record. The kill test runs the import as a
 * separate process, and the journal and the windows-1252 helpers are tested on their own.
 */
#include "ExchangeTestSupport.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"
#include "exchange/AddressImport.h"
#include "exchange/AddressRecord.h"
#include "exchange/Cp1252Text.h"
#include "exchange/CsvReader.h"
#include "exchange/ImportJournal.h"
#include "exchange/VCardWriter.h"
#include "tools/AddressBookGenerator.h"
#include "tools/AddressBookWriter.h"
#include "tools/KXAdressenLayout.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;
using exchange::AddressField;
using exchange::WarningKind;

// Makes WarningKind known to Qt's meta type system, so that a data column can hold it and QFETCH
// can read it back.
Q_DECLARE_METATYPE(exchange::WarningKind)

namespace {

const QByteArray kHeader =
    "Nachname;Vorname;Vorname2;Land;PLZ;Ort;Strasse;PTel;Email;Geburtstag;Mobil;Bemerk;PFax\r\n";

// A data folder with an address table holding Meier, Anna, born 13.02.1990.
struct Folder {
    // The order of the members matters: path is initialised from dir, and as members are destroyed
    // in reverse order, the table is closed before the temporary folder is deleted.
    QTemporaryDir dir;
    QString path = dir.path();
    std::unique_ptr<engine::Table> table;

    Folder()
    {
        // The table is created as a file first and then opened. The one record inserted here gets
        // number 1, so the tests expect the first imported address as record 2.
        engine::Table::create(tools::kxAdressenPath(path), tools::kxAdressenFields(),
                              tools::kxAdressenKeyFieldCount);
        table = engine::Table::open(tools::kxAdressenPath(path));
        exchange::ImportAddress meier;
        meier[AddressField::Nachname] = u"Meier"_s;
        meier[AddressField::Vorname] = u"Anna"_s;
        meier.birthday = QDate(1990, 2, 13);
        (void)table->insert(exchange::AddressColumns(table->fields()).record(meier));
    }
};

// Puts the header before the rows, splits the text and maps the columns by their headers, so that
// a test states its data rows only. The rows have to bring their own line ends.
std::vector<exchange::ImportAddress> csvRows(const QByteArray &rows)
{
    const exchange::CsvTable table = exchange::readCsv(kHeader + rows);
    return exchange::csvAddresses(table, exchange::mapCsvHeaders(table.headers));
}

// Gives one line per record, as "1:Nachname=Meier|Vorname=Anna|Geburtstag=13.02.1990". With the
// record number in the text, comparing two dumps also shows a record that came back under another
// number.
QString dump(engine::Table &table)
{
    QStringList lines;
    for (const exchange::ImportAddress &a : exchange::readAddresses(table))
        lines << QString::number(a.position) + u':' + summary(a);
    return lines.join(u'\n');
}

QString termelloDbPath()
{
    return QStringLiteral(TERMELLO_DB_PATH);
}

} // namespace

// QTest runs the private slots in the order of their declaration and calls a slot ending in _data
// first to fill the rows of its test. Each test builds its own data, so none relies on what an
// earlier one left behind.
class TestAddressImport : public QObject {
    Q_OBJECT

private slots:
    void warnsBeforeWriting_data();
    void warnsBeforeWriting();
    void leavesOutWhatCannotBeReplaced();
    void mergesDuplicatesByChoice();
    void findsDuplicatesWithoutRegardToCase_data();
    void findsDuplicatesWithoutRegardToCase();
    void undoRemovesExactlyTheImport();
    void undoGivesMergedRecordsBack();
    void killedImportLeavesNoneOrAll();
    void journalKeepsRecordNumbers_data();
    void journalKeepsRecordNumbers();
    void journalReadsPlainNumbers();
    void fitsWindows1252_data();
    void fitsWindows1252();
};

// Each row must raise exactly one warning, because the test demands a count of one. A new row with
// two oddities, such as a bad date and an overlong town, would not pass.
void TestAddressImport::warnsBeforeWriting_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<WarningKind>("kind");
    QTest::addColumn<QString>("stored"); // summary of the inserted address, empty: none inserted
    QTest::addColumn<int>("line");       // where the finding is

    // The year 1604 marks a birthday whose year is unknown: "13.02." is kept as 13.02.1604.
    QTest::newRow("birthday without year")
        << QByteArray("Berg;Lena;;;;;;;;13.02.;;;\r\n") << WarningKind::NoYear
        << u"Nachname=Berg|Vorname=Lena|Geburtstag=13.02.1604"_s << 2;
    // A date that cannot be read costs the birthday only; the address itself is still inserted.
    QTest::newRow("impossible date") << QByteArray("Berg;Lena;;;;;;;;31.02.1990;;;\r\n")
                                     << WarningKind::InvalidDate << u"Nachname=Berg|Vorname=Lena"_s << 2;
    QTest::newRow("29 February of a common year")
        << QByteArray("Berg;Lena;;;;;;;;29.02.1991;;;\r\n") << WarningKind::InvalidDate
        << u"Nachname=Berg|Vorname=Lena"_s << 2;
    QTest::newRow("unreadable date") << QByteArray("Berg;Lena;;;;;;;;irgendwann;;;\r\n")
                                     << WarningKind::InvalidDate << u"Nachname=Berg|Vorname=Lena"_s << 2;
    QTest::newRow("placeholder year 1900")
        << QByteArray("Berg;Lena;;;;;;;;01.01.1900;;;\r\n") << WarningKind::PlaceholderYear
        << u"Nachname=Berg|Vorname=Lena|Geburtstag=01.01.1900"_s << 2;
    // The marker year is recognised in the input too and reported as NoYear, while 1900 above
    // keeps its date and is reported as PlaceholderYear.
    QTest::newRow("placeholder year 1604")
        << QByteArray("Berg;Lena;;;;;;;;1604-05-01;;;\r\n") << WarningKind::NoYear
        << u"Nachname=Berg|Vorname=Lena|Geburtstag=01.05.1604"_s << 2;
    // 55 letters are cut to the 50 that the Ort column holds; the postcode beside it stays whole.
    QTest::newRow("value longer than its column")
        << QByteArray("Berg;Lena;;;53111;") + QByteArray("x").repeated(55) + ";;;;;;\r\n"
        << WarningKind::TooLong << u"Nachname=Berg|Vorname=Lena|PLZ=53111|Ort="_s + u"x"_s.repeated(50) << 2;
    // The bytes are UTF-8 for ł and ę, which become l and e. Two letters are replaced, but there
    // is one warning.
    QTest::newRow("characters outside windows-1252")
        << QByteArray("Wa\xC5\x82\xC4\x99sa;Lech;;;;Danzig;;;;;;;\r\n") << WarningKind::Characters
        << u"Nachname=Walesa|Vorname=Lech|Ort=Danzig"_s << 2;
    // The name differs in case from the stored one and Bonn is new, yet nothing is inserted:
    // without a choice by the caller a duplicate is left out.
    QTest::newRow("duplicate of an existing address")
        << QByteArray("meier;ANNA;;;;Bonn;;;;13.02.1990;;;\r\n") << WarningKind::Duplicate << QString() << 2;
    QTest::newRow("duplicate within the file")
        << QByteArray("Berg;Lena;;;;;;;;;;;\r\nBerg;Lena;;;;;;;;;;;\r\n") << WarningKind::Duplicate
        << u"Nachname=Berg|Vorname=Lena"_s << 3;
    QTest::newRow("no name") << QByteArray(";;;;;Bonn;;;;;;;\r\n") << WarningKind::NoName << QString() << 2;
}

void TestAddressImport::warnsBeforeWriting()
{
    QFETCH(QByteArray, row);
    QFETCH(WarningKind, kind);
    QFETCH(QString, stored);
    QFETCH(int, line);
    Folder folder;
    const QString before = dump(*folder.table);
    const exchange::ImportPlan plan = exchange::planImport(csvRows(row), *folder.table);
    QCOMPARE(plan.warnings.size(), size_t(1));
    QCOMPARE(plan.warnings.front().kind, kind);
    QCOMPARE(plan.warnings.front().position, line);
    QVERIFY(!plan.warnings.front().text.isEmpty());
    QCOMPARE(dump(*folder.table), before); // planning writes nothing
    QCOMPARE(plan.addresses.size(), size_t(stored.isEmpty() ? 0 : 1));
    if (stored.isEmpty())
        return;
    QCOMPARE(summary(plan.addresses.front()), stored);
    (void)exchange::commitImport(*folder.table, plan, folder.path, u"x.csv"_s, QDateTime::currentDateTime());
    // The commit has to store just what the plan announced: record 1 unchanged and the new address
    // as record 2.
    QCOMPARE(dump(*folder.table), before + u"\n2:"_s + stored);
}

// With replaceCharacters off, a name that does not fit the code page drops its whole address,
// while the other row is still planned. The warning names the letter and its substitute all the
// same, and skipped counts the address.
void TestAddressImport::leavesOutWhatCannotBeReplaced()
{
    Folder folder;
    exchange::ImportOptions options;
    options.replaceCharacters = false;
    const auto plan = exchange::planImport(
        csvRows("Wa\xC5\x82\xC4\x99sa;Lech;;;;;;;;;;;\r\nRoth;Eva;;;;;;;;;;;\r\n"), *folder.table, options);
    QCOMPARE(plan.addresses.size(), size_t(1));
    QCOMPARE(plan.addresses.front()[AddressField::Nachname], u"Roth"_s);
    QCOMPARE(plan.count(WarningKind::Characters), 1);
    QVERIFY(plan.warnings.front().text.contains(u"„ł“ → „l“"_s));
    QCOMPARE(plan.skipped, 1);
}

// The same rows are planned twice. With the default options the duplicate gives no merge; with
// Merge it becomes one merge and no insert, and the commit adds Land, PLZ and Ort to record 1
// instead of writing a record 2.
void TestAddressImport::mergesDuplicatesByChoice()
{
    Folder folder;
    const auto rows = csvRows("Meier;Anna;;D;53111;Bonn;;;;13.02.1990;;;\r\n");
    exchange::ImportOptions options;
    QCOMPARE(exchange::planImport(rows, *folder.table, options).merges.size(), size_t(0));
    options.duplicates = exchange::DuplicateChoice::Merge;
    const auto plan = exchange::planImport(rows, *folder.table, options);
    QCOMPARE(plan.merges.size(), size_t(1));
    QCOMPARE(plan.inserts.size(), size_t(0));
    (void)exchange::commitImport(*folder.table, plan, folder.path, u"x.csv"_s, QDateTime::currentDateTime());
    QCOMPARE(dump(*folder.table),
             u"1:Nachname=Meier|Vorname=Anna|Land=D|PLZ=53111|Ort=Bonn|Geburtstag=13.02.1990"_s);
}

void TestAddressImport::findsDuplicatesWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("first");  // "Surname;First name" of the first address
    QTest::addColumn<QString>("second"); // the same of the second one, born on the same day
    QTest::addColumn<bool>("duplicate");

    QTest::newRow("umlauts") << u"Müller;Jörg"_s << u"MÜLLER;jÖRG"_s << true;
    // These letters have their capital and small forms outside Latin-1 or, like Ÿ and ÿ in the
    // next row, on both sides of its border, so folding case for Latin-1 alone would miss them.
    QTest::newRow("letters of the code page beyond Latin-1") << u"ŠKODA;Œdipe"_s << u"škoda;œDIPE"_s << true;
    QTest::newRow("y with diaeresis") << u"Ÿves;Ÿ"_s << u"ÿves;ÿ"_s << true;
    // Full upper-casing turns ß into SS and would make these two names equal; the comparison must
    // not do that.
    QTest::newRow("sharp s is no double s") << u"Straße;Eva"_s << u"STRASSE;Eva"_s << false;
    // This row and the next fail if the names are simply joined before comparing: "Anna" + ""
    // equals "" + "Anna", and "Anna" + "Lena" equals "Ann" + "aLena".
    QTest::newRow("names in other fields") << u"Anna;"_s << u";Anna"_s << false;
    QTest::newRow("names split elsewhere") << u"Anna;Lena"_s << u"Ann;aLena"_s << false;
    QTest::newRow("one letter more") << u"Meier;Anna"_s << u"Meier;Annas"_s << false;
}

// The same answer for an address already in the table and for one earlier in the same file.
void TestAddressImport::findsDuplicatesWithoutRegardToCase()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, duplicate);
    // Both addresses get the same birthday, so the names alone decide. It differs from that of the
    // Meier in each Folder, which is why "Meier;Anna" in the last row is no duplicate of record 1.
    const auto address = [](const QString &names, int position) {
        exchange::ImportAddress a;
        a[AddressField::Nachname] = names.section(u';', 0, 0);
        a[AddressField::Vorname] = names.section(u';', 1, 1);
        a.birthday = QDate(1985, 7, 7);
        a.position = position;
        return a;
    };
    Folder inTable;
    (void)inTable.table->insert(exchange::AddressColumns(inTable.table->fields()).record(address(first, 1)));
    const auto againstTable = exchange::planImport({address(second, 1)}, *inTable.table);
    QCOMPARE(againstTable.count(WarningKind::Duplicate), duplicate ? 1 : 0);
    QCOMPARE(againstTable.inserts.size(), size_t(duplicate ? 0 : 1));

    Folder inFile;
    const auto withinFile = exchange::planImport({address(first, 1), address(second, 2)}, *inFile.table);
    QCOMPARE(withinFile.count(WarningKind::Duplicate), duplicate ? 1 : 0);
    QCOMPARE(withinFile.inserts.size(), size_t(duplicate ? 1 : 2));
}

// The import writes records 2, 3 and 4, a later entry becomes 5, and 3 is deleted by hand. Undo
// then removes 2 and 4, counts 3 as missing and leaves 1 and 5 alone.
void TestAddressImport::undoRemovesExactlyTheImport()
{
    Folder folder;
    const QString before = dump(*folder.table);
    const auto plan = exchange::planImport(
        csvRows("Berg;Lena;;;;;;;;;;;\r\nRoth;Eva;;;;;;;;;;;\r\nKurz;Otto;;;;;;;;;;;\r\n"), *folder.table);
    const auto outcome =
        exchange::commitImport(*folder.table, plan, folder.path, u"x.csv"_s, QDateTime::currentDateTime());
    QCOMPARE(outcome.inserted, 3);
    // Records entered after the import stay; one imported record deleted meanwhile is counted.
    exchange::ImportAddress later;
    later[AddressField::Nachname] = u"Später"_s;
    (void)folder.table->insert(exchange::AddressColumns(folder.table->fields()).record(later));
    folder.table->remove(3);
    const auto undone = exchange::undoImport(*folder.table, folder.path);
    QCOMPARE(undone.importId, outcome.importId);
    QCOMPARE(undone.removed, 2);
    QCOMPARE(undone.missing, 1);
    QCOMPARE(dump(*folder.table), before + u"\n5:Nachname=Später"_s);
    // An import can be undone once. Asking again, by its id or for the latest one, must throw,
    // since no other import is left to take back.
    QVERIFY_THROWS_EXCEPTION(engine::Error,
                             (void)exchange::undoImport(*folder.table, folder.path, outcome.importId));
    QVERIFY_THROWS_EXCEPTION(engine::Error, (void)exchange::undoImport(*folder.table, folder.path));
}

// One row is merged into record 1 and one is inserted. Undo has to treat them differently: the
// inserted record goes, the merged one gets its former values back, here without Bonn.
void TestAddressImport::undoGivesMergedRecordsBack()
{
    Folder folder;
    const QString before = dump(*folder.table);
    exchange::ImportOptions options;
    options.duplicates = exchange::DuplicateChoice::Merge;
    const auto plan = exchange::planImport(
        csvRows("Meier;Anna;;;;Bonn;;;;13.02.1990;;;\r\nRoth;Eva;;;;;;;;;;;\r\n"), *folder.table, options);
    (void)exchange::commitImport(*folder.table, plan, folder.path, u"x.csv"_s, QDateTime::currentDateTime());
    QVERIFY(dump(*folder.table) != before);
    const auto undone = exchange::undoImport(*folder.table, folder.path);
    QCOMPARE(undone.removed, 1);
    QCOMPARE(undone.restored, 1);
    QCOMPARE(dump(*folder.table), before);
}

// An import killed at any of ten moments must leave either no new record or all of them, and a
// table that passes its check. One undisturbed run first gives the expected count and the time
// scale for the kills.
void TestAddressImport::killedImportLeavesNoneOrAll()
{
    QTemporaryDir dir;
    // 10 000 addresses as vCards.
    tools::AddressBookGenerator generator(3);
    const auto records = generator.generate(10000);
    std::vector<exchange::ImportAddress> addresses;
    const exchange::AddressColumns columns(tools::kxAdressenFields());
    for (const engine::Record &r : records)
        addresses.push_back(columns.address(r));
    const QString cards = dir.filePath(u"all.vcf"_s);
    {
        QFile f(cards);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(exchange::writeVCards(addresses));
    }
    // Each run needs an empty address table of its own, since leftovers of an earlier run would
    // turn every address into a duplicate.
    const auto freshFolder = [&dir](const QString &name) {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        (void)tools::writeAddressBook(folder, 0, 1);
        return folder;
    };
    const auto count = [](const QString &folder) {
        return engine::Table::open(tools::kxAdressenPath(folder))->recordCount();
    };
    // A whole run, for its duration and the number of records it writes.
    const QString whole = freshFolder(u"whole"_s);
    QElapsedTimer timer;
    timer.start();
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    run.start(termelloDbPath(), {u"import"_s, whole, cards});
    QVERIFY(run.waitForFinished(120000));
    QCOMPARE(run.exitCode(), 0);
    const qint64 duration = timer.elapsed();
    const qint64 all = count(whole);
    QVERIFY(all > 9800); // the generator repeats a few names without birthday: those are left out
    int none = 0, complete = 0;
    for (const int percent : {5, 20, 40, 60, 70, 80, 85, 90, 95, 98}) {
        const QString folder = freshFolder(u"kill%1"_s.arg(percent));
        QProcess peer;
        peer.setStandardOutputFile(QProcess::nullDevice());
        // The program runs as a process of its own, so that the kill hits the import and not the
        // test. Its output goes to the null device, because nothing would read a pipe during the
        // sleep.
        peer.start(termelloDbPath(), {u"import"_s, folder, cards});
        QVERIFY(peer.waitForStarted());
        // With a whole run of 2000 ms, 40 percent means a kill after 800 ms. Starting is confirmed
        // before the wait, so the delay does not run out before the program exists.
        QThread::msleep(quint64(duration * percent / 100));
        peer.kill(); // SIGKILL
        QVERIFY(peer.waitForFinished());
        const qint64 n = count(folder); // opening rolls an interrupted write back
        QVERIFY2(n == 0 || n == all, qPrintable(u"%1 % : %2 records"_s.arg(percent).arg(n)));
        // The check comes after count, so it sees the table once opening has rolled back what was
        // interrupted.
        QVERIFY(engine::checkTable(tools::kxAdressenPath(folder)).isEmpty());
        ++(n == 0 ? none : complete);
    }
    // How many runs end either way depends on the machine, so the split is reported and not
    // tested.
    qInfo("killed runs: %d left nothing, %d finished first", none, complete);
}

// Numbers that rise by exactly one are joined to a range: 1, 2, 5, 9, 10, 11, 13 become "1-2",
// "5", "9-11", "13". The last row shows that the order is kept: 8 after 9 starts anew, and only 10
// and 11 join.
void TestAddressImport::journalKeepsRecordNumbers_data()
{
    QTest::addColumn<std::vector<engine::RecordId>>("ids");
    QTest::addColumn<QString>("written"); // the "inserted" list as the file holds it

    QTest::newRow("none") << std::vector<engine::RecordId>{} << u"[]"_s;
    QTest::newRow("one") << std::vector<engine::RecordId>{7} << u"[\"7\"]"_s;
    QTest::newRow("one run") << std::vector<engine::RecordId>{3, 4, 5, 6} << u"[\"3-6\"]"_s;
    QTest::newRow("runs and single numbers")
        << std::vector<engine::RecordId>{1, 2, 5, 9, 10, 11, 13} << u"[\"1-2\",\"5\",\"9-11\",\"13\"]"_s;
    QTest::newRow("not ascending") << std::vector<engine::RecordId>{9, 8, 10, 11}
                                   << u"[\"9\",\"8\",\"10-11\"]"_s;
}

// Looks at the journal from both sides: the raw JSON must hold the short form, and entries() must
// expand it to the same numbers in the same order. The first entry of a new journal gets id 1.
void TestAddressImport::journalKeepsRecordNumbers()
{
    QFETCH(std::vector<engine::RecordId>, ids);
    QFETCH(QString, written);
    QTemporaryDir dir;
    exchange::ImportJournal journal(dir.path());
    exchange::ImportEntry entry;
    entry.inserted = ids;
    entry.source = u"a.vcf"_s;
    QCOMPARE(journal.append(entry), 1);
    QFile file(journal.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    QCOMPARE(QString::fromUtf8(QJsonDocument(list.at(0).toObject().value(u"inserted"_s).toArray())
                                   .toJson(QJsonDocument::Compact)),
             written);
    const std::vector<exchange::ImportEntry> back = journal.entries();
    QCOMPARE(back.size(), size_t(1));
    QCOMPARE(back.front().inserted, ids);
}

// Neighbouring numbers written singly, such as "12" and "13", are accepted as well as ranges.
// Opening with WriteOnly empties the file, so the second text replaces the first, and its entry
// with "20-12" must end in an error.
void TestAddressImport::journalReadsPlainNumbers()
{
    QTemporaryDir dir;
    exchange::ImportJournal journal(dir.path());
    QFile file(journal.path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id": 4, "inserted": ["12", "13", "20"], "merged": [], "undone": false}])");
    file.close();
    QCOMPARE(journal.entries().front().inserted, (std::vector<engine::RecordId>{12, 13, 20}));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id": 4, "inserted": ["20-12"]}])");
    file.close();
    QVERIFY_THROWS_EXCEPTION(engine::Error, (void)journal.entries());
}

// The position of the odd letter varies on purpose: at the start, inside and at the end of eight
// characters, after them, and as the sixteenth. A check that takes several characters at a time
// has to find it everywhere.
void TestAddressImport::fitsWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ascii") << u"Hauptstr. 12, 53111 Bonn"_s << true;
    QTest::newRow("umlauts") << u"Müller-Lüdenscheidt, Straße"_s << true;
    QTest::newRow("euro and dash of the code page") << u"5 € – „gut“"_s << true;
    QTest::newRow("C1 control") << u"ab\u0085cd"_s << false;
    QTest::newRow("first of a block") << u"łbcdefgh"_s << false;
    QTest::newRow("inside a block") << u"abcdełgh"_s << false;
    QTest::newRow("in the tail") << u"abcdefgh ł"_s << false;
    QTest::newRow("beyond the basic plane") << u"abcd\U0001F600"_s << false;
    QTest::newRow("second block") << u"abcdefghijklmnoł"_s << false;
    // The euro sign lies beyond Latin-1 but fits, so the check may not stop there with an answer;
    // the ł at the end still decides.
    QTest::newRow("after a character of the code page") << u"5 € und noch viel mehr Text, dann ł"_s << false;
    QTest::newRow("characters of the code page far apart")
        << u"€ ............ – ............ „gut“ ............ Œ"_s << true;
}

void TestAddressImport::fitsWindows1252()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QCOMPARE(exchange::fitsCp1252(text), fits);
    // Ties the two functions together: closestCp1252 leaves a text unchanged exactly when
    // fitsCp1252 accepts it.
    QCOMPARE(exchange::closestCp1252(text) == text, fits);
}

QTEST_GUILESS_MAIN(TestAddressImport)
#include "tst_address_import.moc"
