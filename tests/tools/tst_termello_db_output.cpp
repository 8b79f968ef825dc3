/*
 * Exports an address table to CSV and prints it to PDF through termello-db, then compares the
 * files with expected bytes, text and page counts. One folder of fixture people is written once
 * and read by the export and list tests; the page count test builds a larger book of its own. Rows
 * of options come from the _data functions and are appended to a fixed command, folder and target
 * path. Rejected options must end with code 1, a usage text and no target file.
 */
#include "output/AddressFixture.h"
#include "report/PdfText.h"
#include "tools/AddressBookWriter.h"
#include "tools/InProcessTool.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestTermelloDbOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportChoices_data();
    void exportChoices();
    void exportRejectsUnknownChoices_data();
    void exportRejectsUnknownChoices();
    void printLists_data();
    void printLists();
    void printA5NeedsMorePages();
    void printRejectsBadArguments_data();
    void printRejectsBadArguments();

private:
    // Shared by all tests and removed with the test object. Output files therefore stay between
    // rows, and a test that expects no file needs a file name of its own.
    QTemporaryDir m_dir;
    QString m_people;
};

void TestTermelloDbOutput::initTestCase()
{
    // Set before any test runs, as the tests read the path from here. If a check in this function
    // fails, QtTest runs none of the tests.
    m_people = m_dir.filePath(u"people"_s);
    QVERIFY(QDir().mkpath(m_people));
    testsupport::writeAddresses(m_people, testsupport::fixturePeople());
}

void TestTermelloDbOutput::exportChoices_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    // Limits the export to one person, so that the whole file can be written out as the expected
    // value.
    const QStringList filter{u"--filter"_s, u"Nachname = 'Abel'"_s};
    // Without options the fields are separated by semicolons, all of them are quoted, even empty
    // ones, and lines end in CR LF. A header line with the column names comes first.
    QTest::newRow("defaults")
        << filter
        << QByteArray("\"Nachname\";\"Vorname\";\"Vorname2\";\"Land\";\"PLZ\";\"Ort\";\"Strasse\";"
                      "\"PTel\";\"Email\";\"Geburtstag\";\"Mobil\";\"Bemerk\";\"PFax\"\r\n"
                      "\"Abel\";\"Eva\";\"\";\"A\";\"1010\";\"Wien\";\"Ring 2\";\"\";\"\";\"\";"
                      "\"\";\"\";\"\"\r\n");
    QTest::newRow("comma apostrophe")
        << (QStringList{u"--separator"_s, u","_s, u"--delimiter"_s, u"'"_s} + filter)
        << QByteArray(
               "'Nachname','Vorname','Vorname2','Land','PLZ','Ort','Strasse','PTel','Email','Geburtstag',"
               "'Mobil','Bemerk','PFax'\r\n'Abel','Eva','','A','1010','Wien','Ring 2','','','','','',''\r\n");
    // --excel wins over the other two options: tabs and no quotes. The six tabs after "Ring 2"
    // belong to the six empty columns from PTel to PFax.
    QTest::newRow("excel ignores the boxes")
        << (QStringList{u"--excel"_s, u"--separator"_s, u","_s, u"--delimiter"_s, u"'"_s} + filter)
        << QByteArray("Nachname\tVorname\tVorname2\tLand\tPLZ\tOrt\tStrasse\tPTel\tEmail\tGeburtstag\tMobil\t"
                      "Bemerk\t"
                      "PFax\r\nAbel\tEva\t\tA\t1010\tWien\tRing 2\t\t\t\t\t\t\r\n");
    // Even with no delimiter the remark is quoted, because its line break would otherwise read as
    // the end of the record. The other fields, the empty ones included, stay bare.
    QTest::newRow("no delimiter, a two-line remark")
        << QStringList{u"--delimiter"_s, u"none"_s, u"--filter"_s, u"Nachname = 'Schmidt'"_s}
        << QByteArray(
               "Nachname;Vorname;Vorname2;Land;PLZ;Ort;Strasse;PTel;Email;Geburtstag;Mobil;Bemerk;PFax\r\n"
               "Schmidt;Anna;;D;10115;Berlin;Am langen Weg hinter den sieben Bergen 123a;030 55;;29.02.1964;;"
               "\"Erste Zeile\r\nZweite Zeile\";\r\n");
}

void TestTermelloDbOutput::exportChoices()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    // The rows share this path, so from the second row on the export has to replace the file of
    // the row before. Bytes left over from a longer file would fail the comparison.
    const QString path = m_dir.filePath(u"export.csv"_s);
    const testsupport::ToolRun run =
        testsupport::termelloDb(QStringList{u"export"_s, m_people, path} + options);
    // Compared before the exit code, so that a failure shows the message of the tool and not just
    // a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(testsupport::fileContents(path), expected);
}

void TestTermelloDbOutput::exportRejectsUnknownChoices_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("separator") << QStringList{u"--separator"_s, u"|"_s};
    QTest::newRow("delimiter") << QStringList{u"--delimiter"_s, u"`"_s};
    QTest::newRow("option") << QStringList{u"--colour"_s, u"red"_s};
}

