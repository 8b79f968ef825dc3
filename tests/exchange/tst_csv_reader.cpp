/*
 * Checks that CSV and vCard files become the right addresses. One half feeds text straight to
 * readCsv, mapCsvHeaders and csvAddresses: separators, quoting, encodings, header names and the
 * choice between several columns for one field. The other half runs the export and import commands
 * inside the test process and compares what comes back with a generated address book, which
 * initTestCase writes once and the tests only export from.
 */
#include "ExchangeTestSupport.h"
#include "engine/Table.h"
#include "exchange/AddressImport.h"
#include "exchange/AddressRecord.h"
#include "exchange/CsvReader.h"
#include "exchange/VCardReader.h"
#include "tools/AddressBookWriter.h"
#include "tools/KXAdressenLayout.h"
#include "tools/TermelloDb.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs a command as the command line would, but with buffers in place of the output streams. The
// error text is shown only if the code is not 0, so a failing comparison on the exit code comes
// with its reason.
int termelloDb(const QStringList &args)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    tools::CommandIo io{out, err};
    const int code = tools::runTermelloDb(args, io);
    if (code != 0)
        qWarning() << err.data();
    return code;
}

// Opens the table for this one read and closes it on return, so a command that ran before has
// already finished with the file.
std::vector<exchange::ImportAddress> addressesIn(const QString &folder)
{
    const auto table = engine::Table::open(tools::kxAdressenPath(folder));
    return exchange::readAddresses(*table);
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsRow_data();
    void readsRow();
    void splitsQuotedValues();
    void namesUnknownHeaders();
    void mapsCommonHeaders_data();
    void mapsCommonHeaders();
    void readsOwnExportBack_data();
    void readsOwnExportBack();
    void vCardExportHonoursFilter_data();
    void vCardExportHonoursFilter();

private:
    // The folder lives as long as the test object, so the address book in it serves all tests.
    // They write their own files to separate temporary folders and must leave this one unchanged.
    QTemporaryDir m_dir;
    QString m_people;
};

// QTest calls this once before the other slots; if it fails, none of them runs.
void TestCsvReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_people = m_dir.filePath(u"people"_s);
    QVERIFY(QDir().mkpath(m_people));
    (void)tools::writeAddressBook(m_people, 300, 7);
}

