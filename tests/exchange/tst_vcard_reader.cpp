/*
 * Feeds byte strings through VCardReader::read and compares the addresses it returns with expected
 * text, and checks the neighbouring functions readBirthday, looksLikeVCard and writeVCards. A
 * function ending in _data fills a table, and QtTest then runs the function of the same name once
 * per row. Whole cards are compared through summary(), which gives one text of Name=value pairs
 * joined by "|" and leaves out empty fields. The last test closes the circle: an address is
 * written, its line lengths are checked, and the bytes are read back.
 */
#include "ExchangeTestSupport.h"
#include "exchange/BirthdayText.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using exchange::VCardReader;

// The class has no fields, so the tests share no state and may run singly or in any order.
class TestVCardReader : public QObject {
    Q_OBJECT

private slots:
    void readsCard_data();
    void readsCard();
    void readsEveryCardOfAFile();
    void readsBirthdayText_data();
    void readsBirthdayText();
    void recognisesVCard_data();
    void recognisesVCard();
    void writerFoldsAndReaderUnfolds();
};

// The expected text names the complete result, so a field filled by mistake fails a row just as a
// missing one does. Fields stand in the order of summary(), not of the card: Email comes before
// Mobil even where the card has TEL;CELL first.
void TestVCardReader::readsCard_data()
{
    // The card is a QByteArray and not a QString because several rows hold bytes that are not
    // valid UTF-8, and the choice of character set is part of what is tested.
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QString>("expected");

    // vCard 2.1: bare type words, quoted-printable with CHARSET, soft line breaks.
    QTest::newRow("2.1 bare types")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xC3\xBCller;Hans;Peter;;\r\n"
                      "TEL;HOME;VOICE:0711/123456\r\nTEL;CELL:0170 1234\r\nTEL;FAX:0711-99\r\n"
                      "EMAIL;INTERNET:hans@example.de\r\nBDAY:19800305\r\nEND:VCARD\r\n")
        << u"Nachname=Müller|Vorname=Hans|Vorname2=Peter|PTel=0711-123456|Email=hans@example.de|"
           "Mobil=0170 1234|PFax=0711-99|Geburtstag=05.03.1980"_s;
    // The soft line break falls between =C3 and =9F, the two bytes of ß. The value must therefore
    // be joined and turned into bytes before the character set is applied. =0D=0A becomes a real
    // line break in the note.
    QTest::newRow("2.1 quoted-printable latin-1")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Zeile 1=0D=0AZeile 2 mit =C3=\r\n"
                      "=9F und weiter\r\nEND:VCARD\r\n")
        << u"Nachname=Müller|Vorname=Jürgen|Bemerk=Zeile 1\r\nZeile 2 mit ß und weiter"_s;
    // No CHARSET is given, and the decoded bytes DF and F6 are not UTF-8 here, so they are taken
    // as Windows-1252 ß and ö. The bare word QUOTED-PRINTABLE has to count as the encoding. The
    // replace() puts that word into the N line before the row is stored.
    QTest::newRow("2.1 bare quoted-printable, windows-1252 bytes")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Wei=DF;Eva\r\n"
                      "ADR;HOME;QUOTED-PRINTABLE:;;Stra=DFe 1;K=F6ln;;50667;Deutschland\r\nEND:VCARD\r\n")
               .replace("N:Wei=DF", "N;QUOTED-PRINTABLE:Wei=DF")
        << u"Nachname=Weiß|Vorname=Eva|Land=D|PLZ=50667|Ort=Köln|Strasse=Straße 1"_s;
    // vCard 3.0: TYPE lists, preference of home over work, first e-mail, ISO date with dashes.
    QTest::newRow("3.0 types and choice")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Schmidt;Anna;;;\r\nFN:Anna Schmidt\r\n"
               "ADR;TYPE=WORK:;;Werkstr. 9;Ulm;;89073;Germany\r\n"
               "ADR;TYPE=HOME:;;Hauptstr. 1;Berlin;;10115;Germany\r\n"
               "TEL;TYPE=WORK:030 999\r\nTEL;TYPE=HOME,VOICE:030 111\r\nTEL;TYPE=HOME;TYPE=FAX:030 112\r\n"
               "TEL;TYPE=CELL:0171 222\r\nEMAIL;TYPE=INTERNET:erste@example.de\r\n"
               "EMAIL:zweite@example.de\r\nBDAY:1975-12-24\r\nEND:VCARD\r\n")
        << u"Nachname=Schmidt|Vorname=Anna|Land=D|PLZ=10115|Ort=Berlin|Strasse=Hauptstr. 1|PTel=030 111|"
           "Email=erste@example.de|Mobil=0171 222|PFax=030 112|Geburtstag=24.12.1975"_s;
    // Unfolding removes the line break and exactly one blank or tab. Of the two blanks before
    // "und" one stays, while the single tab before "ohne" goes, which gives "weiterohne". The
    // escaped comma in N belongs to the surname and does not split it.
    QTest::newRow("3.0 folding and escapes")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kr\xC3\xA4mer\\, Dr.;Uwe\r\n"
                      "NOTE:Erste Zeile\\nzweite\\, mit Komma\\; Semikolon \\\\ Rückstrich\r\n"
                      "  und weiter\r\n\tohne Blank\r\nEND:VCARD\r\n")
        << u"Nachname=Krämer, Dr.|Vorname=Uwe|Bemerk=Erste Zeile\r\nzweite, mit Komma; Semikolon \\ "
           u"Rückstrich "
           "und weiterohne Blank"_s;
    // Without N the last word of FN becomes the surname and the words before it the first name.
    // The group prefixes "item1." and "item2." must be cut off before the property name is
    // compared.
    QTest::newRow("3.0 only FN, LF line ends, group prefix")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Anna Maria Schmidt\nitem1.TEL;type=pref:0228 5\n"
                      "item2.EMAIL;type=INTERNET:am@example.de\nEND:VCARD\n")
        << u"Nachname=Schmidt|Vorname=Anna Maria|PTel=0228 5|Email=am@example.de"_s;
    // vCard 4.0: birthday without year, URI values, quoted TYPE lists, preference.
    QTest::newRow("4.0 no year and uri")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Berg;Lena;;;\r\nFN:Lena Berg\r\nBDAY:--0213\r\n"
                      "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+49-170-555\r\n"
                      "TEL;VALUE=uri;TYPE=home:tel:+49-30-1\r\n"
                      "EMAIL;TYPE=work:work@example.de\r\nEMAIL;PREF=1:home@example.de\r\nEND:VCARD\r\n")
        << u"Nachname=Berg|Vorname=Lena|PTel=+49-30-1|Email=home@example.de|Mobil=+49-170-555|"
           "Geburtstag=13.02.1604"_s;
    // 29 February is valid here because the placeholder year 1604 is a leap year. With a common
    // year as placeholder this birthday would be lost.
    QTest::newRow("4.0 no year with dashes")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;B;;;\r\nBDAY:--02-29\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=29.02.1604"_s;
    QTest::newRow("4.0 date value")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;B;;;\r\nBDAY;VALUE=date:19900213\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=13.02.1990"_s;
    QTest::newRow("4.0 date and time")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;B;;;\r\nBDAY:19900213T103000Z\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=13.02.1990"_s;
    // The date is taken as written. Converting midnight UTC to a local time west of Greenwich
    // would give 12 February.
    QTest::newRow("3.0 extended date and time")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nBDAY:1990-02-13T00:00:00Z\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=13.02.1990"_s;
    // The value already carries 1604, the same year the reader sets for a birthday without one, so
    // both forms end in the same date.
    QTest::newRow("3.0 year placeholder of other address books")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-02-"
                      "13\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=13.02.1604"_s;
    // A birthday that can't be read leaves its field empty; the rest of the card is still
    // imported.
    QTest::newRow("4.0 text birthday is no date")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;B;;;\r\nBDAY;VALUE=text:circa 1800\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B"_s;
    // N holds nothing but separators and FN is empty, so the first part of ORG serves as the
    // surname. The department after the semicolon is dropped.
    QTest::newRow("organisation only")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nORG:Firma GmbH;Einkauf\r\nEND:VCARD\r\n")
        << u"Nachname=Firma GmbH"_s;
    // Unfolding and splitting at the edges: a fold inside the name and parameters or inside a
    // UTF-8 character, quoted parameter values holding ":" and ";", old Mac line ends.
    QTest::newRow("fold inside the property head")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nTE\r\n L;TYPE=CE\r\n LL:0170 9\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Mobil=0170 9"_s;
    // The fold separates C3 from BC, the two bytes of ü. Lines must be joined as bytes first and
    // decoded afterwards; decoded line by line, each half would be invalid UTF-8.
    QTest::newRow("fold inside a UTF-8 character")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;B\r\nNOTE:Gr\xC3\r\n \xBC\xC3\x9F\r\n\te\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=Grüße"_s;
    // The value begins at the first colon outside quotes, so the colon and semicolon inside LABEL
    // must not split the head. The \n within the street turns into ", ", and the country name
    // becomes the code A.
    QTest::newRow("quoted parameter with colon and semicolon")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;B\r\nADR;LABEL=\"Hauptstr. 1;Berlin: Mitte\";TYPE=home:;;"
               "Hauptstr. 1\\nHinterhaus;Berlin;;10115;\xC3\x96sterreich\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Land=A|PLZ=10115|Ort=Berlin|Strasse=Hauptstr. 1, Hinterhaus"_s;
    // The pager number comes first but is passed over, and the work number fills PTel because
    // there is no home number. The comma in "Hans,Peter" separates two first names, which are
    // joined by a blank.
    QTest::newRow("CR line ends, lower-case names and types")
        << QByteArray("begin:vcard\rversion:3.0\rn:Meyer;Hans,Peter;;;\rtel;type=Pager:1\rtel;type=Work:2\r"
                      "Tel;Type=Cell:3\rend:vcard\r")
        << u"Nachname=Meyer|Vorname=Hans Peter|PTel=2|Mobil=3"_s;
    // Byte 80 is € in Windows-1252 but a control character in ISO-8859-1, so this row tells the
    // two apart. The bare PREF lets the second e-mail win over the first.
    QTest::newRow("2.1 Windows-1252 bytes without charset, bare PREF")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xFCller;J\xFCrgen\r\nNOTE:5 \x80\r\n"
                      "EMAIL;INTERNET:a@example.de\r\nEMAIL;INTERNET;PREF:b@example.de\r\nEND:VCARD\r\n")
        << u"Nachname=Müller|Vorname=Jürgen|Email=b@example.de|Bemerk=5 €"_s;
    // After the soft break the next line starts with a blank, and the expected "abcdef=" shows
    // that it is dropped together with the "=". The encoded =3D is data and survives as an equals
    // sign.
    QTest::newRow("2.1 quoted CHARSET, soft break before a blank")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=\"ISO-8859-1\":M\xFCller;Eva\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE:abc=\r\n def=3D\r\nEND:VCARD\r\n")
        << u"Nachname=Müller|Vorname=Eva|Bemerk=abcdef="_s;
    // \N works like \n and \: gives a plain colon, but an unknown escape such as \x keeps its
    // backslash. The line without a colon and the blank lines are skipped without harm to the
    // card.
    QTest::newRow("upper-case escape, escaped colon, line without colon")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nkaputte Zeile\r\n\r\n   \r\n"
                      "NOTE:eins\\Nzwei\\: drei\\x\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=eins\r\nzwei: drei\\x"_s;
    // Escapes are resolved from left to right, two characters at a time. In \\n the pair gives a
    // backslash and the n stays a letter; in \\\, the first pair gives a backslash and the rest a
    // comma. A lone backslash at the end is kept.
    QTest::newRow("escapes side by side and a backslash at the end")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nNOTE:eins\\,\\;\\\\n zwei\\\\\\, x\\\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=eins,;\\n zwei\\, x\\"_s;
    // Each \n becomes CR LF, and the breaks at the start and end of the note are not trimmed away.
    QTest::newRow("line breaks by escape only")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nNOTE:\\neins\\n\\nzwei\\n\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=\r\neins\r\n\r\nzwei\r\n"_s;
    // Lines of white space, including vertical tab and form feed, do not end a folded value: " y"
    // still continues "NOTE:x" across two such lines.
    QTest::newRow("blank lines of other white space")
        << QByteArray("\x0B\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nNOTE:x\r\n\x0C \r\n \r\n y\r\n"
                      "\r\x0B\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=xy"_s;
    // QDate knows no year 0, so 0000 has to be replaced by the placeholder year before the date is
    // built.
    QTest::newRow("year 0000 as no year")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nBDAY:0000-02-13\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=13.02.1604"_s;
    QTest::newRow("impossible date")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nBDAY:1990-02-30\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B"_s;
    // The two dashes are optional independently of each other.
    QTest::newRow("mixed basic and extended date")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nBDAY:1990-0213\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Geburtstag=13.02.1990"_s;
    // Values decoded straight from their bytes, and what sends a value the long way.
    QTest::newRow("FN folded, needed after later folded lines")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Anna\r\n  Maria Schmidt\r\n"
                      "NOTE:lange\r\n  Notiz\r\nEND:VCARD\r\n")
        << u"Nachname=Schmidt|Vorname=Anna Maria|Bemerk=lange Notiz"_s;
    // ORG is used only once N has proved empty, which is after the folded NOTE has been joined.
    // The joined ORG text must therefore outlive the unfolding of later lines.
    QTest::newRow("ORG folded, needed after later folded lines")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;\r\nORG:Firma\r\n  GmbH;Einkauf\r\n"
                      "NOTE:x\r\n y\r\nEND:VCARD\r\n")
        << u"Nachname=Firma GmbH|Bemerk=xy"_s;
    // E0 A0 80 is U+0800, the lowest character that needs three bytes, and must pass as valid. The
    // wide blank U+3000 and the no-break space around "Jo" are trimmed like ordinary blanks.
    QTest::newRow("three-byte UTF-8, wide blanks trimmed")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Gro\xC3\x9F\xE2\x80\x93Heinz;\xE3\x80\x80Jo\xC2\xA0;"
                      "\xE0\xA0\x80\r\nNOTE:25 \xE2\x82\xAC\\n\xE2\x80\x9EZitat\xE2\x80\x9C\r\nEND:VCARD\r\n")
        << u"Nachname=Groß–Heinz|Vorname=Jo|Vorname2=\u0800|Bemerk=25 €\r\n„Zitat“"_s;
    // The first escape follows exactly 16 plain bytes, the next one 36. Code that copies plain
    // text in blocks must still stop at the backslash right behind a block.
    QTest::newRow("long runs of ASCII between escapes")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nNOTE:0123456789abcdef\\n0123456789abcdefghijklmnopq"
               "rstuvwxyz\\,x\\q0123456789abcdef\\\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=0123456789abcdef\r\n0123456789abcdefghijklmnopqrstuvwxyz,x\\q0123456789abcdef\\"_s;
    // The literal is split after \xBC because a hex escape in C++ runs on as long as hex digits
    // follow; joined, it would swallow the "0123456789abcdef" behind it.
    QTest::newRow("long runs of ASCII between umlauts")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nNOTE:0123456789abcdef\xC3\xBC"
                      "0123456789abcdefghijklmnopq"
                      "\xE2\x82\xAC\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=B|Bemerk=0123456789abcdefü0123456789abcdefghijklmnopq€"_s;
    // The fallback covers the whole property value, not single characters or name parts. The stray
    // FC in the first name makes the surname's valid C3 BC come out as "Ã¼" too.
    QTest::newRow("one byte not UTF-8: the whole value is Windows-1252")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;J\xFCrgen\r\nEND:VCARD\r\n")
        << u"Nachname=MÃ¼ller|Vorname=Jürgen"_s;
    // E0 80 80 would be U+0000 spelled with three bytes, which UTF-8 forbids. Read as Windows-1252
    // the bytes are à, € and €.
    QTest::newRow("overlong sequence is not UTF-8")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A\xE0\x80\x80;B\r\nEND:VCARD\r\n")
        << u"Nachname=Aà€€|Vorname=B"_s;
    // ED A0 80 would be U+D800, half of a surrogate pair. The fallback gives í, a no-break space
    // and €; the space lies inside the name and is not trimmed.
    QTest::newRow("surrogate is not UTF-8")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\xED\xA0\x80\r\nEND:VCARD\r\n")
        << u"Nachname=A|Vorname=Bí\u00A0€"_s;
    // The mark must be skipped, or the first line would not equal BEGIN:VCARD. The literal is
    // split because the B and E of BEGIN are hex digits and would extend the escape \xBF.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ö;Ä\r\nEND:VCARD\r\n")
                                     << u"Nachname=Ö|Vorname=Ä"_s;
}

