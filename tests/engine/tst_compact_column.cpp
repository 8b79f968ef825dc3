// Numbers and dates kept in four bytes a row: what fits comes back as the same value, what does
// not fit is refused and leaves the column as it was.

#include "engine/CompactColumn.h"

#include <QDate>
#include <QTest>

using engine::CompactColumn;
using engine::FieldType;
using engine::Value;

// Appends one value to a CompactColumn that already holds a known row, then checks the result, the
// row count and what can be read back. The rows cover both ends of the four-byte range, blanks,
// and values of the wrong kind, which have to be refused rather than converted.
Q_DECLARE_METATYPE(engine::Value)
Q_DECLARE_METATYPE(engine::FieldType)

class TestCompactColumn : public QObject {
    Q_OBJECT

private slots:
    void keepsValues_data();
    void keepsValues();
};

void TestCompactColumn::keepsValues_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("fits");

    QTest::newRow("long") << FieldType::Long << Value(qint64(347)) << true;
    // The smallest number that fits, because the one below it, -2147483648, is taken as the mark
    // for a blank.
    QTest::newRow("negative long") << FieldType::Long << Value(qint64(-2147483647)) << true;
    QTest::newRow("largest long") << FieldType::Long << Value(qint64(2147483647)) << true;
    QTest::newRow("short") << FieldType::Short << Value(qint64(-1)) << true;
    QTest::newRow("autoinc") << FieldType::AutoInc << Value(qint64(100000)) << true;
    QTest::newRow("blank long") << FieldType::Long << Value() << true;
    QTest::newRow("blank date") << FieldType::Date << Value() << true;
    QTest::newRow("date") << FieldType::Date << Value(QDate(2000, 2, 29)) << true;
    QTest::newRow("first date") << FieldType::Date << Value(QDate(1, 1, 1)) << true;
    QTest::newRow("last date") << FieldType::Date << Value(QDate(9999, 12, 31)) << true;
    // This is 2^32, whose low four bytes are all zero; cutting it down would silently store 0.
    QTest::newRow("number beyond four bytes") << FieldType::Long << Value(qint64(4294967296LL)) << false;
    QTest::newRow("the blank's own number") << FieldType::Long << Value(qint64(-2147483648LL)) << false;
    QTest::newRow("text in a number field") << FieldType::Long << Value(QStringLiteral("12")) << false;
    QTest::newRow("number in a date field") << FieldType::Date << Value(qint64(5)) << false;
    QTest::newRow("date in a number field") << FieldType::Long << Value(QDate(2000, 1, 1)) << false;
    // An invalid QDate is not a blank: the empty Value above is accepted for the same field type.
    QTest::newRow("invalid date") << FieldType::Date << Value(QDate()) << false;
}

void TestCompactColumn::keepsValues()
{
    QFETCH(FieldType, type);
    QFETCH(Value, value);
    QFETCH(bool, fits);
    QVERIFY(CompactColumn::fits(type));
    CompactColumn column(type);
    // A first row of the matching kind, so that a refused append can be seen to leave earlier data
    // alone.
    const Value before = type == FieldType::Date ? Value(QDate(1970, 1, 1)) : Value(qint64(7));
    QVERIFY(column.append(before));
    QCOMPARE(column.append(value), fits);
    // A refused value must not leave a half-added row behind, or later row numbers would shift.
    QCOMPARE(column.size(), size_t(fits ? 2 : 1));
    QCOMPARE(column.value(0), before);
    if (fits)
        QCOMPARE(column.value(1), value);
}

QTEST_GUILESS_MAIN(TestCompactColumn)
#include "tst_compact_column.moc"