void TestCsvReader::readsRow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    // The expected text follows the order of the address fields, not that of the columns, hence
    // Bemerk after PFax. The umlauts are single windows-1252 bytes, the line break inside the
    // quotes is kept and the doubled quote becomes one.
    QTest::newRow("own export, defaults")
        << QByteArray(
               "\"Nachname\";\"Vorname\";\"Vorname2\";\"Land\";\"PLZ\";\"Ort\";\"Strasse\";\"PTel\";"
               "\"Email\";"
               "\"Geburtstag\";\"Mobil\";\"Bemerk\";\"PFax\"\r\n"
               "\"M\xFCller\";\"Hans\";\"\";\"D\";\"70173\";\"Stuttgart\";\"K\xF6nigstr. 1\";\"0711-1\";"
               "\"h@example.de\";\"05.03.1980\";\"0170-2\";\"Zeile 1\r\nZeile \"\"2\"\"\";\"0711-3\"\r\n")
        << u"Nachname=Müller|Vorname=Hans|Land=D|PLZ=70173|Ort=Stuttgart|Strasse=Königstr. 1|PTel=0711-1|"
           "Email=h@example.de|Mobil=0170-2|PFax=0711-3|Bemerk=Zeile 1\r\nZeile \"2\"|Geburtstag=05.03.1980"_s;
    // The literals are broken after \xDF because a hex escape takes in every hex digit that
    // follows, and the "e" would become part of it. The country name becomes D, and a slash in a
    // number becomes a hyphen: 089/1 gives 089-1.
    QTest::newRow("outlook german, windows-1252, semicolon")
        << QByteArray("Vorname;Weitere Vornamen;Nachname;Stra\xDF"
                      "e privat;Ort privat;Postleitzahl privat;"
                      "Land/Region privat;Telefon privat;Mobiltelefon;Fax "
                      "privat;E-Mail-Adresse;Geburtstag;Notizen\r\n"
                      "J\xFCrgen;Karl;Wei\xDF;Am Bach 2;M\xFCnchen;80331;Deutschland;089/1;0171/2;089/3;"
                      "jw@example.de;24.12.1975;Nichts\r\n")
        << u"Nachname=Weiß|Vorname=Jürgen|Vorname2=Karl|Land=D|PLZ=80331|Ort=München|Strasse=Am Bach 2|"
           "PTel=089-1|Email=jw@example.de|Mobil=0171-2|PFax=089-3|Bemerk=Nichts|Geburtstag=24.12.1975"_s;
    // The type column decides where the number beside it goes, here to Mobil and PFax. Of two
    // numbers joined by " ::: " the first is taken, and --02-13 has no year, so it is stored with
    // 1604.
    QTest::newRow("google, utf-8 with bom, numbered phones, no year")
        << QByteArray(
               "\xEF\xBB\xBFName,Given Name,Family Name,Birthday,Notes,E-mail 1 - Type,E-mail 1 - Value,"
               "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - City,"
               "Address 1 - Postal Code,Address 1 - Country\r\n"
               "Lena Berg,Lena,Berg,--02-13,,* Home,lena@example.de,Mobile,+49 170 5 ::: +49 171 6,"
               "Home Fax,030 9,Z\xC3\xBCrich,8001,Schweiz\r\n")
        << u"Nachname=Berg|Vorname=Lena|Land=CH|PLZ=8001|Ort=Zürich|Email=lena@example.de|Mobil=+49 170 5|"
           "PFax=030 9|Geburtstag=13.02.1604"_s;
    QTest::newRow("thunderbird, birthday in three columns")
        << QByteArray("First Name,Last Name,Display Name,Primary Email,Home Phone,Mobile Number,Birth Year,"
                      "Birth Month,Birth Day\r\nEva,Roth,Eva Roth,er@example.de,040 1,0172 3,1990,2,13\r\n")
        << u"Nachname=Roth|Vorname=Eva|PTel=040 1|Email=er@example.de|Mobil=0172 3|Geburtstag=13.02.1990"_s;
    QTest::newRow("tab separated, iso date")
        << QByteArray("Nachname\tVorname\tGeburtstag\r\nKurz\tOtto\t1960-07-01\r\n")
        << u"Nachname=Kurz|Vorname=Otto|Geburtstag=01.07.1960"_s;
    // Without separate name columns the last word is the surname and the rest are first names.
    // "03.04." is read with the day first, as 3 April.
    QTest::newRow("comma, full name only, date without year, lf only")
        << QByteArray("Name,Geburtstag,Handy\nAnna Maria Schmidt,03.04.,0160/1\n")
        << u"Nachname=Schmidt|Vorname=Anna Maria|Mobil=0160-1|Geburtstag=03.04.1604"_s;
    QTest::newRow("apostrophe delimiter with doubled apostrophe")
        << QByteArray("'Nachname','Vorname','Geburtstag'\r\n'O''Brien','Sean','17.03.1970'\r\n")
        << u"Nachname=O'Brien|Vorname=Sean|Geburtstag=17.03.1970"_s;
    // The sep= line names the separator and is no header, so the headers come from the line after
    // it. The date 0/0/00 means no birthday, not an error.
    QTest::newRow("separator line, zero date for none")
        << QByteArray(
               "sep=,\r\nLast Name,First Name,Birthday,E-mail Address\r\nDoe,Jane,0/0/00,jd@example.com\r\n")
        << u"Nachname=Doe|Vorname=Jane|Email=jd@example.com"_s;
    // Several columns for one field: private before other before business, whatever the order;
    // the address of one kind only.
    QTest::newRow("outlook english, business columns first")
        << QByteArray("First Name,Last Name,Business Street,Business City,Business Postal Code,"
                      "Business Country/Region,Home Street,Home City,Home Postal Code,Business Fax,"
                      "Business Phone,Home Phone,Mobile Phone,Other Fax,E-mail Address,E-mail 2 Address\r\n"
                      "Eva,Roth,Werkstr. 9,Ulm,89073,Germany,Am Hang 1,Bonn,53111,0731 9,0731 1,0228 1,"
                      "0171 2,0228 9,,er@example.de\r\n")
        << u"Nachname=Roth|Vorname=Eva|PLZ=53111|Ort=Bonn|Strasse=Am Hang 1|PTel=0228 1|"
           "Email=er@example.de|Mobil=0171 2|PFax=0228 9"_s;
    // Home City exists but is empty, so the business address is used. The primary phone ranks
    // before the business one, although its column comes later.
    QTest::newRow("outlook english, business only")
        << QByteArray("First Name,Last Name,Business Street,Business City,Business Postal Code,"
                      "Business Country/Region,Home City,Business Fax,Business Phone,Primary Phone\r\n"
                      "Eva,Roth,Werkstr. 9,Ulm,89073,Germany,,0731 9,0731 1,0731 0\r\n")
        << u"Nachname=Roth|Vorname=Eva|Land=D|PLZ=89073|Ort=Ulm|Strasse=Werkstr. 9|PTel=0731 0|PFax=0731 9"_s;
    // A private town alone is enough to choose the private address. The business street is then
    // dropped, since joined with Bonn it would make an address that does not exist.
    QTest::newRow("outlook german, business and private")
        << QByteArray("Vorname;Nachname;Stra\xDF"
                      "e gesch\xE4"
                      "ftlich;Ort gesch\xE4"
                      "ftlich;Ort privat;Telefon gesch\xE4"
                      "ftlich;Weiteres Telefon;Fax gesch\xE4"
                      "ftlich\r\n"
                      "Udo;Lenz;Werkstr. 9;Ulm;Bonn;0731/1;0228/5;0731/9\r\n")
        << u"Nachname=Lenz|Vorname=Udo|Ort=Bonn|PTel=0228-5|PFax=0731-9"_s;
    // The home number wins over the work number before it. The first e-mail column is empty, so
    // the second one fills the field.
    QTest::newRow("google, work phone before home phone")
        << QByteArray(
               "Given Name,Family Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
               "E-mail 1 - Value,E-mail 2 - Value\r\nLena,Berg,Work,030 9,Home,030 1,,l@example.de\r\n")
        << u"Nachname=Berg|Vorname=Lena|PTel=030 1|Email=l@example.de"_s;
    // With slashes the month comes first: 2/13/1990 is 13 February.
    QTest::newRow("us date") << QByteArray("Last Name,First Name,Birthday\r\nDoe,Jane,2/13/1990\r\n")
                             << u"Nachname=Doe|Vorname=Jane|Geburtstag=13.02.1990"_s;
}