void TestVCardReader::readsCard()
{
    QFETCH(QByteArray, card);
    QFETCH(QString, expected);
    const auto cards = VCardReader::read(card);
    // A failed QCOMPARE returns from the function, so front() below is not reached with an empty
    // result.
    QCOMPARE(cards.size(), size_t(1));
    QCOMPARE(summary(cards.front()), expected);
}

void TestVCardReader::readsEveryCardOfAFile()
{
    // The second card contains another one under AGENT. The inner END:VCARD must not close the
    // outer card, and the inner name must not replace "Zwei".
    const QByteArray file =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Eins;A\r\nEND:VCARD\r\n\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Zwei;B\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Agent;X\r\nEND:VCARD\r\n"
        "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nN:Drei;C\r\nEND:VCARD\r\n";
    const auto cards = VCardReader::read(file);
    QCOMPARE(cards.size(), size_t(3));
    QCOMPARE(cards[0][exchange::AddressField::Nachname], u"Eins"_s);
    QCOMPARE(cards[1][exchange::AddressField::Nachname], u"Zwei"_s);
    QCOMPARE(cards[2][exchange::AddressField::Nachname], u"Drei"_s);
    // Positions count from 1, and the nested agent card takes no number of its own.
    QCOMPARE(cards[2].position, 3);
}

