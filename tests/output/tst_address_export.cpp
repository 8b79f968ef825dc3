/*
 * Checks the text export of address records, first as exact bytes and then through an independent
 * CSV reader. initTestCase writes two fixture folders; a test opens one through DataPageSets,
 * which starts the data sets on that folder, and hands QMain to exportAllRecords. Separator and
 * delimiter travel as small codes in TKXExport, and exportAll wraps this whole path for tests that
 * need nothing but the bytes. Other tests build lines with AddHeaderLine and AddRecordLine, which
 * read the field names the caller has put into TKXExport. The last two tests check how the
 * finished bytes reach the disk.
 */
#include "output/AddressFixture.h"
#include "output/CsvReader.h"
#include "output/KXExportU.h"

#include "addresses/AddressData.h"
#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "platform/FakePrompts.h"

#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::FixtureAddress;

namespace {

// Header for separator code 0 and delimiter code 2. Its thirteen columns are not in the order of
// FixtureAddress: Email comes before Geburtstag. Mobil and PFax have no fixture value, so they are
// empty in each expected line.
const QByteArray kHeader =
    "\"Nachname\";\"Vorname\";\"Vorname2\";\"Land\";\"PLZ\";\"Ort\";\"Strasse\";\"PTel\";"
    "\"Email\";\"Geburtstag\";\"Mobil\";\"Bemerk\";\"PFax\"\r\n";

QString decode1252(const QByteArray &bytes)
{
    // The encoding is asked for by name because Qt's Encoding enum has no entry for it. One byte
    // stands for one letter here: FC becomes ü.
    QStringDecoder decoder("windows-1252");
    return decoder(bytes);
}

// The data page's data sets over a fixture folder.
struct DataPageSets {
    // gDBPath has to be set before startupStepB, after which QMain and TMain are ready for the
    // tests.
    explicit DataPageSets(const QString &folder)
    {
        state.gDBPath = folder;
        data.startupStepB();
    }
    // data is built from the three members before it, so it stays last: members are constructed in
    // declaration order and destroyed in reverse.
    AppState state;
    dataset::Session session;
    platform::FakePrompts prompts;
    addresses::AddressData data{state, session, prompts};
};

// Exports with data sets opened for this one call, so a filter cannot carry over to the next. An
// empty filter text leaves QMain showing all records. FieldNames stays empty in exp;
// exportAllRecords writes the header without it.
QByteArray exportAll(const QString &folder, qint16 separator, qint16 delimiter, const QString &filter = {})
{
    DataPageSets sets(folder);
    if (!filter.isEmpty()) {
        sets.data.QMain->setFilter(filter);
        sets.data.QMain->setFiltered(true);
    }
    TKXExport exp;
    exp.Separator = separator;
    exp.Delimiter = delimiter;
    return KXExportU::exportAllRecords(exp, *sets.data.QMain).bytes;
}

} // namespace

class TestAddressExport : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this slot once before the tests, and if it fails none of them run. A slot ending
    // in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void separatorAndDelimiterTexts_data();
    void separatorAndDelimiterTexts();
    void allRecordsByteExact();
    void excelFormat();
    void filteredAndOneRecord();
    void codesOutsideTheBoxes();
    void queryStaysOnItsRecord();
    void queryIsReadWithoutScrolling();
    void currentRecordOfTheEntryForm();
    void readsBackWithACsvReader_data();
    void readsBackWithACsvReader();
    void plainValuesStayAsBefore();
    void storedBytesAsTheValues_data();
    void storedBytesAsTheValues();
    void atomicWriteKeepsOldFile();
    void fullDiskLeavesNoFile();

private:
    // Removes the folder and both fixture tables when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_people;
    QString m_tricky;
};

void TestAddressExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_people = m_dir.filePath(u"people"_s);
    m_tricky = m_dir.filePath(u"tricky"_s);
    QVERIFY(QDir().mkpath(m_people) && QDir().mkpath(m_tricky));
    testsupport::writeAddresses(m_people, testsupport::fixturePeople());
    // Each separator and quote character of codes 0 to 2 occurs in a value of the first record:
    // apostrophe, semicolon, double quotes, comma and tab, plus a line break in the remark. The
    // second record has none of them and shows the undisturbed form.
    std::vector<FixtureAddress> tricky = {
        {u"O'Neil"_s,
         u"Sean"_s,
         {},
         u"IRL"_s,
         u"D02"_s,
         u"Dublin"_s,
         u"Main St; 4"_s,
         u"+353 \"1\""_s,
         u"12.05.1970"_s,
         u"Zeile eins\r\nZeile zwei, mit Komma\tund Tab"_s,
         u"sean@example.org"_s},
        {u"Plain"_s, u"Paul"_s, {}, u"D"_s, u"12345"_s, u"Ort"_s, u"Weg 1"_s, {}, {}, {}, {}}};
    testsupport::writeAddresses(m_tricky, tricky);
}