void TestCsvReader::readsRow()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    const exchange::CsvTable table = exchange::readCsv(file);
    const auto addresses = exchange::csvAddresses(table, exchange::mapCsvHeaders(table.headers));
    QCOMPARE(addresses.size(), size_t(1));
    QCOMPARE(summary(addresses.front()), expected);
}

void TestCsvReader::splitsQuotedValues()
{
    const exchange::CsvTable table =
        exchange::readCsv("a,b,c\r\n\"x,1\",\"zwei\r\nZeilen\",\"\"\"\"\r\n,,\r\n\r\n\"\",y,\r\n");
    QCOMPARE(table.separator, u',');
    QCOMPARE(table.rows.size(), size_t(2)); // the row without values is left out
    QCOMPARE(table.rows[0], (QStringList{u"x,1"_s, u"zwei\r\nZeilen"_s, u"\""_s}));
    QCOMPARE(table.rows[1], (QStringList{QString(), u"y"_s, QString()}));
    QCOMPARE(table.rowLines, (std::vector<int>{2, 6}));
}

void TestCsvReader::namesUnknownHeaders()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.csv"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Nachname;Lieblingsfarbe;Vorname;Spitzname\r\nA;rot;B;C\r\n");
    f.close();
    exchange::ImportFile file = exchange::readImportFile(path);
    // Headers without a match are listed in file order, so that the user can assign them.
    QCOMPARE(file.unknownHeaders(), (QStringList{u"Lieblingsfarbe"_s, u"Spitzname"_s}));
    // The user maps a column by hand.
    file.columns[3].target = exchange::CsvTarget::Field;
    // The change works because addresses() uses the columns as they are when it is called. Column
    // 3, counted from 0, is Spitzname with the value C; Lieblingsfarbe stays unassigned and its
    // value is left out.
    file.columns[3].field = exchange::AddressField::Vorname2;
    QCOMPARE(summary(file.addresses().front()), u"Nachname=A|Vorname=B|Vorname2=C"_s);
}