void TestVCardReader::readsBirthdayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: no date

    // A default QDate is invalid and equals any other invalid QDate, so these rows ask for "no
    // date".
    const QDate none;
    QTest::newRow("basic") << u"19900213"_s << QDate(1990, 2, 13);
    QTest::newRow("extended") << u"1990-02-13"_s << QDate(1990, 2, 13);
    QTest::newRow("one dash") << u"199002-13"_s << QDate(1990, 2, 13);
    QTest::newRow("blanks around") << u"  1990-02-13 "_s << QDate(1990, 2, 13);
    QTest::newRow("basic with time") << u"19900213T103000Z"_s << QDate(1990, 2, 13);
    QTest::newRow("lower-case t") << u"1990-02-13t10:30"_s << QDate(1990, 2, 13);
    QTest::newRow("blank and time") << u"1990-02-13 00:00:00"_s << QDate(1990, 2, 13);
    QTest::newRow("no year") << u"--0213"_s << QDate(exchange::kUnknownBirthYear, 2, 13);
    QTest::newRow("no year, dash") << u"--02-29"_s << QDate(exchange::kUnknownBirthYear, 2, 29);
    QTest::newRow("no year with time") << u"--0213T12"_s << QDate(exchange::kUnknownBirthYear, 2, 13);
    QTest::newRow("year 0000") << u"0000-02-13"_s << QDate(exchange::kUnknownBirthYear, 2, 13);
    QTest::newRow("german") << u"13.02.1990"_s << QDate(1990, 2, 13);
    // With dots the day comes first, so 3.2.1990 is 3 February; with slashes, as in 2/13/1990
    // below, the month does.
    QTest::newRow("german short") << u"3.2.1990"_s << QDate(1990, 2, 3);
    QTest::newRow("german no year") << u"13.02."_s << QDate(exchange::kUnknownBirthYear, 2, 13);
    QTest::newRow("german no year, no dot") << u"1.2"_s << QDate(exchange::kUnknownBirthYear, 2, 1);
    QTest::newRow("german with time") << u"13.02.1990 08:15"_s << QDate(1990, 2, 13);
    QTest::newRow("us") << u"2/13/1990"_s << QDate(1990, 2, 13);
    QTest::newRow("31 February") << u"1990-02-31"_s << none;
    QTest::newRow("29 February of a common year") << u"29.02.1991"_s << none;
    QTest::newRow("month 13") << u"19901301"_s << none;
    // The century is not guessed: a year needs four digits.
    QTest::newRow("two-digit year") << u"13.02.90"_s << none;
    QTest::newRow("seven digits") << u"1990213"_s << none;
    QTest::newRow("two dashes after the year") << u"1990--02-13"_s << none;
    QTest::newRow("text") << u"circa 1980"_s << none;
    QTest::newRow("empty") << QString() << none;
}

