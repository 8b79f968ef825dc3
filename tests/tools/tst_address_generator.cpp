/*
 * Checks the address generator against the column layout of the table it fills. The layout is
 * pinned column by column, equal seeds have to give equal records, and one batch of 2000 records
 * from seed 7 is tested for value limits, agreeing birthday columns and edge cases. The tests on
 * that batch share it through a function-local static, so it is generated once, on first use. Its
 * exact counts belong to that batch size and change with it.
 */
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;
using engine::FieldType;
using engine::Record;
using engine::Value;

class TestAddressGenerator : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void sameSeedSameRecords();
    void valuesFitTheirColumns();
    void birthdayColumnsAgree();
    void coversTheEdgeCases();

private:
    static const std::vector<Record> &sample();
};

const std::vector<Record> &TestAddressGenerator::sample()
{
    static const std::vector<Record> records = tools::AddressBookGenerator(7).generate(2000);
    return records;
}

void TestAddressGenerator::layout_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    const struct {
        const char *name;
        FieldType type;
        int size;
    } expected[] = {
        {"Nr", FieldType::AutoInc, 4},      {"Nachname", FieldType::Alpha, 40},
        {"Vorname", FieldType::Alpha, 40},  {"Vorname2", FieldType::Alpha, 30},
        {"Land", FieldType::Alpha, 3},      {"PLZ", FieldType::Alpha, 6},
        {"Ort", FieldType::Alpha, 50},      {"Strasse", FieldType::Alpha, 50},
        {"PTel", FieldType::Alpha, 30},     {"Email", FieldType::Alpha, 80},
        {"Geburtstag", FieldType::Date, 4}, {"GBS", FieldType::Alpha, 10},
        {"GBSi", FieldType::Long, 4},       {"Mobil", FieldType::Alpha, 30},
        {"PFax", FieldType::Alpha, 30},     {"Bemerk", FieldType::Memo, 40},
    };
    // The position in the list is the column number under test, from 0 for Nr to 15 for Bemerk, so
    // the order of the entries matters as much as their contents.
    int column = 0;
    for (const auto &e : expected) {
        QTest::newRow(e.name) << column++ << QString::fromLatin1(e.name) << int(e.type) << e.size;
    }
}

void TestAddressGenerator::layout()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, size);
    const auto fields = tools::kxAdressenFields();
    // Compared before the list is indexed, so a field list that disagrees with the column count
    // stops here.
    QCOMPARE(int(fields.size()), int(tools::KXColumnCount));
    QCOMPARE(fields[size_t(column)].name, name);
    QCOMPARE(int(fields[size_t(column)].type), type);
    QCOMPARE(fields[size_t(column)].size, size);
}

void TestAddressGenerator::sameSeedSameRecords()
{
    const auto a = tools::AddressBookGenerator(42).generate(300);
    const auto b = tools::AddressBookGenerator(42).generate(300);
    const auto c = tools::AddressBookGenerator(43).generate(300);
    QCOMPARE(a.size(), size_t(300));
    QVERIFY(a == b);
    QVERIFY(a != c);
    // Continuing a generator equals generating more at once.
    tools::AddressBookGenerator stepwise(42);
    (void)stepwise.generate(299);
    // After 299 records the next one is number 300, the last of a. This fails if generate() lets
    // the batch size influence the values.
    QVERIFY(stepwise.next() == a.back());
}

