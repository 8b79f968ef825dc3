/*
 * Tests a settings store kept in a text file with one line per value: a type letter, the name and
 * the value, separated by tabs. An object loads the file when it is constructed, its setters
 * change only memory, and save() writes the whole file anew, so many tests save with one object
 * and check with a fresh one. The tests cover the exact format, lookup by name and type, tolerance
 * for damaged or foreign files, and the rule that a save which is cut short leaves the previous
 * file whole. They share one temporary folder, from which the main settings file is removed before
 * each test.
 */
#include "platform/SettingsKey.h"

#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

using platform::SettingsKey;
using Type = SettingsKey::Type;

namespace {

// The checks in here return only from this helper: when one fails, the test is marked as failed
// but the caller still runs on. The file is closed on return, so its content is there for the next
// reader.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TstSettingsKey : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files under other names stay around from one test to
    // the next.
    QTemporaryDir m_dir;
    [[nodiscard]] QString path(const QString &name = QStringLiteral("Termello_Rix.conf")) const
    {
        return m_dir.filePath(name);
    }

private slots:
    // Qt Test calls this before every test function and every data row, so each one starts without
    // the main settings file.
    void init() { QFile::remove(path()); }

    void roundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << int(Type::Text) << QVariant(QStringLiteral("Standard"));
        QTest::newRow("text empty") << int(Type::Text) << QVariant(QString());
        // Holds a real tab and line break next to a backslash followed by the letter n. Only if
        // the backslash itself is escaped do the two come back different.
        QTest::newRow("text escapes") << int(Type::Text) << QVariant(QStringLiteral("C:\\a\tb\r\nc\\n\\\\"));
        QTest::newRow("text umlauts") << int(Type::Text) << QVariant(QStringLiteral("Müller ßÄ €"));
        // A hash sign opens a comment line in the file, but a stored value stands behind its type
        // and name and must not be taken for one.
        QTest::newRow("text hash start") << int(Type::Text) << QVariant(QStringLiteral("# not a comment"));
        QTest::newRow("int zero") << int(Type::Integer) << QVariant(0);
        QTest::newRow("int min") << int(Type::Integer) << QVariant(std::numeric_limits<qint32>::min());
        QTest::newRow("int max") << int(Type::Integer) << QVariant(std::numeric_limits<qint32>::max());
        QTest::newRow("int colour") << int(Type::Integer) << QVariant(0x0075A2FF);
        QTest::newRow("flag true") << int(Type::Flag) << QVariant(true);
        QTest::newRow("flag false") << int(Type::Flag) << QVariant(false);
        QByteArray all;
        // Covers the zero byte, the tab and the line feed, which would tear a line apart if they
        // were written raw.
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QTest::newRow("binary all bytes") << int(Type::Binary) << QVariant(all);
        QTest::newRow("binary empty") << int(Type::Binary) << QVariant(QByteArray());
        QTest::newRow("binary 44") << int(Type::Binary) << QVariant(QByteArray(44, '\x2c'));
    }

    void roundTrip()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        const QString name = QStringLiteral("Wert");
        {
            // This object is gone before the file is read again, so whatever the fresh one finds
            // can only have come from disk.
            SettingsKey key(path());
            switch (Type(type)) {
            case Type::Text:
                key.setText(name, value.toString());
                break;
            case Type::Integer:
                key.setInteger(name, value.toInt());
                break;
            case Type::Flag:
                key.setFlag(name, value.toBool());
                break;
            case Type::Binary:
                key.setBinary(name, value.toByteArray());
                break;
            }
            QVERIFY(key.save());
        }
        const SettingsKey fresh(path());
        QVERIFY(fresh.isReadable());
        QCOMPARE(fresh.skippedLines(), 0);
        // The exact type must survive too. Reading the value alone would not show a flag stored as
        // an integer, since numbers can be read as either.
        QCOMPARE(fresh.typeOf(name), std::optional<Type>(Type(type)));
        switch (Type(type)) {
        case Type::Text:
            QCOMPARE(fresh.text(name), std::optional<QString>(value.toString()));
            break;
        case Type::Integer:
            QCOMPARE(fresh.integer(name), std::optional<qint32>(value.toInt()));
            break;
        case Type::Flag:
            QCOMPARE(fresh.flag(name), std::optional<bool>(value.toBool()));
            break;
        case Type::Binary:
            QCOMPARE(fresh.binary(name), std::optional<QByteArray>(value.toByteArray()));
            break;
        }
    }

    void fileFormat()
    {
        SettingsKey key(path());
        // Names are escaped like values: the tab inside this one must not look like the separator
        // between two fields.
        key.setText(QStringLiteral("A\tb"), QStringLiteral("x\\y\nz"));
        key.setInteger(QStringLiteral("Closetime"), -10);
        key.setFlag(QStringLiteral("ShowHint"), true);
        // The length is given because the zero byte would otherwise end the string after one byte.
        key.setBinary(QStringLiteral("MainForm"), QByteArray("\x2c\x00\xff", 3));
        QCOMPARE(key.serialize(), QByteArray("# Termello Rix settings 1\n"
                                             "T\tA\\tb\tx\\\\y\\nz\n"
                                             "I\tClosetime\t-10\n"
                                             "F\tShowHint\t1\n"
                                             "B\tMainForm\t2c00ff\n"));
    }

    void namesIgnoreCase()
    {
        SettingsKey key(path());
        key.setInteger(QStringLiteral("Closetime"), 10);
        // The umlaut shows that ignoring case has to work beyond ASCII, where ä and Ä are
        // different bytes in the file.
        key.setInteger(QStringLiteral("GridColorNächster"), 7);
        QCOMPARE(key.integer(QStringLiteral("CloseTime")), std::optional<qint32>(10));
        QCOMPARE(key.integer(QStringLiteral("CLOSETIME")), std::optional<qint32>(10));
        QCOMPARE(key.integer(QStringLiteral("GRIDCOLORNÄCHSTER")), std::optional<qint32>(7));

        // A new spelling finds the old entry: the value becomes 20, but the name keeps the
        // spelling it was first stored with.
        key.setInteger(QStringLiteral("CLOSETIME"), 20);
        QCOMPARE(key.names(),
                 (QStringList{QStringLiteral("Closetime"), QStringLiteral("GridColorNächster")}));
        QVERIFY(key.save());

        const SettingsKey fresh(path());
        QCOMPARE(fresh.integer(QStringLiteral("closetime")), std::optional<qint32>(20));
        QCOMPARE(fresh.names().first(), QStringLiteral("Closetime"));
        // Only the whole name matches, not the beginning of one.
        QVERIFY(!fresh.contains(QStringLiteral("Closetim")));
    }

    void storageOrderKept()
    {
        SettingsKey key(path());
        // Deliberately not in alphabetical order, so a store that sorts its names would fail.
        const QStringList order{QStringLiteral("MainForm"), QStringLiteral("TMRIXPath"),
                                QStringLiteral("NetDir"), QStringLiteral("DBPath"),
                                QStringLiteral("ShowHint")};
        for (const QString &name : order)
            key.setText(name, name);
        key.setFlag(QStringLiteral("netdir"), true); // replacing keeps the place
        QVERIFY(key.save());
        QCOMPARE(SettingsKey(path()).names(), order);
    }

    void typeMismatch_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("present");
        // Integer and flag share the 32-bit number type; every other mix is missing.
        const int types[] = {int(Type::Text), int(Type::Integer), int(Type::Flag), int(Type::Binary)};
        const char *names[] = {"text", "integer", "flag", "binary"};
        // Sixteen pairs of stored and requested type. Six must give a value: the four equal ones,
        // plus integer read as flag and flag read as integer.
        for (int s = 0; s < 4; ++s) {
            for (int a = 0; a < 4; ++a) {
                const bool numbers = (s == 1 || s == 2) && (a == 1 || a == 2);
                QTest::addRow("%s as %s", names[s], names[a]) << types[s] << types[a] << (s == a || numbers);
            }
        }
    }

    void typeMismatch()
    {
        QFETCH(int, stored);
        QFETCH(int, asked);
        QFETCH(bool, present);
        const QString n = QStringLiteral("StartArt");
        SettingsKey key(path());
        switch (Type(stored)) {
        case Type::Text:
            // This text would parse as a number, yet asking for it as an integer must find
            // nothing: the stored type decides, not the content.
            key.setText(n, QStringLiteral("2"));
            break;
        case Type::Integer:
            key.setInteger(n, 2);
            break;
        case Type::Flag:
            key.setFlag(n, true);
            break;
        case Type::Binary:
            key.setBinary(n, QByteArray("\x02", 1));
            break;
        }
        // Going through the file makes sure that the type letter read back decides the result, not
        // something left in memory.
        QVERIFY(key.save());
        const SettingsKey fresh(path());
        bool got = false;
        switch (Type(asked)) {
        case Type::Text:
            got = fresh.text(n).has_value();
            break;
        case Type::Integer:
            got = fresh.integer(n).has_value();
            break;
        case Type::Flag:
            got = fresh.flag(n).has_value();
            break;
        case Type::Binary:
            got = fresh.binary(n).has_value();
            break;
        }
        QCOMPARE(got, present);
    }

    void numbersShareOneType()
    {
        SettingsKey key(path());
        key.setInteger(QStringLiteral("A"), 5);
        key.setFlag(QStringLiteral("B"), true);
        key.setInteger(QStringLiteral("C"), 0);
        // Any number but zero reads as true, here 5. The other way round, a true flag reads as 1.
        QCOMPARE(key.flag(QStringLiteral("A")), std::optional<bool>(true));
        QCOMPARE(key.integer(QStringLiteral("B")), std::optional<qint32>(1));
        QCOMPARE(key.flag(QStringLiteral("C")), std::optional<bool>(false));
    }

    void replacingChangesType()
    {
        SettingsKey key(path());
        key.setText(QStringLiteral("NetDir"), QStringLiteral("1"));
        // Entries are not kept apart by type: the integer takes the place of the text, which can
        // then no longer be read as text.
        key.setInteger(QStringLiteral("NETDIR"), 1);
        QCOMPARE(key.typeOf(QStringLiteral("NetDir")), std::optional<Type>(Type::Integer));
        QVERIFY(!key.text(QStringLiteral("NetDir")));
    }

    void missingFileIsEmptyAndCreatedOnSave()
    {
        const QString nested = m_dir.filePath(QStringLiteral("cfg/Velcora/Termello_Rix.conf"));
        SettingsKey key(nested);
        // A missing file is no error, just a store without values.
        QVERIFY(key.isReadable());
        QVERIFY(key.names().isEmpty());
        key.setText(QStringLiteral("DBPath"), QStringLiteral("/x"));
        // The folders above the file don't exist yet either, so save() has to create them.
        QVERIFY(key.save());
        QVERIFY(QFile::exists(nested));
    }

    void failedSaveIsReported_data()
    {
        QTest::addColumn<QString>("target");
        // A folder can't be replaced by a file, and in the next row no folder can be created below
        // something that is a file.
        QTest::newRow("target is a folder") << QStringLiteral("folder");
        QTest::newRow("parent is a file") << QStringLiteral("plainfile/Termello_Rix.conf");
    }

    void failedSaveIsReported()
    {
        QFETCH(QString, target);
        // Runs again for the second row; mkpath() also succeeds when the folder is already there.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        writeFile(m_dir.filePath(QStringLiteral("plainfile")), "x");
        SettingsKey key(m_dir.filePath(target));
        key.setInteger(QStringLiteral("A"), 1);
        QVERIFY(!key.save());
    }

    void interruptedWriteKeepsPreviousFile()
    {
        {
            SettingsKey key(path());
            key.setText(QStringLiteral("DBPath"), QStringLiteral("/daten/alt"));
            QVERIFY(key.save());
        }
        {
            // A writer that dies before its commit leaves the old file untouched.
            QSaveFile partial(path());
            QVERIFY(partial.open(QIODevice::WriteOnly));
            // QSaveFile writes to a temporary file and puts it in place only on commit(). Without
            // that call its destructor throws the half line away.
            partial.write("T\tDBPath\t/daten/halb");
        }
        // A temporary file left behind by a crash does not disturb reading or writing.
        writeFile(path(QStringLiteral("Termello_Rix.conf.Ab12Cd")), "T\tDBPath\t/daten/halb\n\xff\xfe");

        SettingsKey key(path());
        // Still the old value, so neither the abandoned write nor the leftover file beside it was
        // read.
        QCOMPARE(key.text(QStringLiteral("DBPath")), std::optional<QString>(QStringLiteral("/daten/alt")));
        key.setText(QStringLiteral("DBPath"), QStringLiteral("/daten/neu"));
        QVERIFY(key.save());
        QCOMPARE(SettingsKey(path()).text(QStringLiteral("DBPath")),
                 std::optional<QString>(QStringLiteral("/daten/neu")));
    }

    void killedWriterLeavesAReadableFile_data()
    {
        QTest::addColumn<int>("delayMs");
        // The delays are spread out so that the kill hits the writer at different moments, before,
        // during or between its writes.
        for (const int delay : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55})
            QTest::addRow("killed after %d ms", delay) << delay;
    }
    void killedWriterLeavesAReadableFile()
    {
        // A real process that keeps saving is killed at some moment of some write; the file
        // it leaves is one whole generation, never a mix or a torn line.
        QFETCH(int, delayMs);
        QProcess writer;
        // The writer is a separate program whose path comes in as a macro; it gets the settings
        // file as its only argument.
        writer.start(QStringLiteral(SETTINGSKEY_WRITER), {path()});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(10000));
        // Waiting for this line guarantees at least one finished save, so the file must exist
        // however soon the kill comes.
        QCOMPARE(writer.readLine(), QByteArray("saved\n"));
        QThread::msleep(ulong(delayMs));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        // Shows that the kill really ended the writer; had it finished by itself, the test would
        // prove nothing about interrupted saves.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        const SettingsKey key(path());
        QVERIFY(key.isReadable());
        QCOMPARE(key.skippedLines(), 0);
        // 300 numbered values and the generation counter.
        QCOMPARE(key.names().size(), 301);
        // A missing counter becomes 0 and fails the next check.
        const qint32 generation = key.integer(QStringLiteral("Generation")).value_or(0);
        QVERIFY(generation >= 1);
        // The text depends on the generation: for 27, 27 % 26 is 1, so it is 200 times the letter
        // b followed by 27. A value left from another save would differ.
        const QString expected =
            QString(200, QLatin1Char(char('a' + generation % 26))) + QString::number(generation);
        // The names run from Wert000 to Wert299, padded with zeros to three digits.
        for (int i = 0; i < 300; ++i)
            QCOMPARE(key.text(QStringLiteral("Wert%1").arg(i, 3, 10, QLatin1Char('0'))).value_or(QString()),
                     expected);
    }

    void saveReplacesInsteadOfOverwriting()
    {
        // The old content must stay intact until the new one is complete: a second
        // hard link to the old file still sees the old content after a save.
        SettingsKey key(path());
        key.setText(QStringLiteral("DBPath"), QStringLiteral("/daten/alt"));
        QVERIFY(key.save());
        const QString oldLink = path(QStringLiteral("old-inode"));
        // link() fails if the name is taken, and init() removes only the main file.
        QFile::remove(oldLink);
        QCOMPARE(::link(QFile::encodeName(path()).constData(), QFile::encodeName(oldLink).constData()), 0);
        key.setText(QStringLiteral("DBPath"), QStringLiteral("/daten/neu"));
        QVERIFY(key.save());
        // The second link still points to the old file's data. Had save() written into the
        // existing file, the new value would show up here too.
        QCOMPARE(SettingsKey(oldLink).text(QStringLiteral("DBPath")),
                 std::optional<QString>(QStringLiteral("/daten/alt")));
        QCOMPARE(SettingsKey(path()).text(QStringLiteral("DBPath")),
                 std::optional<QString>(QStringLiteral("/daten/neu")));
    }

    void unreadableLinesSkipped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("unknown type") << QByteArray("X\tBad\t1");
        QTest::newRow("type word") << QByteArray("TT\tBad\t1");
        QTest::newRow("two fields") << QByteArray("I\tBad");
        QTest::newRow("four fields") << QByteArray("I\tBad\t1\t2");
        QTest::newRow("int text") << QByteArray("I\tBad\tzehn");
        // One more than the largest 32-bit value, 2147483647. It must be refused and not wrap
        // round to a negative number.
        QTest::newRow("int too big") << QByteArray("I\tBad\t2147483648");
        // One below the smallest 32-bit value, on a flag line, as flags are read as numbers with
        // the same limits.
        QTest::newRow("int too small") << QByteArray("F\tBad\t-2147483649");
        QTest::newRow("int empty") << QByteArray("I\tBad\t");
        QTest::newRow("hex odd") << QByteArray("B\tBad\tabc");
        QTest::newRow("hex non-digit") << QByteArray("B\tBad\tzz");
        // The letter q belongs to no known escape, so the whole line is dropped instead of
        // guessing at its text.
        QTest::newRow("bad escape") << QByteArray("T\tBad\ta\\qb");
        QTest::newRow("trailing backslash") << QByteArray("T\tBad\tab\\");
        QTest::newRow("bad escape in name") << QByteArray("T\tB\\ad\tx");
        // The first byte announces a two-byte character, but the second can't continue one.
        QTest::newRow("invalid utf8") << QByteArray("T\tBad\t\xc3\x28");
        QTest::newRow("binary junk") << QByteArray("\x00\x01\x02\xff\x80", 5);
    }

    void unreadableLinesSkipped()
    {
        QFETCH(QByteArray, line);
        // The bad line sits between two good ones, with both kinds of line end. The header, the
        // good lines and the empty last line must not count as skipped, so the total is exactly
        // one.
        writeFile(path(), "# header\nI\tVorausschauTage\t7\n" + line + "\r\nT\tSoundFile\t/a.wav\r\n\n");
        const SettingsKey key(path());
        QVERIFY(key.isReadable());
        QCOMPARE(key.skippedLines(), 1);
        QVERIFY(!key.contains(QStringLiteral("Bad")));
        QCOMPARE(key.integer(QStringLiteral("VorausschauTage")), std::optional<qint32>(7));
        QCOMPARE(key.text(QStringLiteral("SoundFile")), std::optional<QString>(QStringLiteral("/a.wav")));
    }

    void laterDuplicateWins()
    {
        // The second line gives the value, but the name keeps the spelling of the first, as it
        // does with the setters.
        writeFile(path(), "I\tCloseTime\t10\nI\tclosetime\t25\n");
        const SettingsKey key(path());
        QCOMPARE(key.integer(QStringLiteral("Closetime")), std::optional<qint32>(25));
        QCOMPARE(key.names(), QStringList{QStringLiteral("CloseTime")});
    }

    void foreignFileDoesNotCrash()
    {
        QByteArray noise;
        // A fixed start value makes the noise the same in every run, so a failure can be repeated.
        quint32 seed = 12345;
        for (int i = 0; i < 64 * 1024; ++i) {
            seed = seed * 1103515245u + 12345u;
            const char c = char(seed >> 24);
            // Line feeds become tabs, and so does about one byte in eight (three bits all zero).
            // That gives many lines with several fields, which get further into the parser than
            // plain noise.
            noise.append(c == '\n' || (seed & 0x700) == 0 ? '\t' : c);
            // Six zero bits come up about once in 64 bytes, which sets the average length of a
            // line.
            if ((seed & 0x3f000) == 0)
                noise.append('\n');
        }
        // The leading line feed ends the noise, so the valid entry stands on a line of its own.
        // That one good line is enough for the file to count as readable.
        writeFile(path(), noise + "\nI\tStartArt\t2\n");
        SettingsKey key(path());
        QVERIFY(key.isReadable());
        QVERIFY(key.skippedLines() > 0);
        QCOMPARE(key.integer(QStringLiteral("StartArt")), std::optional<qint32>(2));
        QVERIFY(key.save()); // rewriting repairs the file
        // Only entries that could be read are written back, so nothing is left to skip.
        QCOMPARE(SettingsKey(path()).skippedLines(), 0);
    }

    void oversizedFileNotRead()
    {
        // The filler begins with a hash sign and would pass as a comment, so the size alone, 13
        // bytes over the limit, is the reason for the refusal.
        writeFile(path(), "I\tStartArt\t2\n" + QByteArray(SettingsKey::MaxFileSize, '#'));
        SettingsKey key(path());
        QVERIFY(!key.isReadable());
        QVERIFY(!key.contains(QStringLiteral("StartArt")));
    }

    void otherFormatNotRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("ini file") << QByteArray("[General]\nStartArt=2\nDBPath=/daten\n");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16);
        // The right header alone is not enough: the only value line is damaged, so nothing usable
        // was found and the file is refused.
        QTest::newRow("only bad values") << QByteArray("# Termello Rix settings 1\nI\tStartArt\tzwei\n");
    }

    void otherFormatNotRead()
    {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        SettingsKey key(path());
        QVERIFY(!key.isReadable());
        QVERIFY(key.names().isEmpty());
        // Reading again reports the same refusal through its return value.
        QVERIFY(!key.reload());
    }

    // Files with no values but no damaged lines either are accepted, unlike the ones above, where
    // lines were skipped and not one could be read.
    void emptyFilesAreOurs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << QByteArray("# Termello Rix settings 1\n");
        QTest::newRow("blank lines") << QByteArray("\n\r\n\n");
    }

    void emptyFilesAreOurs()
    {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        QVERIFY(SettingsKey(path()).isReadable());
    }

    void folderInPlaceOfTheFileNotRead()
    {
        // Creates a folder under the very name of the settings file, so there is something at the
        // path that can't be read as a file.
        QVERIFY(QDir().mkpath(path()));
        SettingsKey key(path());
        QVERIFY(!key.isReadable());
        // Has to be cleared away here, because init() removes files only and the later tests need
        // the path.
        QVERIFY(QDir().rmdir(path()));
    }

    void reloadDropsUnsavedChanges()
    {
        SettingsKey key(path());
        key.setInteger(QStringLiteral("StartArt"), 1);
        QVERIFY(key.save());
        key.setInteger(QStringLiteral("StartArt"), 2);
        // Loads the saved state again, so the 2 that was set but not saved is lost.
        QVERIFY(key.reload());
        QCOMPARE(key.integer(QStringLiteral("StartArt")), std::optional<qint32>(1));
    }

    void defaultPathFollowsXdgConfig()
    {
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("xdg")).toLocal8Bit());
        const QString got = SettingsKey::defaultFilePath();
        // Put back before the comparison, because a failing one leaves the slot at once and the
        // later tests would run with the changed variable.
        qputenv("XDG_CONFIG_HOME", old);
        QCOMPARE(got, m_dir.filePath(QStringLiteral("xdg/Velcora/Termello_Rix.conf")));
    }
};

// No test here shows a window, so an application object without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TstSettingsKey)
#include "tst_settingskey.moc"