void TestVCardReader::readsBirthdayText()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(exchange::readBirthday(text), expected);
}

void TestVCardReader::recognisesVCard_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isVCard");
    QTest::newRow("vcard") << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n") << true;
    QTest::newRow("lower case, blank lines first") << QByteArray("\r\n\nbegin:vcard\nend:vcard\n") << true;
    // The first line that is not blank decides. BEGIN:VCARD further down, as in this CSV, does not
    // count.
    QTest::newRow("csv") << QByteArray("Nachname;Vorname\r\nBEGIN:VCARD;x\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestVCardReader::recognisesVCard()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isVCard);
    QCOMPARE(VCardReader::looksLikeVCard(bytes), isVCard);
}

void TestVCardReader::writerFoldsAndReaderUnfolds()
{
    exchange::ImportAddress a;
    // Forty Ä are 80 bytes in UTF-8, more than a line may hold, so N has to be folded. A cut after
    // 75 octets would leave 73 for the name behind "N:", an odd number that ends inside a two-byte
    // character.
    a[exchange::AddressField::Nachname] = u"Ä"_s.repeated(40);
    // Semicolon, comma, backslash and line break each need escaping on the way out and must come
    // back unchanged.
    a[exchange::AddressField::Bemerk] = u"Zeile; mit, allem \\ und € "_s.repeated(20) + u"\r\nEnde"_s;
    a.birthday = QDate(1604, 2, 29);
    const QByteArray bytes = exchange::writeVCards({a});
    for (const QByteArray &line : bytes.split('\n'))
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
    // The placeholder year must not reach the file: 29.02.1604 is written in the form without a
    // year.
    QVERIFY(bytes.contains("BDAY:--0229\r\n"));
    const auto back = VCardReader::read(bytes);
    QCOMPARE(back.size(), size_t(1));
    QCOMPARE(summary(back.front()), summary(a));
}

// A QCoreApplication is enough because nothing here opens a window. The moc file is included below
// since the class with Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcard_reader.moc"