void TestAddressGenerator::valuesFitTheirColumns()
{
    const auto fields = tools::kxAdressenFields();
    for (size_t i = 0; i < sample().size(); ++i) {
        const Record &r = sample()[i];
        QCOMPARE(r.size(), fields.size());
        // Numbers start at 1 and have no gaps: the record at index 0 carries Nr 1.
        QCOMPARE(std::get<qint64>(r[tools::ColNr]), qint64(i + 1));
        for (size_t f = 0; f < fields.size(); ++f) {
            const auto *text = std::get_if<QString>(&r[f]);
            if (!text)
                continue;
            QVERIFY2(!text->isEmpty(), "an empty text must be a blank value");
            // Column widths count windows-1252 bytes, so the text is measured after encoding. A
            // new encoder for each text keeps the error state of one value from failing the next.
            QStringEncoder encoder("windows-1252");
            const QByteArray bytes = encoder(*text);
            QVERIFY2(!encoder.hasError(), qPrintable(*text));
            // The size of a memo column is just the part kept in the record, so a memo is held to
            // the generator's own maximum instead.
            const int limit = fields[f].type == FieldType::Memo ? tools::AddressBookGenerator::maxMemoLength
                                                                : fields[f].size;
            QVERIFY2(bytes.size() <= limit, qPrintable(fields[f].name + u": "_s + *text));
        }
        QVERIFY(!engine::isBlank(r[tools::ColNachname]));
        QVERIFY(!engine::isBlank(r[tools::ColVorname]));
    }
}

void TestAddressGenerator::birthdayColumnsAgree()
{
    for (const Record &r : sample()) {
        const bool blank = engine::isBlank(r[tools::ColGeburtstag]);
        QCOMPARE(engine::isBlank(r[tools::ColGBS]), blank);
        QCOMPARE(engine::isBlank(r[tools::ColGBSi]), blank);
        if (blank)
            continue;
        const QDate born = std::get<QDate>(r[tools::ColGeburtstag]);
        QVERIFY(born >= QDate(1925, 1, 1) && born <= QDate(2015, 12, 31));
        QCOMPARE(std::get<QString>(r[tools::ColGBS]), born.toString(u"dd.MM.yyyy"_s));
        // The day is counted in 2000, a leap year, so 29 February exists and a date has the same
        // number whatever the birth year: 1 January is 0, 29 February 59, 1 March 60.
        QCOMPARE(std::get<qint64>(r[tools::ColGBSi]),
                 qint64(QDate(2000, born.month(), born.day()).dayOfYear() - 1));
    }
}

void TestAddressGenerator::coversTheEdgeCases()
{
    int leapDays = 0, noBirthday = 0, longestName = 0, blankMemos = 0, inlineMemos = 0, storedMemos = 0;
    int fullMemos = 0, lineBreaks = 0, sharpS = 0;
    QSet<int> months;
    for (const Record &r : sample()) {
        if (const auto *d = std::get_if<QDate>(&r[tools::ColGeburtstag])) {
            months.insert(d->month());
            leapDays += d->month() == 2 && d->day() == 29;
        } else {
            ++noBirthday;
        }
        longestName = std::max(longestName, int(std::get<QString>(r[tools::ColNachname]).size()));
        sharpS += std::get<QString>(r[tools::ColNachname]).contains(u'ß');
        const auto *memo = std::get_if<QString>(&r[tools::ColBemerk]);
        const int length = memo ? int(memo->size()) : 0;
        blankMemos += length == 0;
        // 40 is the size of Bemerk in the layout; a memo of exactly 40 characters still counts as
        // inline.
        inlineMemos += length > 0 && length <= 40;
        storedMemos += length > 40;
        fullMemos += length == tools::AddressBookGenerator::maxMemoLength;
        lineBreaks += memo && memo->contains(u"\r\n"_s);
    }
    // Equality is possible because seed and batch size are fixed: 5 % of 2000 is 100, and the 20
    // full memos below are 1 %.
    QCOMPARE(noBirthday, 100); // 5 %
    QVERIFY(leapDays >= 100);
    QCOMPARE(months.size(), 12);
    // 40 is the width of Nachname, so some name has to fill its column completely.
    QCOMPARE(longestName, 40);
    QVERIFY(sharpS > 0);
    QVERIFY(blankMemos > 0 && inlineMemos > 0 && storedMemos > 0 && lineBreaks > 0);
    QCOMPARE(fullMemos, 20);
}

QTEST_GUILESS_MAIN(TestAddressGenerator)
#include "tst_address_generator.moc"
