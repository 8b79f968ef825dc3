// The text rules: UPPER over code page 1252 and the German dictionary order.

#include "engine/Collation.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace Collation = engine::Collation;

// Checks upper, compare and sortKey of Collation against rows of literal text. Qt Test calls each
// _data function first, then runs the slot of the same name once per row, so column names and
// types have to match the QFETCH lines. Together the rows set two levels of order: a key that
// ignores case and accents, and the exact text where keys tie.
class TestCollation : public QObject {
    Q_OBJECT

private slots:
    void upper_data();
    void upper();
    void order_data();
    void order();
    void caseAndUmlautVariantsShareOneKey_data();
    void caseAndUmlautVariantsShareOneKey();
};

void TestCollation::upper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII") << u"müller-lüdenscheidt 12b"_s << u"MÜLLER-LÜDENSCHEIDT 12B"_s;
    QTest::newRow("umlauts") << u"äöü"_s << u"ÄÖÜ"_s;
    QTest::newRow("sharp s stays") << u"straße"_s << u"STRAßE"_s;
    // The last letter of each word is where a simple rule slips: æ here, and ÿ below, whose
    // capital Ÿ lies outside Latin-1 although code page 1252 has it.
    QTest::newRow("accents") << u"éèêëàáâãåçñõøùúûýþæ"_s << u"ÉÈÊËÀÁÂÃÅÇÑÕØÙÚÛÝÞÆ"_s;
    QTest::newRow("letters beyond Latin-1") << u"šœžÿ"_s << u"ŠŒŽŸ"_s;
    // The Unicode capital of µ is a Greek letter that code page 1252 lacks, and ÷ sits exactly 32
    // above ×, so neither may be shifted like a letter.
    QTest::newRow("no letters") << u"µ÷ª1.-"_s << u"µ÷ª1.-"_s;
    QTest::newRow("capitals stay") << u"ÄÉŠ"_s << u"ÄÉŠ"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestCollation::upper()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Collation::upper(text), expected);
}

void TestCollation::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected"); // sign of compare(a, b)

    QTest::newRow("plain") << u"Becker"_s << u"Braun"_s << -1;
    QTest::newRow("case ignored first") << u"adam"_s << u"Berg"_s << -1;
    QTest::newRow("umlaut sorts as its vowel") << u"Äpfel"_s << u"Apfelbaum"_s << -1;
    // With ü read as u, the third letters decide: l comes after e, hence 1.
    QTest::newRow("umlaut not as vowel plus e") << u"Müller"_s << u"Mueller"_s << 1;
    QTest::newRow("Ö with O") << u"Ölberg"_s << u"Ofen"_s << 1;
    QTest::newRow("sharp s as ss") << u"Straße"_s << u"Strasse1"_s << -1;
    QTest::newRow("sharp s after s") << u"Straße"_s << u"Strasz"_s << -1;
    QTest::newRow("accent as base letter") << u"Élise"_s << u"Emil"_s << -1;
    // Read as "aebelo" against "aeby", the fourth letter decides, e before y.
    QTest::newRow("ae ligature as ae") << u"Æbelø"_s << u"Aeby"_s << -1;
    QTest::newRow("tie: exact text, capital first") << u"Müller"_s << u"müller"_s << -1;
    QTest::newRow("tie: exact text, plain vowel first") << u"Muller"_s << u"Müller"_s << -1;
    QTest::newRow("tie: ss before ß") << u"Strasse"_s << u"Straße"_s << -1;
    QTest::newRow("equal") << u"Weiß"_s << u"Weiß"_s << 0;
    QTest::newRow("empty first") << QString() << u"A"_s << -1;
    QTest::newRow("prefix first") << u"Meier"_s << u"Meier-Schulz"_s << -1;
    QTest::newRow("blank before letters") << u"de Vries"_s << u"Decker"_s << -1;
    QTest::newRow("digits before letters") << u"12"_s << u"A"_s << -1;
    QTest::newRow("euro sign after letters") << u"€"_s << u"Zz"_s << 1;
}

void TestCollation::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(sign(Collation::compare(a, b)), expected);
    // Swapping the arguments must flip the sign, which a sort relies on; a tie stays 0.
    QCOMPARE(sign(Collation::compare(b, a)), -expected);
}

void TestCollation::caseAndUmlautVariantsShareOneKey_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("case") << u"MÜLLER"_s << u"müller"_s;
    QTest::newRow("umlaut") << u"Müller"_s << u"Muller"_s;
    QTest::newRow("sharp s") << u"Weiß"_s << u"WEISS"_s;
    QTest::newRow("accents") << u"Chloé"_s << u"chloe"_s;
}

void TestCollation::caseAndUmlautVariantsShareOneKey()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // Equal keys do not mean equal texts: compare still puts "Muller" before "Müller".
    QCOMPARE(Collation::sortKey(a), Collation::sortKey(b));
}

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
