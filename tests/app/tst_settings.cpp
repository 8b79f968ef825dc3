/*
 * Checks how the program's state and its reminder values are turned into named, typed entries of a
 * settings store and back. Most tests fill a store object, pass it straight to the read function
 * and compare the state that comes out; the two restart tests also save it and read the file
 * through a second object. The read functions fill an existing struct, so several tests begin with
 * values other than the defaults to prove that unusable or missing entries replace them instead of
 * leaving them as they were.
 */
#include "app/Settings.h"
#include "platform/SettingsKey.h"
#include "state/AppState.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::SettingsKey;

class TstSettings : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the run, so a saved file is still there for the next one. The two
    // tests that save therefore remove the old file first.
    QTemporaryDir m_dir;
    // The test does not create the subfolder, so it has to come into being when the settings are
    // saved.
    [[nodiscard]] QString storePath() const { return m_dir.filePath(u"Velcora/Termello_Rix.conf"_s); }

    // Writes state into a fresh store, saves it, and reads it back in a new store object.
    [[nodiscard]] AppState roundTrip(const AppState &state)
    {
        QFile::remove(storePath());
        SettingsKey out(storePath());
        WriteSettings(state, QByteArray(44, '\0'), out);
        // QVERIFY leaves the function with a plain return, which does not compile in one that
        // returns an AppState. qFatal ends the run instead.
        if (!out.save())
            qFatal("settings could not be saved");
        AppState back;
        ReadSettings(back, SettingsKey(storePath()));
        return back;
    }

