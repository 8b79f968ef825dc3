/*
 * Tests switching the program's start at login on and off through a desktop entry file in the XDG
 * config folder. A temporary folder takes the place of the user's config, and init() points the
 * environment there and deletes the entry before each test function and data row. The tests write
 * the entry through AutostartEntry or by hand, then look at the file itself, at what isEnabled()
 * reads from it and at the verdict of the external tool desktop-file-validate.
 */
#include "platform/AutostartEntry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::AutostartEntry;

// The one piece of shared state is the temporary folder, which lasts for the whole run and is
// deleted with the object.
class TstAutostart : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_config;

    // What desktop-file-validate says about a file: empty when it is valid.
    static QString validate(const QString &path)
    {
        // Both output channels are merged so that no message gets lost. Output is returned even
        // with exit code 0, so a mere warning fails the callers, which expect an empty string. A
        // tool that cannot be started ends in the "did not finish" text.
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(u"desktop-file-validate"_s, {path});
        if (!tool.waitForFinished(30000))
            return u"desktop-file-validate did not finish"_s;
        const QString out = QString::fromUtf8(tool.readAll());
        return tool.exitCode() == 0 ? out : u"exit %1: "_s.arg(tool.exitCode()) + out;
    }

    static void writeFile(const QString &path, const QByteArray &content)
    {
        // The autostart folder may not exist yet, and opening a file does not create it. QVERIFY
        // leaves this helper alone on failure; the calling test is marked as failed but runs on.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init()
    {
        // The entry follows the XDG config folder of the environment.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QFile::remove(m_config.filePath(u"autostart/de.velcora.termello.desktop"_s));
    }

    void entryIsWrittenValidAndRemoved()
    {
        // The path contains a blank, so the Exec line checked below must carry quotes. The object
        // is const and can still be switched: the state lives in the file, not in the object.
        const AutostartEntry entry(u"/opt/Termello Rix/bin/termello"_s);
        const QString path = m_config.filePath(u"autostart/de.velcora.termello.desktop"_s);
        QCOMPARE(entry.filePath(), path);
        QVERIFY(!entry.isEnabled());

        QVERIFY(entry.setEnabled(true));
        QVERIFY(QFile::exists(path));
        QVERIFY(entry.isEnabled());
        QCOMPARE(validate(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The leading line break ties the match to the start of a line, and the closing one makes
        // sure nothing follows --tray.
        QVERIFY2(text.contains(u"\nExec=\"/opt/Termello Rix/bin/termello\" --tray\n"_s), qPrintable(text));
        QVERIFY(text.contains(u"\nType=Application\n"_s));
        file.close();

        QVERIFY(entry.setEnabled(true)); // again: replaced, still valid
        QCOMPARE(validate(path), QString());

        QVERIFY(entry.setEnabled(false));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!entry.isEnabled());
        QVERIFY(entry.setEnabled(false)); // nothing to remove is no failure
    }

    // Two layers of escaping meet here. Inside quotes a dollar, quote or backslash gets a
    // backslash, and the desktop file format then doubles each backslash: x$y becomes x\$y and
    // then x\\$y in the file. A single backslash thus ends up as four, written as eight in the C++
    // literal.
    void execValueQuotesWhereNeeded_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << u"/usr/bin/termello"_s << u"/usr/bin/termello --tray"_s;
        QTest::newRow("blank") << u"/home/a b/termello"_s << u"\"/home/a b/termello\" --tray"_s;
        QTest::newRow("dollar") << u"/opt/x$y/termello"_s << u"\"/opt/x\\\\$y/termello\" --tray"_s;
        QTest::newRow("quote") << u"/opt/x\"y/termello"_s << u"\"/opt/x\\\\\"y/termello\" --tray"_s;
        QTest::newRow("backslash") << u"/opt/x\\y/termello"_s << u"\"/opt/x\\\\\\\\y/termello\" --tray"_s;
    }

    void execValueQuotesWhereNeeded()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(AutostartEntry::execValue(program), exec);
        // Every form passes the validator.
        const AutostartEntry entry(program);
        QVERIFY(entry.setEnabled(true));
        QCOMPARE(validate(entry.filePath()), QString());
    }

    // An entry counts as enabled unless its main group says Hidden=true or
    // X-GNOME-Autostart-enabled=false. The last row puts Hidden=true into another group, where it
    // must not count.
    void stateIsReadFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        const QByteArray head =
            "[Desktop Entry]\nType=Application\nName=Termello Rix\nExec=termello --tray\n";
        QTest::newRow("plain") << head << true;
        QTest::newRow("hidden") << head + "Hidden=true\n" << false;
        QTest::newRow("not hidden") << head + "Hidden=false\n" << true;
        QTest::newRow("switched off") << head + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("switched on") << head + "X-GNOME-Autostart-enabled=true\n" << true;
        QTest::newRow("other group") << head + "[Desktop Action x]\nHidden=true\n" << true;
    }

    void stateIsReadFromTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        const AutostartEntry entry(u"/usr/bin/termello"_s);
        writeFile(entry.filePath(), content);
        QCOMPARE(entry.isEnabled(), enabled);
    }

    void refusedWriteIsReported()
    {
        // A file where the folder should be: the folder cannot be made.
        writeFile(m_config.filePath(u"blocked/autostart"_s), "x");
        // The second argument replaces the config folder, so the entry would need
        // blocked/autostart as a folder, where a plain file now lies. Unlike missing write
        // permission, this also stops a run as root.
        const AutostartEntry entry(u"/usr/bin/termello"_s, m_config.filePath(u"blocked"_s));
        QVERIFY(!entry.setEnabled(true));
        QVERIFY(!entry.isEnabled());
    }
};

QTEST_GUILESS_MAIN(TstAutostart)
#include "tst_autostart.moc"