// The rank settles which of several columns fills a field, the lowest first: 0 for private, 1 for
// other or further ones, 2 for business. "Home Phone 2" therefore drops to 1, while "Business
// Phone 2" stays at 2.
void TestCsvReader::mapsCommonHeaders_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("meaning"); // "field rank", or "unknown"

    const auto row = [](const QString &header, const QString &meaning) {
        QTest::newRow(header.toUtf8().constData()) << header << meaning;
    };
    // Outlook, English
    row(u"Home Phone"_s, u"PTel 0"_s);
    row(u"Home Phone 2"_s, u"PTel 1"_s);
    row(u"Primary Phone"_s, u"PTel 1"_s);
    row(u"Other Phone"_s, u"PTel 1"_s);
    row(u"Business Phone"_s, u"PTel 2"_s);
    row(u"Business Phone 2"_s, u"PTel 2"_s);
    row(u"Mobile Phone"_s, u"Mobil 0"_s);
    row(u"Home Fax"_s, u"PFax 0"_s);
    row(u"Other Fax"_s, u"PFax 1"_s);
    row(u"Business Fax"_s, u"PFax 2"_s);
    row(u"E-mail Address"_s, u"Email 0"_s);
    row(u"E-mail 2 Address"_s, u"Email 1"_s);
    row(u"E-mail 3 Address"_s, u"Email 1"_s);
    row(u"Home Street"_s, u"Strasse 0"_s);
    row(u"Home City"_s, u"Ort 0"_s);
    row(u"Home Postal Code"_s, u"PLZ 0"_s);
    row(u"Home Country/Region"_s, u"Land 0"_s);
    row(u"Business Street"_s, u"Strasse 2"_s);
    row(u"Business City"_s, u"Ort 2"_s);
    row(u"Business Postal Code"_s, u"PLZ 2"_s);
    row(u"Business Country/Region"_s, u"Land 2"_s);
    row(u"Notes"_s, u"Bemerk 0"_s);
    // Outlook, German
    row(u"Telefon privat"_s, u"PTel 0"_s);
    row(u"Telefon privat 2"_s, u"PTel 1"_s);
    row(u"Weiteres Telefon"_s, u"PTel 1"_s);
    row(u"Telefon geschäftlich"_s, u"PTel 2"_s);
    row(u"Fax geschäftlich"_s, u"PFax 2"_s);
    row(u"Weiteres Fax"_s, u"PFax 1"_s);
    row(u"E-Mail 2: Adresse"_s, u"Email 1"_s);
    row(u"Straße geschäftlich"_s, u"Strasse 2"_s);
    row(u"Ort geschäftlich"_s, u"Ort 2"_s);
    row(u"Postleitzahl geschäftlich"_s, u"PLZ 2"_s);
    row(u"Land/Region geschäftlich"_s, u"Land 2"_s);
    // Google
    row(u"E-mail 1 - Value"_s, u"Email 0"_s);
    row(u"E-mail 2 - Value"_s, u"Email 1"_s);
    row(u"Address 1 - Street"_s, u"Strasse 0"_s);
    row(u"Address 1 - Postal Code"_s, u"PLZ 0"_s);
    // No field of ours: left to the user.
    row(u"E-mail Type"_s, u"unknown"_s);
    row(u"E-mail 1 - Type"_s, u"unknown"_s);
    row(u"Home Street 2"_s, u"unknown"_s);
    row(u"Business Street 2"_s, u"unknown"_s);
    row(u"Car Phone"_s, u"unknown"_s);
    row(u"Company Main Phone"_s, u"unknown"_s);
    row(u"Pager"_s, u"unknown"_s);
    row(u"Address 1 - Type"_s, u"unknown"_s);
    row(u"Address 1 - PO Box"_s, u"unknown"_s);
    row(u"Organization 1 - Name"_s, u"unknown"_s);
    row(u"Company"_s, u"unknown"_s);
}

void TestCsvReader::mapsCommonHeaders()
{
    QFETCH(QString, header);
    QFETCH(QString, meaning);
    // Each header is mapped alone, so its meaning here cannot depend on the columns beside it.
    const exchange::CsvColumn column = exchange::mapCsvHeaders({header}).front();
    // A target that is neither a field nor unknown gives "other", which no row expects, so such a
    // mapping fails the comparison instead of passing unnoticed.
    const QString got = column.target == exchange::CsvTarget::Unknown ? u"unknown"_s
                        : column.target == exchange::CsvTarget::Field
                            ? exchange::fieldName(column.field) + u' ' + QString::number(column.rank)
                            : u"other"_s;
    QCOMPARE(got, meaning);
}