// One code is looked up in both tables and means different things there: 1 is a comma as separator
// and an apostrophe as delimiter. Delimiter 0 is already empty, and codes outside 0 to 2, here 3
// and -1, give empty texts for both.
void TestAddressExport::separatorAndDelimiterTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("delimiter");
    QTest::newRow("0") << 0 << u";"_s << QString();
    QTest::newRow("1") << 1 << u","_s << u"'"_s;
    QTest::newRow("2") << 2 << u"\t"_s << u"\""_s;
    QTest::newRow("3") << 3 << QString() << QString();
    QTest::newRow("-1") << -1 << QString() << QString();
}

void TestAddressExport::separatorAndDelimiterTexts()
{
    QFETCH(int, code);
    QFETCH(QString, separator);
    QFETCH(QString, delimiter);
    QCOMPARE(KXExportU::SeparatorText(code), separator);
    QCOMPARE(KXExportU::DelimiterText(code), delimiter);
}

void TestAddressExport::allRecordsByteExact()
{
    // Umlauts are single Windows-1252 bytes. The literal is split after \xDF because the following
    // e is a hex digit and would otherwise be read as part of the escape. With delimiter 2 empty
    // fields are enclosed too, and the line break inside Schmidt's remark is kept as it is.
    const QByteArray expected =
        kHeader + "\"M\xFCller\";\"Hans\";\"Peter\";\"D\";\"80331\";\"M\xFCnchen\";\"Hauptstra\xDF"
                  "e 1\";\"089 123\";"
                  "\"hans@example.org\";\"15.03.1960\";\"\";\"\";\"\"\r\n"
                  "\"Schmidt\";\"Anna\";\"\";\"D\";\"10115\";\"Berlin\";\"Am langen Weg hinter den sieben "
                  "Bergen 123a\";"
                  "\"030 55\";\"\";\"29.02.1964\";\"\";\"Erste Zeile\r\nZweite Zeile\";\"\"\r\n"
                  "\"Zander\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"01.01.2027\";\"\";\"\";\"\"\r\n"
                  "\"Abel\";\"Eva\";\"\";\"A\";\"1010\";\"Wien\";\"Ring 2\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                  "\"Becker\";\"Karl\";\"\";\"D\";\"50667\";\"K\xF6ln\";\"Domplatz 3\";\"0221 "
                  "9\";\"\";\"15.03.1950\";\"\";"
                  "\"\";\"\"\r\n";
    QCOMPARE(exportAll(m_people, 0, 2), expected);
}

void TestAddressExport::excelFormat()
{
    const QByteArray bytes = exportAll(m_people, 2, 0);
    QVERIFY(bytes.startsWith("Nachname\tVorname\tVorname2\tLand\tPLZ\tOrt\tStrasse\tPTel\tEmail\tGeburtstag\t"
                             "Mobil\tBemerk\tPFax\r\n"));
    // Ring 2 is the seventh of thirteen fields, so six tabs follow it for the six empty ones.
    QVERIFY(bytes.contains("\r\nAbel\tEva\t\tA\t1010\tWien\tRing 2\t\t\t\t\t\t\r\n"));
    // The two-line remark holds no tab: enclosed in quotes so that it stays one value.
    QVERIFY(bytes.contains("\t\"Erste Zeile\r\nZweite Zeile\"\t"));
}

void TestAddressExport::filteredAndOneRecord()
{
    // The filter is set on QMain, so the export follows what the data set shows: the header and
    // Abel's line remain of five records.
    const QByteArray bytes = exportAll(m_people, 1, 1, u"Nachname = 'Abel'"_s);
    QCOMPARE(bytes, QByteArray("'Nachname','Vorname','Vorname2','Land','PLZ','Ort','Strasse','PTel','Email',"
                               "'Geburtstag','Mobil','Bemerk','PFax'\r\n"
                               "'Abel','Eva','','A','1010','Wien','Ring 2','','','','','',''\r\n"));
}

void TestAddressExport::codesOutsideTheBoxes()
{
    // Codes 7 and 9 have no text, so the fields run together and just the line ends are left. Such
    // codes are accepted, not refused.
    const QByteArray bytes = exportAll(m_people, 7, 9, u"Nachname = 'Abel'"_s);
    QCOMPARE(bytes,
             QByteArray("NachnameVornameVorname2LandPLZOrtStrassePTelEmailGeburtstagMobilBemerkPFax\r\n"
                        "AbelEvaA1010WienRing 2\r\n"));
}