private slots:
    void firstStartWritesEveryValueWithItsDefaultAndType()
    {
        AppState state;
        // The file does not exist, so the state holds nothing but defaults, and the values checked
        // below are those of a first start.
        ReadSettings(state, SettingsKey(m_dir.filePath(u"missing.conf"_s)));
        state.gTMRIXPath = u"/opt/termello/"_s;

        SettingsKey key(storePath());
        WriteSettings(state, QByteArray(44, 'x'), key);

        const QStringList names = key.names();
        // Number, names and order are all fixed here. A new setting changes the 42 and has to
        // stand at the same place in WriteSettings and settingNames().
        QCOMPARE(names.size(), 42);
        QCOMPARE(names, settingNames());
        QCOMPARE(names.first(), u"MainForm"_s);
        QCOMPARE(names.last(), u"ClearIndexBeforeEdit"_s);
        QCOMPARE(key.typeOf(u"MainForm"_s), SettingsKey::Type::Binary);
        QCOMPARE(key.text(u"TMRIXPath"_s), u"/opt/termello/"_s);
        // This switch is stored as the text 0 or 1, unlike ShowHint, which is a real flag.
        // netDirText() covers how it is read.
        QCOMPARE(key.text(u"NetDir"_s), u"0"_s);
        QCOMPARE(key.text(u"DBPath"_s), QString());
        QCOMPARE(key.typeOf(u"ShowHint"_s), SettingsKey::Type::Flag);
        QCOMPARE(key.flag(u"ShowHint"_s), true);
        QCOMPARE(key.integer(u"VorausschauTage"_s), 7);
        QCOMPARE(key.integer(u"ColorschemaEColor"_s), 0x00FFFF00);
        QCOMPARE(key.integer(u"ColorschemaPColor"_s), 0x00808080);
        QCOMPARE(key.text(u"Colorschema"_s), u"Standard"_s);
        QCOMPARE(key.integer(u"Closetime"_s), 10);
        QCOMPARE(key.integer(u"GridColorNächster"_s), 0x00FFB3B3);
        QCOMPARE(key.integer(u"GridColorSortierung"_s), 0x0084C8E6);
        QCOMPARE(key.typeOf(u"UseSound"_s), SettingsKey::Type::Flag);
        QCOMPARE(key.flag(u"UseSound"_s), false);
        QCOMPARE(key.flag(u"UpSortier"_s), true);
        QCOMPARE(key.text(u"ListPosFontName"_s), u"Arial"_s);
        QCOMPARE(key.integer(u"ListPosWidth"_s), 210);
        QCOMPARE(key.integer(u"ListPosHeight"_s), 297);
        QCOMPARE(key.integer(u"ListPosFontStyle"_s), 0);
        QCOMPARE(key.integer(u"ExportBegrenzung"_s), 2);
        QCOMPARE(key.flag(u"ExportUseSteuersatz"_s), true);
        QCOMPARE(key.flag(u"ClearIndexBeforeEdit"_s), false);
    }

    // The values differ from the defaults wherever the first test shows one, for instance 22
    // instead of 7 days and 3 instead of 10 for CloseTime. An entry lost on the way would come
    // back as its default and be noticed.
    void everyValueSurvivesARestart()
    {
        AppState state;
        state.gDBPath = u"/daten/Geburtstage"_s;
        state.gNetDir = true;
        state.gShowHints = false;
        state.gVorausschauTage = 22;
        state.gColorSchema.D3 = false;
        state.gColorSchema.Name = u"Wüste"_s;
        state.gColorSchema.Ausrichtung = 2;
        state.gGridColors.GridColorNaechster = 0x00123456;
        state.gGridColors.DBGitterUseColor = false;
        state.gStart.StartArt = 2;
        state.gStart.CloseTime = 3;
        state.gStart.SoundFile = u"/tmp/tusch.wav"_s;
        state.gSortierung.Ascending = false;
        // Two styles at once show that the number in the file keeps a combination and not just a
        // single style.
        state.gListPos.ListPosFontStyle = ExtrWork::FontStyle::Bold | ExtrWork::FontStyle::Underline;
        state.gExport.ExportTrennzeichen = 3;
        state.gBackupRestore.BackupPath = u"/sicherung"_s;
        state.gClearIndexBeforeEdit = true;

        const AppState back = roundTrip(state);
        QCOMPARE(back.gDBPath, state.gDBPath);
        QCOMPARE(back.gNetDir, true);
        QCOMPARE(back.gShowHints, false);
        QCOMPARE(back.gVorausschauTage, 22);
        QCOMPARE(back.gColorSchema.D3, false);
        QCOMPARE(back.gColorSchema.Name, u"Wüste"_s);
        // The cast gives both sides the type of the field, as QCOMPARE expects two values of the
        // same type.
        QCOMPARE(back.gColorSchema.Ausrichtung, qint16(2));
        QCOMPARE(back.gGridColors.GridColorNaechster, TColor(0x00123456));
        QCOMPARE(back.gGridColors.DBGitterUseColor, false);
        QCOMPARE(back.gStart.StartArt, 2);
        QCOMPARE(back.gStart.CloseTime, 3);
        QCOMPARE(back.gStart.SoundFile, state.gStart.SoundFile);
        QCOMPARE(back.gSortierung.Ascending, false);
        QCOMPARE(back.gListPos.ListPosFontStyle, state.gListPos.ListPosFontStyle);
        QCOMPARE(back.gExport.ExportTrennzeichen, qint16(3));
        QCOMPARE(back.gBackupRestore.BackupPath, u"/sicherung"_s);
        QCOMPARE(back.gClearIndexBeforeEdit, true);
    }

    // Valid are 2 to 22, both included. A value outside gives the default 7 and is not moved to
    // the nearest limit: 23 reads as 7, not as 22.
    void lookAheadBounds_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("1 is out of range") << 1 << 7;
        QTest::newRow("2 is the smallest") << 2 << 2;
        QTest::newRow("22 is the largest") << 22 << 22;
        QTest::newRow("23 is out of range") << 23 << 7;
        QTest::newRow("negative") << -5 << 7;
    }
    void lookAheadBounds()
    {
        QFETCH(int, stored);
        QFETCH(int, read);
        SettingsKey key(m_dir.filePath(u"la.conf"_s));
        key.setInteger(u"VorausschauTage"_s, stored);
        AppState state;
        ReadSettings(state, key);
        QCOMPARE(state.gVorausschauTage, read);
    }

    // The text is compared, not converted: nothing but exactly "1" switches it on, so "01" and
    // "true" both mean off.
    void netDirText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << u"1"_s << true;
        QTest::newRow("0") << u"0"_s << false;
        QTest::newRow("01") << u"01"_s << false;
        QTest::newRow("true") << u"true"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void netDirText()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        SettingsKey key(m_dir.filePath(u"nd.conf"_s));
        key.setText(u"NetDir"_s, stored);
        AppState state;
        ReadSettings(state, key);
        QCOMPARE(state.gNetDir, on);
    }

    void fontStyleNumber()
    {
        SettingsKey key(m_dir.filePath(u"fs.conf"_s));
        // 12 has to mean bold and italic together when read, and the same state has to be written
        // as 12 again. The numbers are part of the file format, so changing the values of the
        // styles would alter the fonts of existing settings.
        key.setInteger(u"ListPosFontStyle"_s, 12);
        AppState state;
        ReadSettings(state, key);
        QCOMPARE(state.gListPos.ListPosFontStyle, ExtrWork::FontStyle::Bold | ExtrWork::FontStyle::Italic);

        SettingsKey out(m_dir.filePath(u"fs2.conf"_s));
        WriteSettings(state, {}, out);
        QCOMPARE(out.integer(u"ListPosFontStyle"_s), 12);
    }

    // The program writes the entry as "Closetime", but a file may spell it in another way. Each
    // row stores 42 under one spelling, and the read has to find it under all four.
    void namesIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("as written") << u"Closetime"_s;
        QTest::newRow("camel") << u"CloseTime"_s;
        QTest::newRow("upper") << u"CLOSETIME"_s;
        QTest::newRow("lower") << u"closetime"_s;
    }
    void namesIgnoreLetterCase()
    {
        QFETCH(QString, name);
        SettingsKey key(m_dir.filePath(u"ct.conf"_s));
        key.setInteger(name, 42);
        AppState state;
        ReadSettings(state, key);
        QCOMPARE(state.gStart.CloseTime, 42);
    }

    void wrongTypeReadsAsDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text for an integer") << u"Closetime"_s;
        QTest::newRow("text for a flag") << u"ShowHint"_s;
        QTest::newRow("text for the look-ahead") << u"VorausschauTage"_s;
    }
    void wrongTypeReadsAsDefault()
    {
        QFETCH(QString, name);
        SettingsKey key(m_dir.filePath(u"wt.conf"_s));
        // One of the three entries gets the wrong type and the other two are missing, yet all have
        // to give their defaults. The text 15 would be a valid number of days, so the result 7
        // shows that texts are not converted to integers.
        key.setText(name, u"15"_s);
        key.setInteger(u"DBPath"_s, 5); // an integer where a text belongs
        AppState state;
        state.gStart.CloseTime = 99;
        state.gShowHints = false;
        state.gVorausschauTage = 3;
        state.gDBPath = u"/alt"_s;
        ReadSettings(state, key);
        QCOMPARE(state.gStart.CloseTime, 10);
        QCOMPARE(state.gShowHints, true);
        QCOMPARE(state.gVorausschauTage, 7);
        QCOMPARE(state.gDBPath, QString());
    }

    // These three fields belong to a running export. Each read sets them back, even from a file
    // that does not exist, so a confirmation cannot carry over.
    void exportWorkingFieldsAreReset()
    {
        AppState state;
        state.gExport.Format = 1;
        state.gExport.Selection = 1;
        state.gExport.Confirmed = true;
        ReadSettings(state, SettingsKey(m_dir.filePath(u"none.conf"_s)));
        QCOMPARE(state.gExport.Format, qint16(0));
        QCOMPARE(state.gExport.Selection, qint16(0));
        QCOMPARE(state.gExport.Confirmed, false);
    }

    void reminderValuesSurviveARestart()
    {
        TReminder reminder;
        reminder.Benachrichtigungen = false;
        reminder.LetzterLauf = QDate(2026, 12, 5);
        reminder.BenachrichtigtAm = QDate(2026, 12, 4);
        // Day and numbers share one entry, written as the day, a colon and the numbers with commas
        // between them. The large number has to appear without thousands separators, as a comma
        // would split it on reading.
        reminder.Benachrichtigt = {3, 17, 2000000};
        QFile::remove(storePath());
        SettingsKey out(storePath());
        WriteReminderSettings(reminder, out);
        QVERIFY(out.save());
        QCOMPARE(out.names(), reminderSettingNames());
        QCOMPARE(out.text(u"LetzterLauf"_s), u"05.12.2026"_s);
        QCOMPARE(out.text(u"Benachrichtigt"_s), u"04.12.2026:3,17,2000000"_s);

        TReminder back;
        ReadReminderSettings(back, SettingsKey(storePath()));
        QCOMPARE(back.Benachrichtigungen, false);
        // The two days differ, so mixing them up would be noticed.
        QCOMPARE(back.LetzterLauf, QDate(2026, 12, 5));
        QCOMPARE(back.BenachrichtigtAm, QDate(2026, 12, 4));
        QCOMPARE(back.Benachrichtigt, QList<qint64>({3, 17, 2000000}));
    }

    void unusableReminderValuesGiveTheDefaults_data()
    {
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<QString>("notified");
        QTest::addColumn<QDate>("notifiedDay");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::newRow("empty") << QString() << QString() << QDate() << QList<qint64>{};
        // 31 February does not exist, so there is no last run. Without a valid day before the
        // colon the numbers 1 and 2 are dropped too, since they have a meaning only for that day.
        QTest::newRow("no date") << u"31.02.2026"_s << u"gestern:1,2"_s << QDate() << QList<qint64>{};
        // Dates are accepted only as day.month.year, so the first text gives no date. In the list
        // just the unreadable part is skipped: 1 and 3 stay.
        QTest::newRow("bad number") << u"2026-12-01"_s << u"13.12.2026:1,x,3"_s << QDate(2026, 12, 13)
                                    << QList<qint64>{1, 3};
        // A day with nothing after the colon is valid: the day is kept and the list is empty.
        QTest::newRow("day without numbers")
            << u"13.12.2026"_s << u"13.12.2026:"_s << QDate(2026, 12, 13) << QList<qint64>{};
    }

    void unusableReminderValuesGiveTheDefaults()
    {
        QFETCH(QString, lastRun);
        QFETCH(QString, notified);
        QFETCH(QDate, notifiedDay);
        QFETCH(QList<qint64>, numbers);
        SettingsKey key(m_dir.filePath(u"reminder.conf"_s));
        key.setText(u"LetzterLauf"_s, lastRun);
        key.setText(u"Benachrichtigt"_s, notified);
        key.setInteger(u"Benachrichtigungen"_s, 0);
        TReminder reminder;
        reminder.Benachrichtigt = {99}; // left from before: replaced
        ReadReminderSettings(reminder, key);
        // Of the four texts for the last run only 13.12.2026 is a usable date, so the other rows
        // expect an invalid QDate.
        QCOMPARE(reminder.LetzterLauf, lastRun == u"13.12.2026"_s ? QDate(2026, 12, 13) : QDate());
        QCOMPARE(reminder.BenachrichtigtAm, notifiedDay);
        QCOMPARE(reminder.Benachrichtigt, numbers);
        QCOMPARE(reminder.Benachrichtigungen, false); // a flag stored as a number still counts

        // The same object is used again while its flag is false, so the true below has to come
        // from the default for a missing entry.
        ReadReminderSettings(reminder, SettingsKey(m_dir.filePath(u"missing.conf"_s)));
        QCOMPARE(reminder.Benachrichtigungen, true); // on unless switched off
    }
};

// These tests need no widgets, so a QCoreApplication is enough and they run without a display.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
