/*
 * Checks how mailtoUrl turns an address and a subject into a mail link, and how QtShell passes
 * links to the desktop and starts programs. The table rows give the exact encoded bytes, and
 * mailto() then reads the URL back to show that no part of the address became query text.
 * openUrlReachesDesktop registers takeMail as the mailto handler, so the link lands in m_mailed
 * and no mail program opens. startProgram runs a real shell and looks for the file it writes.
 */
#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace platform;

class TstShell : public QObject {
    Q_OBJECT

public slots:
    // Called by name through setUrlHandler, so it has to be a slot taking one QUrl. It is public
    // because QTest runs private slots as tests.
    void takeMail(const QUrl &url) { m_mailed.append(url); }

private:
    QList<QUrl> m_mailed;

private slots:
    void mailto_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("encoded");
        const QString hb = QStringLiteral("Happy Birthday");
        QTest::newRow("plain") << u"anna@beispiel.de"_qs << hb
                               << QByteArray("mailto:anna@beispiel.de?subject=Happy%20Birthday");
        QTest::newRow("no subject ends with ?")
            << u"anna@beispiel.de"_qs << QString() << QByteArray("mailto:anna@beispiel.de?");
        QTest::newRow("query in address")
            << u"a@b.de?cc=x@y.de"_qs << hb
            << QByteArray("mailto:a@b.de%3Fcc%3Dx@y.de?subject=Happy%20Birthday");
        QTest::newRow("ampersand") << u"a@b.de&bcc=x"_qs << QString()
                                   << QByteArray("mailto:a@b.de%26bcc%3Dx?");
        QTest::newRow("comma") << u"a@b.de,c@d.de"_qs << QString() << QByteArray("mailto:a@b.de%2Cc@d.de?");
        QTest::newRow("semicolon") << u"a@b.de;c@d.de"_qs << QString()
                                   << QByteArray("mailto:a@b.de%3Bc@d.de?");
        QTest::newRow("header injection")
            << u"a@b.de\r\nBcc: x@y.de"_qs << QString() << QByteArray("mailto:a@b.de%0D%0ABcc%3A%20x@y.de?");
        QTest::newRow("fragment") << u"a@b.de#x"_qs << QString() << QByteArray("mailto:a@b.de%23x?");
        // The percent sign itself is encoded: 100%41 becomes 100%2541 and decodes back to 100%41.
        // Left as it was, %41 would read as the letter A.
        QTest::newRow("percent") << u"100%41@b.de"_qs << QString() << QByteArray("mailto:100%2541@b.de?");
        QTest::newRow("plus") << u"a+b@b.de"_qs << QString() << QByteArray("mailto:a%2Bb@b.de?");
        QTest::newRow("subject with ampersand")
            << u"a@b.de"_qs << u"A&B=C"_qs << QByteArray("mailto:a@b.de?subject=A%26B%3DC");
    }

    void mailto()
    {
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(QByteArray, encoded);
        const QUrl url = mailtoUrl(address, subject);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), encoded);
        QCOMPARE(url.toString(QUrl::FullyEncoded), QString::fromLatin1(encoded));
        QCOMPARE(url.scheme(), u"mailto"_qs);
        // The whole address stays the path; the only query item is the subject.
        QCOMPARE(url.path(QUrl::FullyDecoded), address);
        const QUrlQuery query(url);
        // A bare trailing ? still parses as a query without items.
        if (subject.isEmpty()) {
            QVERIFY(query.isEmpty());
        } else {
            QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
            QCOMPARE(query.queryItemValue(u"subject"_qs, QUrl::FullyDecoded), subject);
        }
    }

    void mailtoEmptyAddress() { QVERIFY(mailtoUrl(QString(), u"Happy Birthday"_qs).isEmpty()); }

    void openUrlReachesDesktop()
    {
        QDesktopServices::setUrlHandler(u"mailto"_qs, this, "takeMail");
        QtShell shell;
        const QUrl url = mailtoUrl(u"a@b.de?cc=x"_qs, u"Happy Birthday"_qs);
        // The handler runs before openUrl returns, so m_mailed can be compared without waiting.
        QVERIFY(shell.openUrl(url));
        QDesktopServices::unsetUrlHandler(u"mailto"_qs);
        QCOMPARE(m_mailed, QList<QUrl>{url});
        QVERIFY(!shell.openUrl(QUrl()));
    }

    void startProgram()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(u"started"_qs);
        QtShell shell;
        // With sh -c, the first argument after the command text becomes $0, so the marker path
        // needs no escaping. The program runs on its own, hence the repeated check for the file.
        QVERIFY(shell.startProgram(u"/bin/sh"_qs, {u"-c"_qs, u"echo ok > \"$0\""_qs, marker}));
        QTRY_VERIFY(QFile::exists(marker));
        QVERIFY(!shell.startProgram(dir.filePath(u"no-such-program"_qs)));
        QVERIFY(!shell.startProgram(QString()));
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
