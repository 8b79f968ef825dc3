// Reads the real tables written by the Windows engine (levels 4, 5 and 7) and compares them with
// the values their README lists. Skips when the sample folder is not beside the project.

#include "EngineTestSupport.h"

#include "engine/CodePage.h"
#include "engine/Error.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace engine;
using enginetest::render;

// Opens sample tables read-only in place and checks single cells, record and field counts, memo
// lengths and special field types against fixed values, driven by data tables where many samples
// share one check. Tables the engine cannot handle must be refused with a telling message. Writing
// is tried only on copies made by copySample(), so the samples stay as they are. initTestCase()
// sets the root folder that sample() builds on, so it has to run before anything else.
class TestEngineSamples : public QObject {
    Q_OBJECT

private:
    QString sample(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }
    // Empty until initTestCase() has run.
    QString m_root;

    // Copies one sample table (all files of its base name) into `dir`; returns the .db path.
    QString copySample(const QString &relative, const QTemporaryDir &dir) const
    {
        // CUSTOMER.DB gives the base CUSTOMER, and the pattern `CUSTOMER.*` then brings along the
        // memo and index files the table needs.
        const QFileInfo info(sample(relative));
        const QString base = info.completeBaseName();
        for (const QFileInfo &f : info.dir().entryInfoList({base + QStringLiteral(".*")}, QDir::Files)) {
            const QString target = dir.filePath(f.fileName());
            // QFile::copy() does not overwrite, so a target that already exists fails too. The
            // function returns a value, which rules out QVERIFY here; qFatal ends the run instead.
            if (!QFile::copy(f.filePath(), target))
                qFatal("copy failed");
            // A copy inherits the source's permissions, and a write-protected sample would make
            // the write test fail.
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        return dir.filePath(info.fileName());
    }

private slots:
    void initTestCase()
    {
        // The macro must be a string literal, as it is joined with the folder name at compile
        // time. Skipping in initTestCase() skips the whole test class.
        m_root = QStringLiteral(TERMELLO_SAMPLES_DIR "/paradoxdriver");
        if (!QDir(m_root).exists())
            QSKIP("sample tables not present");
    }

    // `row` is a position in recordIds(), starting at 0, not a record number: row 2 of CUSTOMER
    // has CustNo 3.
    void cells_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        struct Cell {
            const char *table;
            int row;
            const char *field;
            const char *expected;
        };
        // `<blank>` is how render() shows an empty value, which has to stay distinct from 0, false
        // or an empty time.
        const Cell cells[] = {
            {"fields/date7.db", 0, "DATE", "01.01.2018"},
            {"fields/date7.db", 1, "DATE", "01.02.2018"},
            {"fields/date7.db", 2, "DATE", "02.01.2018"},
            {"fields/date7.db", 3, "DATE", "<blank>"},
            {"fields/date7.db", 4, "DATE", "01.01.2018"},
            {"fields/date7.db", 0, "TIME", "10:00:00.000"},
            {"fields/date7.db", 2, "TIME", "09:25:25.000"},
            {"fields/date7.db", 3, "TIME", "10:00:00.000"},
            {"fields/date7.db", 4, "TIME", "<blank>"},
            {"fields/date4.db", 1, "DATE", "01.02.2018"},
            {"fields/date5.db", 1, "TIME", "10:30:00.000"},
            {"fields/time.db", 0, "Time", "01:00:01.000"},
            {"fields/time.db", 1, "Time", "<blank>"},
            {"fields/time.db", 2, "Time", "03:00:03.000"},
            {"fields/timestamp.db", 0, "Timestamp", "<blank>"},
            {"fields/timestamp.db", 1, "Timestamp", "01.02.2020 01:00:01.000"},
            {"fields/long.db", 0, "Id", "1"},
            {"fields/long.db", 1, "LONG", "2"},
            {"fields/long.db", 2, "LONG", "<blank>"},
            {"fields/bcd.db", 2, "B", "<blank>"},
            {"fields/logical.db", 0, "BOOL", "true"},
            {"fields/logical.db", 1, "BOOL", "false"},
            {"fields/logical.db", 3, "BOOL", "true"},
            {"fields/memo.db", 1, "MEMO", "01234567890\n"},
            {"fields/memo.db", 1, "Id", "2"},
            {"fields/fmemo.db", 1, "Id", "2"},
            {"db/AREACODES.DB", 0, "AC", "201"},
            {"db/AREACODES.DB", 0, "State", "NJ"},
            {"db/AREACODES.DB", 0, "Cities", "Hackensack, Jersey City (201/551 overlay)"},
            {"db/CUSTOMER.DB", 0, "EMail", "luke@fun.com"},
            {"db/CUSTOMER.DB", 1, "EMail", "fmallory@freeport.org"},
            {"db/CUSTOMER.DB", 2, "EMail", "lpetzold@earthenwear.com"},
            {"db/CUSTOMER.DB", 2, "CustNo", "3"},
            {"db/CUSTOMER.DB", 0, "Comments", "Small comment (less 100 symbols)"},
            {"db/HERCULES.DB", 0, "TEMPLATE", "CUSTTF_HEADER"},
            {"db/DECIMAL.DB", 0, "DECIMAL", "-200"},
            {"db/DECIMAL.DB", 6, "DECIMAL", "200.36"},
            {"db/DECIMAL.DB", 8, "DECIMAL", "-1.387"},
        };
        for (const Cell &c : cells) {
            // The row name is built from the cell, as in `fields/date7.db row 0 DATE`, so a
            // failure names its place.
            QTest::addRow("%s row %d %s", c.table, c.row, c.field)
                << QString::fromLatin1(c.table) << c.row << QString::fromLatin1(c.field)
                << QString::fromUtf8(c.expected);
        }
    }