void TestTermelloDbOutput::exportRejectsUnknownChoices()
{
    QFETCH(QStringList, options);
    // Not export.csv, which the test before has left in the folder and which would make the last
    // check fail.
    const QString path = m_dir.filePath(u"rejected.csv"_s);
    const testsupport::ToolRun run =
        testsupport::termelloDb(QStringList{u"export"_s, m_people, path} + options);
    QCOMPARE(run.code, 1);
    QVERIFY(run.err.contains(u"usage: termello-db export"_s));
    QVERIFY(!QFile::exists(path));
}

void TestTermelloDbOutput::printLists_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("addresses") << QStringList{u"--list"_s, u"addresses"_s}
                               << QStringList{u"Adressenliste"_s, u"MÜLLER  Hans Peter"_s,
                                              u"D - 80331 München"_s, u"5 Datensätze, sortiert nach Namen"_s};
    // Four of the five people are listed. Eva Abel has no birthday, as her empty Geburtstag in the
    // export rows shows, and is left out.
    QTest::newRow("birthdays 2026") << QStringList{u"--list"_s, u"birthdays"_s, u"--year"_s, u"2026"_s}
                                    << QStringList{
                                           u"für das Jahr: 2026"_s, u"Anna SCHMIDT"_s,
                                           u"4 Datensätze, sortiert nach Geburtstag, jahresbezogen"_s};
    // --all brings in the people without a birthday: Eva ABEL appears and the count rises from 4
    // to 5.
    QTest::newRow("birthdays 2027 all")
        << QStringList{u"--list"_s, u"birthdays"_s,   u"--year"_s, u"2027"_s,
                       u"--all"_s,  u"--font-size"_s, u"8"_s}
        << QStringList{u"für das Jahr: 2027"_s, u"Eva ABEL"_s,
                       u"5 Datensätze, sortiert nach Geburtstag, jahresbezogen"_s};
}

void TestTermelloDbOutput::printLists()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(u"list.pdf"_s);
    const testsupport::ToolRun run =
        testsupport::termelloDb(QStringList{u"print"_s, m_people, path} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    const QString text = testsupport::pdfText(path);
    // pdftotext sets the blanks between texts by their distance: any run of blanks matches one.
    for (const QString &piece : expected) {
        // Escaping has to come first, as it would otherwise turn the \s+ put in below into plain
        // characters.
        QString pattern = QRegularExpression::escape(piece);
        pattern.replace(QRegularExpression(u"(\\\\ )+"_s), u"\\s+"_s);
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(),
                 qPrintable(piece + u" missing in\n"_s + text));
    }
}

void TestTermelloDbOutput::printA5NeedsMorePages()
{
    // A separate folder keeps the larger book away from the fixture people, whose number the list
    // rows depend on.
    QTemporaryDir dir;
    (void)tools::writeAddressBook(dir.path(), 60, 5);
    const QString a4 = dir.filePath(u"a4.pdf"_s);
    const QString a5 = dir.filePath(u"a5.pdf"_s);
    QCOMPARE(testsupport::termelloDb({u"print"_s, dir.path(), a4, u"--list"_s, u"addresses"_s}).code, 0);
    QCOMPARE(
        testsupport::termelloDb({u"print"_s, dir.path(), a5, u"--list"_s, u"addresses"_s, u"--a5"_s}).code,
        0);
    const qsizetype pagesA4 = testsupport::pdfPages(a4).size();
    const qsizetype pagesA5 = testsupport::pdfPages(a5).size();
    // The A4 list must itself run over one page, so that the comparison covers lists with page
    // breaks in both sizes.
    QVERIFY(pagesA4 >= 2);
    QVERIFY2(pagesA5 > pagesA4, qPrintable(u"%1 A5 pages, %2 A4 pages"_s.arg(pagesA5).arg(pagesA4)));
}

void TestTermelloDbOutput::printRejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("options");
    // print has no default list, so leaving out --list is an error.
    QTest::newRow("no list") << QStringList{};
    QTest::newRow("unknown list") << QStringList{u"--list"_s, u"people"_s};
    // A number alone is not enough: 12 is refused, while 8 is accepted in the birthday list above.
    QTest::newRow("font size 12") << QStringList{u"--list"_s, u"addresses"_s, u"--font-size"_s, u"12"_s};
    QTest::newRow("year text") << QStringList{u"--list"_s, u"birthdays"_s, u"--year"_s, u"next"_s};
}

void TestTermelloDbOutput::printRejectsBadArguments()
{
    QFETCH(QStringList, options);
    const QString path = m_dir.filePath(u"bad.pdf"_s);
    const testsupport::ToolRun run =
        testsupport::termelloDb(QStringList{u"print"_s, m_people, path} + options);
    QCOMPARE(run.code, 1);
    QVERIFY(run.err.contains(u"usage: termello-db print"_s));
    // The arguments must be refused before the target is created, so not even an empty PDF may
    // remain.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestTermelloDbOutput)
#include "tst_termello_db_output.moc"