void TestAddressExport::queryStaysOnItsRecord()
{
    DataPageSets sets(m_people);
    dataset::QueryDataSet &q = *sets.data.QMain;
    // moveTo counts from 0 while NR counts from 1, so row 3 is record 4.
    q.moveTo(3);
    QCOMPARE(q.fieldByName(u"NR"_s).asInteger(), 4);
    TKXExport exp;
    const KXExportU::ExportFile file = KXExportU::exportAllRecords(exp, q);
    QCOMPARE(file.records, 5);
    const QList<QStringList> lines = testsupport::readCsv(decode1252(file.bytes), u';', u'"');
    // Header and five records. The line break in Schmidt's remark adds no line, because the reader
    // finds it inside a quoted field.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(q.fieldByName(u"NR"_s).asInteger(), 4);
    // Lines in record-number order whatever the data set was on.
    QCOMPARE(lines[1][0], u"M\u00FCller"_s);
    QCOMPARE(lines[5][0], u"Becker"_s);
}

void TestAddressExport::queryIsReadWithoutScrolling()
{
    // Bound controls and scroll handlers are not run once per exported record.
    DataPageSets sets(m_people);
    dataset::QueryDataSet &q = *sets.data.QMain;
    q.moveTo(2);
    int scrolls = 0;
    // Set after moveTo(2), whose own scroll must not be counted. Both handlers share one counter,
    // so a move in either phase would show.
    q.handlers.beforeScroll = [&scrolls](dataset::DataSet &) { ++scrolls; };
    q.handlers.afterScroll = [&scrolls](dataset::DataSet &) { ++scrolls; };
    TKXExport exp;
    const KXExportU::ExportFile file = KXExportU::exportAllRecords(exp, q);
    QCOMPARE(file.records, 5);
    QCOMPARE(testsupport::readCsv(decode1252(file.bytes), u';', u'"').size(), 6);
    QCOMPARE(scrolls, 0);
    // recNo counts from 0 like moveTo.
    QCOMPARE(q.recNo(), 2);
}

void TestAddressExport::currentRecordOfTheEntryForm()
{
    DataPageSets sets(m_people);
    // Row 2 is Zander. TMain supplies the values, while the column names come from QMain.
    sets.data.TMain->moveTo(2);
    TKXExport exp;
    exp.Separator = 0;
    exp.Delimiter = 0;
    for (int i = 0; i < sets.data.QMain->fieldCount(); ++i)
        exp.FieldNames << sets.data.QMain->field(i).name();
    KXExportU::AddHeaderLine(exp);
    KXExportU::AddRecordLine(exp, *sets.data.TMain);
    QCOMPARE(exp.Lines.size(), 2);
    // Nine separators precede the birthday in column ten and three follow it, twelve for thirteen
    // fields. The record number is not among them.
    QCOMPARE(exp.Lines[1], u"Zander;;;;;;;;;01.01.2027;;;"_s);
}

void TestAddressExport::readsBackWithACsvReader_data()
{
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<QChar>("readerSeparator");
    QTest::addColumn<QChar>("readerQuote");
    // Each code is paired with the character the reader must be set to. Delimiter 0 encloses
    // nothing by default, but a value that needs enclosing gets double quotes, so its reader uses
    // them as well. Three by three gives nine rows.
    const QList<std::pair<int, QChar>> separators{{0, u';'}, {1, u','}, {2, u'\t'}};
    const QList<std::pair<int, QChar>> delimiters{{0, u'"'}, {1, u'\''}, {2, u'"'}};
    for (const auto &[s, sc] : separators)
        for (const auto &[d, dc] : delimiters)
            QTest::addRow("sep %d delim %d", s, d) << s << d << sc << dc;
}

void TestAddressExport::readsBackWithACsvReader()
{
    QFETCH(int, separator);
    QFETCH(int, delimiter);
    QFETCH(QChar, readerSeparator);
    QFETCH(QChar, readerQuote);
    const QString text = decode1252(exportAll(m_tricky, qint16(separator), qint16(delimiter)));
    const QList<QStringList> records = testsupport::readCsv(text, readerSeparator, readerQuote);
    // Header and two records, each with thirteen fields. A separator or line break that was not
    // enclosed would change one of these counts.
    QCOMPARE(records.size(), 3);
    for (const QStringList &r : records)
        QCOMPARE(r.size(), 13);
    QCOMPARE(records[0][0], u"Nachname"_s);
    // In column order, so the mail address stands before the birthday. The empty entries match
    // because QString compares null and empty as equal.
    const QStringList expected{u"O'Neil"_s,
                               u"Sean"_s,
                               {},
                               u"IRL"_s,
                               u"D02"_s,
                               u"Dublin"_s,
                               u"Main St; 4"_s,
                               u"+353 \"1\""_s,
                               u"sean@example.org"_s,
                               u"12.05.1970"_s,
                               {},
                               u"Zeile eins\r\nZeile zwei, mit Komma\tund Tab"_s,
                               {}};
    QCOMPARE(records[1], expected);
    QCOMPARE(records[2][0], u"Plain"_s);
}