// An empty list stands for the default form, semicolon and double quote. The two forms without a
// delimiter have no quotes to protect a value, and still every address has to come back whole.
void TestCsvReader::readsOwnExportBack_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("; and \"") << QStringList();
    QTest::newRow(", and \"") << QStringList{u"--separator"_s, u","_s};
    QTest::newRow("; and '") << QStringList{u"--delimiter"_s, u"'"_s};
    QTest::newRow(", and '") << QStringList{u"--separator"_s, u","_s, u"--delimiter"_s, u"'"_s};
    QTest::newRow("; without delimiter") << QStringList{u"--delimiter"_s, u"none"_s};
    QTest::newRow(", without delimiter")
        << QStringList{u"--separator"_s, u","_s, u"--delimiter"_s, u"none"_s};
    QTest::newRow("excel") << QStringList{u"--excel"_s};
    QTest::newRow("vcard") << QStringList{u"--vcard"_s};
}

// Exports the shared address book, imports the file into a new table without addresses and
// compares both in order. The import is given no options and the file ends in .txt even for
// vCards, so it has to find out the format, the separator and the delimiter from the content.
void TestCsvReader::readsOwnExportBack()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"export.txt"_s);
    QCOMPARE(termelloDb(QStringList{u"export"_s, m_people, file} + options), 0);
    const QString target = dir.filePath(u"target"_s);
    QCOMPARE(termelloDb({u"generate"_s, target, u"0"_s}), 0);
    QCOMPARE(termelloDb({u"import"_s, target, file}), 0);
    const auto before = addressesIn(m_people);
    const auto after = addressesIn(target);
    QCOMPARE(after.size(), before.size());
    // summary leaves out the record number, so only the values of the addresses and their order
    // are compared.
    for (size_t i = 0; i < before.size(); ++i)
        QCOMPARE(summary(after[i]), summary(before[i]));
}

// The filter ignores case, as "sch*" has to find surnames that start with "Sch". The last row
// covers an export without a single address, which must still succeed and read back as empty.
void TestCsvReader::vCardExportHonoursFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("prefix"); // the surnames the filter lets through
    QTest::addColumn<bool>("some");      // whether the address book has such surnames
    QTest::newRow("prefix") << u"Nachname = 'M*'"_s << u"m"_s << true;
    QTest::newRow("prefix, other case") << u"Nachname = 'sch*'"_s << u"sch"_s << true;
    QTest::newRow("nothing") << u"Nachname = 'Qx*'"_s << u"qx"_s << false;
}

// The vCard export writes the addresses the CSV export writes under the same --filter.
void TestCsvReader::vCardExportHonoursFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, prefix);
    QFETCH(bool, some);
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"export.csv"_s);
    const QString vcf = dir.filePath(u"export.vcf"_s);
    QCOMPARE(termelloDb({u"export"_s, m_people, csv, u"--filter"_s, filter}), 0);
    QCOMPARE(termelloDb({u"export"_s, m_people, vcf, u"--vcard"_s, u"--filter"_s, filter}), 0);
    QFile csvFile(csv);
    QFile vcfFile(vcf);
    QVERIFY(csvFile.open(QIODevice::ReadOnly) && vcfFile.open(QIODevice::ReadOnly));
    const exchange::CsvTable table = exchange::readCsv(csvFile.readAll());
    const auto fromCsv = exchange::csvAddresses(table, exchange::mapCsvHeaders(table.headers));
    const auto fromVCard = exchange::VCardReader::read(vcfFile.readAll());
    // The expected number is counted from the table itself, without the filter code, so a mistake
    // shared by both exports would still show. Each comparison adds 0 or 1.
    qsizetype expected = 0;
    for (const exchange::ImportAddress &a : addressesIn(m_people))
        expected += a[exchange::AddressField::Nachname].startsWith(prefix, Qt::CaseInsensitive);
    // Makes sure that a row tests what it claims: if the address book had no surname with "m",
    // both exports would be empty and agree for no good reason.
    QCOMPARE(expected > 0, some);
    QCOMPARE(qsizetype(fromVCard.size()), expected);
    QCOMPARE(fromVCard.size(), fromCsv.size());
    for (size_t i = 0; i < fromVCard.size(); ++i)
        QCOMPARE(summary(fromVCard[i]), summary(fromCsv[i]));
}

// Supplies a main function with a QCoreApplication, so no display is needed. The moc file after it
// is included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csv_reader.moc"
