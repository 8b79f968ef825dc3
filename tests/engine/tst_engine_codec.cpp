// Byte-exact field encodings (the integer and double rules, dates as day numbers, BCD, logical,
// text in the table's code page) and the choice of code page from the language driver.

#include "EngineTestSupport.h"

#include "engine/CodePage.h"
#include "engine/Error.h"
#include "engine/FieldCodec.h"

#include <QTest>

using namespace engine;
using enginetest::render;

// Pins the stored form of field values byte by byte, and the code pages used for their text.
// Encoding rows go through FieldCodec::encode and back through decode; separate rows check that
// undecodable bytes raise Corrupt and unstorable values raise Constraint. The CodePage slots check
// which page a table's driver name and code page word select, then convert text both ways. Each
// slot builds its own field, buffer and code page, so none depends on the order in which they run.
class TestEngineCodec : public QObject {
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QByteArray>("hex");
        // Takes the type as FieldType but stores it as int, matching the "type" column that the
        // test casts back.
        auto row = [](const char *name, FieldType t, int size, const Value &v, const char *hex) {
            QTest::newRow(name) << int(t) << size << v << QByteArray(hex);
        };
        // Integers are stored high byte first with the sign bit flipped, so 1 becomes 8001 and -1,
        // ffff in two's complement, becomes 7fff. Compared as plain bytes they then sort in
        // numeric order.
        row("short 1", FieldType::Short, 0, qint64(1), "8001");
        row("short -1", FieldType::Short, 0, qint64(-1), "7fff");
        // The flipped sign bit keeps 0 apart from a blank, which is stored as zero bytes.
        row("short 0 is not blank", FieldType::Short, 0, qint64(0), "8000");
        row("long 1", FieldType::Long, 0, qint64(1), "80000001");
        row("long -2", FieldType::Long, 0, qint64(-2), "7ffffffe");
        row("autoinc 5", FieldType::AutoInc, 0, qint64(5), "80000005");
        row("number 0", FieldType::Number, 0, 0.0, "8000000000000000");
        // Negative zero has its sign bit set and would otherwise take the path of negative
        // numbers, giving two stored forms for equal values.
        row("number -0 as 0", FieldType::Number, 0, -0.0, "8000000000000000");
        row("number 1", FieldType::Number, 0, 1.0, "bff0000000000000");
        // For a negative double, flipping only the sign bit would sort -2 after -1. Inverting the
        // whole pattern, bff0000000000000 to 400fffffffffffff, restores the order.
        row("number -1 all bits inverted", FieldType::Number, 0, -1.0, "400fffffffffffff");
        row("money 2.5", FieldType::Currency, 0, 2.5, "c004000000000000");
        row("date 01.01.0001", FieldType::Date, 0, QDate(1, 1, 1), "80000001");
        // Day numbers count from 1 on 01.01.0001: 99 years of 365 days plus 24 leap days make
        // 36159, so this date is day 36160, or 8d40 in hex.
        row("date 01.01.0100", FieldType::Date, 0, QDate(100, 1, 1), "80008d40");
        row("date 04.05.1996", FieldType::Date, 0, QDate(1996, 5, 4), "800b1ecf");
        // Milliseconds since midnight: 10 hours are 36000000, or 02255100 in hex, with the top bit
        // set.
        row("time 10:00", FieldType::Time, 0, QTime(10, 0), "82255100");
        row("logical true", FieldType::Logical, 0, true, "81");
        row("logical false", FieldType::Logical, 0, false, "80");
        // Text shorter than the field is filled up with zero bytes, here two of the four.
        row("alpha cp1252", FieldType::Alpha, 4, QStringLiteral("Ä€"), "c4800000");
        row("alpha empty is blank", FieldType::Alpha, 2, QString(), "0000");
        // The field size is the number of decimals, 2, and shows in the low digit of c2. The 32
        // digits that follow are right-aligned, the last two being the decimals.
        row("bcd 1.23", FieldType::Bcd, 2, 1.23,
            "c2000000000000000000000000000001"
            "23");
        // A negative value clears the top bit of the first byte and stores each digit as 15 minus
        // itself, so 0 becomes f and 1 becomes e.
        row("bcd -1", FieldType::Bcd, 0, -1.0, "40fffffffffffffffffffffffffffffffe");
        // The explicit length keeps the trailing zero byte, which a plain C string would drop.
        row("bytes", FieldType::Bytes, 3, QByteArray("\x01\x02\0", 3), "010200");
        row("blank", FieldType::Long, 0, Value{}, "00000000");
    }

    void encode()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(Value, value);
        QFETCH(QByteArray, hex);
        FieldDef f{QStringLiteral("F"), FieldType(type), size};
        // A BCD size of 0 is a real setting, no decimals, so it must not be replaced by the byte
        // width.
        if (f.size == 0 && f.type != FieldType::Bcd)
            f.size = FieldCodec::recordBytes(f);
        const CodePage cp;
        // Filled with a non-zero pattern so that a byte encode forgets to write, such as text
        // padding, shows up in the comparison.
        QByteArray out(FieldCodec::recordBytes(f), '\x55');
        FieldCodec::encode(f, value, out.data(), cp);
        QCOMPARE(out.toHex(), hex);
        // and back
        const Value back = FieldCodec::decode(f, out.constData(), cp);
        // Two inputs do not come back as given. Negative zero equals 0.0 here and is expected back
        // as plain 0, and empty text returns as a blank, which render would show as "<blank>".
        // Other values are compared as rendered text, which limits doubles to 12 significant
        // digits.
        if (std::holds_alternative<double>(value) && std::get<double>(value) == 0.0)
            QCOMPARE(render(back), render(0.0));
        else if (f.type == FieldType::Alpha && render(value).isEmpty())
            QVERIFY(isBlank(back));
        else
            QCOMPARE(render(back), render(value));
    }

    void badBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("logical 0x82") << int(FieldType::Logical) << QByteArray("82");
        // ffffff is day 16777215, while 31.12.9999 is day 3652059.
        QTest::newRow("date past 9999") << int(FieldType::Date) << QByteArray("80ffffff");
        QTest::newRow("date before year 1") << int(FieldType::Date) << QByteArray("7fffffff");
        // 05265c00 in hex is 86400000 milliseconds, exactly 24 hours and one more than the last
        // valid time.
        QTest::newRow("time past midnight") << int(FieldType::Time) << QByteArray("85265c00");
        // Clearing the top bit, as for any non-negative double, leaves 7ff8000000000001, a NaN.
        QTest::newRow("timestamp NaN") << int(FieldType::Timestamp) << QByteArray("fff8000000000001");
    }

    void badBytes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, hex);
        FieldDef f{QStringLiteral("F"), FieldType(type), 0};
        f.size = FieldCodec::recordBytes(f);
        const QByteArray bytes = QByteArray::fromHex(hex);
        try {
            (void)FieldCodec::decode(f, bytes.constData(), CodePage());
            QFAIL("accepted bytes no table holds");
        } catch (const Error &e) {
            QCOMPARE(e.category(), Error::Category::Corrupt);
        }
    }

    void valuesOutOfRange_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Value>("value");
        // Flipping the sign bit of -32768 gives 0000, the stored form of a blank, so the value
        // would be lost without notice.
        QTest::newRow("short -32768 (would be blank)") << int(FieldType::Short) << Value(qint64(-32768));
        QTest::newRow("short 40000") << int(FieldType::Short) << Value(qint64(40000));
        QTest::newRow("long 2^31") << int(FieldType::Long) << Value(qint64(1) << 31);
        QTest::newRow("number infinite") << int(FieldType::Number) << Value(qInf());
        QTest::newRow("date year 10000") << int(FieldType::Date) << Value(QDate(10000, 1, 1));
        QTest::newRow("time invalid") << int(FieldType::Time) << Value(QTime(25, 0));
        QTest::newRow("bytes too long") << int(FieldType::Bytes) << Value(QByteArray(9, 'x'));
        // A value of another kind is refused as well, not turned into 1.
        QTest::newRow("bool for long") << int(FieldType::Long) << Value(true);
    }

    void valuesOutOfRange()
    {
        QFETCH(int, type);
        QFETCH(Value, value);
        FieldDef f{QStringLiteral("F"), FieldType(type), 0};
        // Bytes has no width of its own, so it gets 8 here, one less than the nine-byte value in
        // its row.
        f.size = type == int(FieldType::Bytes) ? 8 : FieldCodec::recordBytes(f);
        QByteArray out(FieldCodec::recordBytes(f), '\0');
        try {
            FieldCodec::encode(f, value, out.data(), CodePage());
            QFAIL("accepted a value that does not fit");
        } catch (const Error &e) {
            QCOMPARE(e.category(), Error::Category::Constraint);
            // The message has to begin with the field's name, so a caller can tell which column
            // refused the value.
            QVERIFY(e.message().startsWith(QStringLiteral("F:")));
        }
    }

    void codePageOfTable_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("codePage");
        QTest::newRow("ascii 437") << QByteArray("ascii") << 437 << 437;
        QTest::newRow("ascii 850") << QByteArray("ascii") << 850 << 850;
        QTest::newRow("intl") << QByteArray("intl") << 0 << 437;
        // The driver name outranks the word: 850 wins although the word says 437. With "ascii" the
        // word decides.
        QTest::newRow("intl850") << QByteArray("intl850") << 437 << 850;
        QTest::newRow("ANSIINTL") << QByteArray("ANSIINTL") << 0 << 1252;
        // The digits in this driver name are not its code page.
        QTest::newRow("ANSII850") << QByteArray("ANSII850") << 1252 << 1252;
        QTest::newRow("DBWINWE0") << QByteArray("DBWINWE0") << 1252 << 1252;
        QTest::newRow("unknown driver, unknown word") << QByteArray("XYZ") << 12345 << 1252;
    }

    void codePageOfTable()
    {
        QFETCH(QByteArray, driver);
        QFETCH(int, word);
        QFETCH(int, codePage);
        QCOMPARE(CodePage::forTable(driver, word).number(), codePage);
    }

    void conversions()
    {
        const CodePage dos = CodePage::forTable("ascii", 437);
        QCOMPARE(dos.decode(QByteArray("\x81\x84\x94\xe1")), QStringLiteral("üäöß"));
        const CodePage win;
        QByteArray out;
        QVERIFY(win.encode(QStringLiteral("äöüÄÖÜß€"), out));
        QCOMPARE(out.toHex(), QByteArray("e4f6fcc4d6dcdf80"));
        // ó exists in code page 1252 but Ł and ź do not; one such character is enough for encode
        // to report failure.
        QVERIFY(!win.encode(QStringLiteral("Łódź"), out));
        QVERIFY(!win.encode(QStringLiteral("✓"), out));
        QVERIFY(win.encode(QStringLiteral("\x1a"), out)); // a real SUB character is not an error
        QCOMPARE(win.decode(out), QStringLiteral("\x1a"));
    }

    // Every code page a table may use: bytes below 0x80 are the same characters everywhere, wherever
    // they stand in a text, and every byte the code page defines comes back as that byte.
    void singleByteCodePages_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<int>("word");
        for (const int number : {437, 850, 852, 865, 866, 1250, 1251, 1252, 1253, 1254, 1257})
            QTest::addRow("%d", number) << QByteArray("ascii") << number;
        QTest::newRow("intl") << QByteArray("intl") << 0;
        QTest::newRow("NORDAN") << QByteArray("NORDAN") << 0;
    }
    void singleByteCodePages()
    {
        QFETCH(QByteArray, driver);
        QFETCH(int, word);
        const CodePage cp = CodePage::forTable(driver, word);
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte)
            all.append(char(byte));
        // Each byte alone and at each place of long texts (runs of plain bytes, mixed ones).
        const QString decoded = cp.decode(all);
        // One character per byte, so that decoded can be indexed by byte value below.
        QCOMPARE(decoded.size(), 256);
        for (int byte = 0; byte < 256; ++byte) {
            const QString alone = cp.decode(all.mid(byte, 1));
            QCOMPARE(alone.size(), 1);
            QCOMPARE(alone[0], decoded[byte]);
            if (byte < 0x80)
                QCOMPARE(decoded[byte].unicode(), char16_t(byte));
            // Places at the start, on both sides of the 16-byte mark and just before the 32-byte
            // mark, where a decoder working in blocks would change over.
            for (const qsizetype at : {0, 5, 15, 16, 17, 31, 40}) {
                QByteArray text(48, 'a');
                text[at] = char(byte);
                const QString got = cp.decode(text);
                QCOMPARE(got[at], decoded[byte]);
                // The 47 surrounding letters must survive, and no byte other than 'a' itself may
                // decode to an extra one.
                QCOMPARE(got.count(u'a'), byte == 'a' ? 48 : 47);
            }
        }
        // Round trip, byte for byte: every byte the code page gives a character for.
        QByteArray defined;
        for (int byte = 0; byte < 256; ++byte) {
            // Bytes without a character share the replacement character, so they could not be told
            // apart on the way back.
            if (decoded[byte] != QChar::ReplacementCharacter)
                defined.append(char(byte));
        }
        QByteArray back;
        QVERIFY(cp.encode(cp.decode(defined), back));
        QCOMPARE(back.toHex(' '), defined.toHex(' '));
        for (const char byte : defined) {
            // The same buffer is reused for each byte, so encode has to replace its contents, not
            // append to them.
            QVERIFY(cp.encode(cp.decode(QByteArrayView(&byte, 1)), back));
            QCOMPARE(back, QByteArray(1, byte));
        }
        QVERIFY(!cp.encode(QStringLiteral("\u2713"), back)); // no code page here has a check mark
    }
};

QTEST_GUILESS_MAIN(TestEngineCodec)
#include "tst_engine_codec.moc"