void TestAddressExport::plainValuesStayAsBefore()
{
    // Without separators, quotes or line breaks in the values, each form is the plain one.
    const QString filter = u"Nachname = 'Plain'"_s;
    // The leading line end pins the match to the whole record line, not just its tail.
    QVERIFY(exportAll(m_tricky, 0, 0, filter).endsWith("\r\nPlain;Paul;;D;12345;Ort;Weg 1;;;;;;\r\n"));
    QVERIFY(exportAll(m_tricky, 1, 1, filter)
                .endsWith("\r\n'Plain','Paul','','D','12345','Ort','Weg 1','','','','','',''\r\n"));
    QVERIFY(exportAll(m_tricky, 2, 0, filter)
                .endsWith("\r\nPlain\tPaul\t\tD\t12345\tOrt\tWeg 1\t\t\t\t\t\t\r\n"));
}

void TestAddressExport::storedBytesAsTheValues_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("delimiter");
    // Two folders, four separators and three delimiters make 24 rows. Separator 3 has no text,
    // which covers lines whose fields are simply joined.
    for (const QString &name : {u"people"_s, u"tricky"_s})
        for (int s = 0; s <= 3; ++s)
            for (int d = 0; d <= 2; ++d)
                QTest::addRow("%s sep %d delim %d", qPrintable(name), s, d) << name << s << d;
}

void TestAddressExport::storedBytesAsTheValues()
{
    // The file of all records, copied from the stored bytes, is what the lines of the records'
    // values give, record by record.
    QFETCH(QString, folder);
    QFETCH(int, separator);
    QFETCH(int, delimiter);
    DataPageSets sets(m_dir.filePath(folder));
    dataset::QueryDataSet &q = *sets.data.QMain;
    TKXExport exp;
    exp.Separator = qint16(separator);
    exp.Delimiter = qint16(delimiter);
    const KXExportU::ExportFile file = KXExportU::exportAllRecords(exp, q);
    QCOMPARE(file.records, q.recordCount());
    TKXExport byValue;
    byValue.Separator = exp.Separator;
    byValue.Delimiter = exp.Delimiter;
    // Unlike exportAllRecords, the line functions work from names the caller supplies, so these
    // come before the header line.
    byValue.FieldNames = KXExportU::fieldNames(q);
    KXExportU::AddHeaderLine(byValue);
    // This loop moves q to its end, so it has to follow the export and the count above.
    for (q.first(); !q.eof(); q.next())
        KXExportU::AddRecordLine(byValue, q);
    QCOMPARE(file.bytes, KXExportU::fileBytes(byValue.Lines));
}

void TestAddressExport::atomicWriteKeepsOldFile()
{
    const QString path = m_dir.filePath(u"old.csv"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt\r\n");
    old.close();
    // An empty result means success; otherwise it holds the error text. The earlier content must
    // be replaced completely, not appended to.
    QCOMPARE(KXExportU::writeFileAtomically(path, "neu\r\n"), QString());
    QFile now(path);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readAll(), QByteArray("neu\r\n"));
    QVERIFY(!KXExportU::writeFileAtomically(m_dir.filePath(u"no/such/folder/x.csv"_s), "x").isEmpty());
}

void TestAddressExport::fullDiskLeavesNoFile()
{
    // Mounting needs root, and even root may be refused, for example in a container. Both cases
    // skip the test instead of failing it.
    if (geteuid() != 0)
        QSKIP("needs root to mount a small tmpfs");
    QTemporaryDir mountPoint;
    if (QProcess::execute(u"mount"_s,
                          {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, mountPoint.path()}) != 0)
        QSKIP("cannot mount a tmpfs here");
    const QString path = mountPoint.filePath(u"export.csv"_s);
    // 200 KiB into a file system of 64 KiB, so the write must run out of space partway.
    QByteArray big(200 * 1024, 'x');
    const QString failure = KXExportU::writeFileAtomically(path, big);
    // Hidden files are listed too, so a leftover temporary file would be found. The listing has to
    // be taken before umount, which uncovers the empty folder beneath.
    const QStringList left = QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden);
    // Unmounted before the checks, because a failing QVERIFY returns at once and would leave the
    // mount behind.
    QProcess::execute(u"umount"_s, {mountPoint.path()});
    QVERIFY(!failure.isEmpty());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output is included below to supply the meta
// object.
QTEST_MAIN(TestAddressExport)
#include "tst_address_export.moc"