    void cells()
    {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        auto t = Table::open(sample(table));
        // The check below stops a misspelt field name before it is used as an index.
        const int index = t->fieldIndex(field);
        QVERIFY(index >= 0);
        const auto ids = t->recordIds();
        // Without this, a table with too few records would be read past the end of the id list.
        QVERIFY(row < int(ids.size()));
        // Fetching one value and reading the whole record are two ways to the same cell, and both
        // must give the same text.
        QCOMPARE(render(t->value(ids[size_t(row)], index)), expected);
        QCOMPARE(render(t->read(ids[size_t(row)])[size_t(index)]), expected);
    }

    // `keys` is the number of key fields, 0 for a table without a key.
    void counts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("keys");
        QTest::newRow("date4") << "fields/date4.db" << 3 << 1 << 0;
        QTest::newRow("date5") << "fields/date5.db" << 3 << 2 << 0;
        QTest::newRow("date7") << "fields/date7.db" << 5 << 2 << 0;
        QTest::newRow("time") << "fields/time.db" << 3 << 1 << 0;
        QTest::newRow("timestamp") << "fields/timestamp.db" << 2 << 1 << 0;
        QTest::newRow("long") << "fields/long.db" << 3 << 2 << 1;
        QTest::newRow("bcd") << "fields/bcd.db" << 3 << 3 << 0;
        QTest::newRow("memo") << "fields/memo.db" << 2 << 2 << 1;
        QTest::newRow("fmemo") << "fields/fmemo.db" << 2 << 2 << 1;
        QTest::newRow("bytes") << "fields/bytes.db" << 1 << 1 << 0;
        QTest::newRow("logical") << "fields/logical.db" << 4 << 1 << 0;
        QTest::newRow("graphic240") << "fields/graphic240.db" << 1 << 2 << 1;
        QTest::newRow("AREACODES") << "db/AREACODES.DB" << 370 << 3 << 1;
        QTest::newRow("CUSTOMER") << "db/CUSTOMER.DB" << 20 << 10 << 1;
        QTest::newRow("CONTACTS") << "db/CONTACTS.DB" << 55 << 4 << 0;
        QTest::newRow("DECIMAL") << "db/DECIMAL.DB" << 9 << 1 << 0;
        QTest::newRow("HERCULES") << "db/HERCULES.DB" << 20 << 2 << 1;
    }

    void counts()
    {
        QFETCH(QString, table);
        QFETCH(int, records);
        QFETCH(int, fields);
        QFETCH(int, keys);
        auto t = Table::open(sample(table));
        // The stored count and the number of ids actually found must agree with each other as well
        // as with the list.
        QCOMPARE(t->recordCount(), qint64(records));
        QCOMPARE(int(t->recordIds().size()), records);
        QCOMPARE(int(t->fields().size()), fields);
        QCOMPARE(t->keyFieldCount(), keys);
        // Reads every record in full, so a value that cannot be decoded shows up even where
        // cells() does not look.
        for (const RecordId id : t->recordIds())
            QCOMPARE(int(t->read(id).size()), fields);
        // every readable sample passes the integrity check
        QCOMPARE(checkTable(sample(table)), QStringList());
    }

    // Lengths count characters of the decoded text, for the leading records only: CUSTOMER has 20
    // records but five are listed. The 12 for memo.db is the text `01234567890` plus its line
    // break.
    void memoLengths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("memo") << "fields/memo.db"
                              << "MEMO" << QList<int>{555, 12};
        QTest::newRow("fmemo") << "fields/fmemo.db"
                               << "FMEMO" << QList<int>{169, 726};
        // The lengths range from 32 to 56864 characters, so both very short and very long memos
        // are covered.
        QTest::newRow("CUSTOMER") << "db/CUSTOMER.DB"
                                  << "Comments" << QList<int>{32, 518, 318, 56864, 426};
    }

    void memoLengths()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QList<int>, lengths);
        auto t = Table::open(sample(table));
        const auto ids = t->recordIds();
        // Runs over the listed lengths, not over all records.
        for (int i = 0; i < lengths.size(); ++i) {
            const Value v = t->value(ids[size_t(i)], t->fieldIndex(field));
            // Checked first because std::get would throw on a blank or on another type.
            QVERIFY(std::holds_alternative<QString>(v));
            QCOMPARE(std::get<QString>(v).size(), lengths[i]);
        }
    }

    // The formatted memos of fmemo.db (code page 850) hold control bytes, 0x1A among them. Each
    // byte below 0x80 is read as that very character, so every memo's bytes stand in the .mb
    // file as they are.
    void dosCodePageMemoKeepsItsBytes()
    {
        auto t = Table::open(sample(QStringLiteral("fields/fmemo.db")));
        QFile mb(sample(QStringLiteral("fields/fmemo.mb")));
        QVERIFY(mb.open(QIODevice::ReadOnly));
        const QByteArray file = mb.readAll();
        // Needed only for characters from 0x80 upwards; those below are turned back into bytes
        // directly.
        const CodePage cp850 = CodePage::forTable("ascii", 850);
        qsizetype controlBytes = 0;
        for (const RecordId id : t->recordIds()) {
            const QString text = std::get<QString>(t->value(id, t->fieldIndex(QStringLiteral("FMEMO"))));
            // Undoes the decoding: the text is turned back into the bytes it must have come from.
            QByteArray bytes;
            for (const QChar c : text) {
                QByteArray high;
                if (c.unicode() < 0x80)
                    bytes.append(char(c.unicode()));
                else if (cp850.encode(QStringView(&c, 1), high))
                    bytes.append(high);
                else
                    QFAIL("a character outside code page 850");
            }
            // Searching the raw file avoids any knowledge of how it is laid out. The bytes are
            // shown in hex on failure, since control characters would be unreadable.
            QVERIFY2(file.contains(bytes), bytes.toHex(' ').constData());
            controlBytes += bytes.count('\x1a') + bytes.count('\x1c') + bytes.count('\x7f');
        }
        // Makes sure the sample really holds such control bytes; without them the test would pass
        // without having tried the case.
        QVERIFY(controlBytes >= 2);
    }

    // Covers the types where the text form is not enough: doubles within a tolerance, raw bytes,
    // an image, and the field definitions themselves.
    void fieldTypes()
    {
        auto bcd = Table::open(sample(QStringLiteral("fields/bcd.db")));
        const auto ids = bcd->recordIds();
        // NAN stands for a blank cell. It has to be picked out with isnan() before comparing,
        // because NaN is not equal to anything, itself included.
        const double expected[3][3] = {{1.23, 1, 0.123}, {-1.23, -1, -0.123}, {0, NAN, 0.9999}};
        for (int r = 0; r < 3; ++r) {
            const Record rec = bcd->read(ids[size_t(r)]);
            for (int c = 0; c < 3; ++c) {
                if (std::isnan(expected[r][c])) {
                    QVERIFY(isBlank(rec[size_t(c)]));
                    continue;
                }
                // The tolerance absorbs the rounding of decimal digits to a binary double; for
                // 0.123 anything between 0.122 and 0.124 passes.
                QVERIFY(std::abs(std::get<double>(rec[size_t(c)]) - expected[r][c]) < 0.001);
            }
        }
        auto bytes = Table::open(sample(QStringLiteral("fields/bytes.db")));
        const QByteArray raw = std::get<QByteArray>(bytes->value(bytes->recordIds().front(), 0));
        QCOMPARE(raw.size(), 255);
        // Reads the first six bytes as three UTF-16 units in the machine's own byte order. The
        // cast works on the raw data, so the length 3 has to be given.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), 3),
                 QStringLiteral("123"));
        QCOMPARE(bytes->fields().front().type, FieldType::Bytes);

        auto graphic = Table::open(sample(QStringLiteral("fields/graphic240.db")));
        const QByteArray image = std::get<QByteArray>(graphic->value(graphic->recordIds().front(), 1));
        // Far longer than the field's 240 bytes, so the image cannot come from the record alone.
        QCOMPARE(image.size(), 20078);
        // A bitmap file begins with these two letters, so the value starts exactly at the image
        // with nothing left in front of it.
        QVERIFY(image.startsWith("BM"));
        QCOMPARE(graphic->fields()[1].size, 240);

        auto customer = Table::open(sample(QStringLiteral("db/CUSTOMER.DB")));
        QCOMPARE(customer->fields()[8].type, FieldType::Memo);
        QCOMPARE(customer->fields()[8].size, 100);
        QCOMPARE(customer->recordIds().front(), RecordId(1)); // the Autoinc key is the id
        const QString longMemo = std::get<QString>(customer->value(4, 8));
        // Line breaks come through as stored, not shortened to a single line feed.
        QVERIFY(longMemo.contains(QStringLiteral("\r\n")));
    }

    void decimals()
    {
        auto t = Table::open(sample(QStringLiteral("db/DECIMAL.DB")));
        QList<double> values;
        for (const RecordId id : t->recordIds())
            values << std::get<double>(t->value(id, 0));
        // Sorted so that the comparison does not depend on the order in which the table stores its
        // records.
        std::sort(values.begin(), values.end());
        const QList<double> expected{-200, -20, -1.387, -1, 1, 1.37, 20, 200, 200.36};
        QCOMPARE(values, expected);
    }

    void codePages()
    {
        // CONTACTS uses the DOS code page 437 ('ascii' driver); AREACODES Windows 1252.
        auto contacts = Table::open(sample(QStringLiteral("db/CONTACTS.DB")));
        // A byte that finds no character in the code page would show up as the replacement
        // character.
        for (const RecordId id : contacts->recordIds()) {
            for (const Value &v : contacts->read(id)) {
                // Values of other types hold no text and are passed over.
                if (const auto *s = std::get_if<QString>(&v))
                    QVERIFY(!s->contains(QChar::ReplacementCharacter));
            }
        }
        auto areas = Table::open(sample(QStringLiteral("db/AREACODES.DB")));
        // Collected in the order of recordIds(), which for this keyed table has to be the order of
        // the keys: 212, then 315, then 917.
        QStringList ny;
        for (const RecordId id : areas->recordIds()) {
            const Record r = areas->read(id);
            if (render(r[1]) == QStringLiteral("NY"))
                ny << render(r[0]);
        }
        QVERIFY(ny.indexOf(QStringLiteral("212")) < ny.indexOf(QStringLiteral("315")));
        QVERIFY(ny.indexOf(QStringLiteral("315")) < ny.indexOf(QStringLiteral("917")));
    }

    // `fault` is a piece of the message that tells the user why the table cannot be opened.
    void refused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fault");
        QTest::newRow("encrypted level 5") << "encrypt/encrypted.db"
                                           << "encrypted";
        QTest::newRow("encrypted level 3.5") << "encrypt/encrypted35.db"
                                             << "3.x";
        QTest::newRow("level 3.5") << "fields/date35.db"
                                   << "3.x";
    }

    void refused()
    {
        QFETCH(QString, table);
        QFETCH(QString, fault);
        try {
            auto t = Table::open(sample(table));
            QFAIL("opened a table that must be refused");
        } catch (const Error &e) {
            QCOMPARE(e.category(), Error::Category::Unsupported);
            QVERIFY2(e.message().contains(fault), qPrintable(e.message()));
            // The message must also name the file, without its folder: `date35.db` for
            // `fields/date35.db`.
            QVERIFY(e.message().contains(QFileInfo(table).fileName()));
        }
    }

    void writesToCopies()
    {
        // BDE tables stay writable for us: the auto-increment counter goes on from its stored
        // value (44 in CUSTOMER, whose highest key is 20), and the table stays consistent.
        QTemporaryDir dir;
        const QString path = copySample(QStringLiteral("db/CUSTOMER.DB"), dir);
        {
            auto t = Table::open(path);
            // The key field 0 is left unset, because the Autoinc number is assigned by the insert.
            Record r(t->fields().size());
            r[1] = QStringLiteral("Neu");
            r[8] = enginetest::memoText(3000);
            const RecordId id = t->insert(r);
            // One above the stored counter of 44; going by the highest key would give 21.
            QCOMPARE(id, RecordId(45));
            t->update(3, t->read(3)); // unchanged memo stays where it is
            // Record 4 held the longest memo, 56864 characters, and now gets one of 150, so this
            // covers a memo that shrinks a great deal.
            r[8] = enginetest::memoText(150, 3);
            t->update(4, r);
            t->remove(2);
        }
        // The table object was closed at the end of the block above, so this check and the
        // reopening below see only what reached the files.
        QCOMPARE(checkTable(path), QStringList());
        auto t = Table::open(path);
        // Twenty records, one inserted and one removed.
        QCOMPARE(t->recordCount(), qint64(20));
        QCOMPARE(std::get<QString>(t->value(45, 8)), enginetest::memoText(3000));
        QCOMPARE(std::get<QString>(t->value(4, 8)), enginetest::memoText(150, 3));
        // Record 3 was written back unchanged, so its other fields must have survived as well.
        QCOMPARE(render(t->value(3, 3)), QStringLiteral("lpetzold@earthenwear.com"));
        QVERIFY_THROWS_EXCEPTION(Error, (void)t->read(2));

        // Tables keyed on text need the driver's collation to place new records: refused.
        const QString areas = copySample(QStringLiteral("db/AREACODES.DB"), dir);
        auto a = Table::open(areas);
        // Only the key is filled; the refusal must come from the kind of key, whatever the other
        // fields hold.
        Record ar(3);
        ar[0] = QStringLiteral("999");
        try {
            a->insert(ar);
            QFAIL("insert into a text-keyed table succeeded");
        } catch (const Error &e) {
            QCOMPARE(e.category(), Error::Category::Unsupported);
        }
        // The refused insert must leave the count as it was.
        QCOMPARE(a->recordCount(), qint64(370));
    }
};

QTEST_GUILESS_MAIN(TestEngineSamples)
#include "tst_engine_samples.moc"
