/*
 * Drives the main window and its reminder against a fake clock, fake notification server, fake
 * shell and fake tray, and checks what is announced, stored and shown. Most tests fill the address
 * table and settings first and start a window afterwards, because the first search belongs to the
 * start. Later searches are made by moving the clock and firing TimerRepeat by hand. Windows
 * started from one fixture share its database, settings file and list of sent notifications, so a
 * second start acts like a restart of the program. Expected notification counts are therefore
 * totals since the fixture was made.
 */
#include "app/BirthdayReminder.h"
#include "app/MainWindowFixture.h"
#include "app/TTMFRIX.h"
#include "app/TimerDriver.h"
#include "overview/OverviewActions.h"
#include "platform/FakeNotifications.h"
#include "platform/MouseMessage.h"
#include "platform/SettingsKey.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::NotificationAction;

namespace {

// Finds the timer by its object name, so after a renaming in the window this still compiles but
// returns null.
QTimer *timer(TTMFRIX &w, const QString &name)
{
    return w.findChild<QTimer *>(name);
}

// The loop condition tests the pointer first, so a window without this list gives the same empty
// result as a list with no lines.
QStringList missedLines(TTMFRIX &w)
{
    QStringList lines;
    const auto *list = w.findChild<QListWidget *>(u"ListVerpasst"_s);
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

bool missedBarShown(TTMFRIX &w)
{
    const auto *bar = w.findChild<QWidget *>(u"PanelVerpasst"_s);
    // isVisible() would be false for a child as long as the window itself is hidden, which it is
    // after a plain start(). isVisibleTo() tells whether the bar would appear once the window is
    // shown.
    return bar && bar->isVisibleTo(&w);
}

// Derives the date of birth from the wanted age: 36 gives 13.12.1990, since the day is fixed at
// 13.12.2026. That is also the default date of the fixture's clock.
overview::Birthday birthday(qint64 nr, const QString &name, int age, const QString &email = {})
{
    const QDate today(2026, 12, 13);
    return {nr, today, today.addYears(-age), name, email};
}

} // namespace

// The reminder of the running program: desktop notifications of today's birthdays (fake server,
// fake clock), the birthdays missed while it did not run, its two options, and the start in the
// notification area.
class TstReminder : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run, not one per test: autostart files left by one test are still
    // there in the next, so the autostart tests have to clear up for themselves.
    QTemporaryDir m_config;

    struct Fixture : MainWindowFixture {
        explicit Fixture(QDate today = QDate(2026, 12, 13)) : MainWindowFixture(today)
        {
            // services keeps a pointer to a member of this fixture, so the fixture has to outlive
            // its windows. The tests ensure that by declaring f before w, as locals are destroyed
            // in reverse order.
            services.notifications = &notifications;
        }
        platform::FakeNotifications notifications;
    };

private slots:
    void init()
    {
        // The autostart entry goes below a folder of the test.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    // Four starts on three dates share one settings file. The list of sent messages is not cleared
    // in between, so its size goes 1, 2, 3, 4 and last() is the newest message. Nobody here has a
    // birthday in the two weeks before a later start, so no message about missed birthdays
    // disturbs the count.
    void notificationNamesEachPersonOncePerDay()
    {
        Fixture f;
        // The fifth field is a second first name, which the notification puts between first name
        // and surname: "Eva Maria Schmidt". Ages are plain differences of years, 2026 - 1976 = 50
        // for Hans.
        f.createAddressTable({{u"Müller"_s, u"Hans"_s, QDate(1976, 12, 13), u"hans@example.org"_s},
                              {u"Schmidt"_s, u"Eva"_s, QDate(1990, 12, 13), {}, u"Maria"_s},
                              {u"Später"_s, u"Paul"_s, QDate(1980, 12, 14)}});
        {
            auto w = f.start();
            QCOMPARE(f.notifications.sent.size(), 1);
            const platform::Notification &n = f.notifications.sent.first();
            QCOMPARE(n.summary, u"Heute Geburtstag"_s);
            QCOMPARE(n.body, u"Hans Müller (50)\nEva Maria Schmidt (36)"_s);
            // Two people: no single address to write to.
            QCOMPARE(n.actions, QList<NotificationAction>({{u"show"_s, u"Anzeigen"_s}}));
            QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s))); // the periodic search: nobody new
            QCOMPARE(f.notifications.sent.size(), 1);
        } // gone without an orderly close: what was notified is stored already
        {
            auto w = f.start(); // the same day again
            QCOMPARE(f.notifications.sent.size(), 1);
            f.addAddresses({{u"Neu"_s, u"Nina"_s, QDate(2000, 12, 13), u"nina@example.org"_s}});
            QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s)));
            QCOMPARE(f.notifications.sent.size(), 2); // only the one added meanwhile
            QCOMPARE(f.notifications.sent.last().body, u"Nina Neu (26)"_s);
            QVERIFY(w->close());
        }
        f.clock.setDate(QDate(2026, 12, 14)); // the next day: Paul
        {
            auto w = f.start();
            QCOMPARE(f.notifications.sent.size(), 3);
            QCOMPARE(f.notifications.sent.last().body, u"Paul Später (46)"_s);
        }
        f.clock.setDate(QDate(2027, 12, 13)); // a year later the first three again
        {
            auto w = f.start();
            QCOMPARE(f.notifications.sent.size(), 4);
            QCOMPARE(f.notifications.sent.last().body,
                     u"Hans Müller (51)\nEva Maria Schmidt (37)\nNina Neu (27)"_s);
        }
    }

    // Qt Test calls this first and then runs the test of the same name once for each row. In a
    // common year the birthday of 29 February counts on the 28th, in a leap year on the 29th
    // itself.
    void leapDayBirthdayIsRemindedOnTheTwentyEighth_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("body"); // empty: nothing sent
        QTest::newRow("28.02. common year, alone") << QDate(2027, 2, 28) << u"Lea Schalt (47)"_s;
        // The birthday was the day before, but no last run is stored here, so it is not announced
        // as missed either and the expected count stays 0.
        QTest::newRow("01.03. common year") << QDate(2027, 3, 1) << QString();
        QTest::newRow("28.02. leap year") << QDate(2028, 2, 28) << QString();
        QTest::newRow("29.02. leap year") << QDate(2028, 2, 29) << u"Lea Schalt (48)"_s;
        // 2100 is divisible by 100 but not by 400, so its February has 28 days. A test for year %
        // 4 alone would wait for a 29th that does not come. The age is 2100 - 1980 = 120.
        QTest::newRow("28.02.2100, no 29th") << QDate(2100, 2, 28) << u"Lea Schalt (120)"_s;
    }

    void leapDayBirthdayIsRemindedOnTheTwentyEighth()
    {
        QFETCH(QDate, today);
        QFETCH(QString, body);
        Fixture f(today);
        f.createAddressTable({{u"Schalt"_s, u"Lea"_s, QDate(1980, 2, 29)}});
        auto w = f.start();
        QCOMPARE(f.notifications.sent.size(), body.isEmpty() ? 0 : 1);
        // first() needs a non-empty list, so the text is compared only in rows that expect a
        // message.
        if (!body.isEmpty())
            QCOMPARE(f.notifications.sent.first().body, body);
        QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s))); // once a day, also for her
        QCOMPARE(f.notifications.sent.size(), body.isEmpty() ? 0 : 1);
    }

    void switchedOffNothingIsSent()
    {
        Fixture f;
        f.createAddressTable({{u"Müller"_s, u"Hans"_s, QDate(1976, 12, 13)}});
        // Has to be stored before start(), so that the first search already finds the option
        // switched off.
        f.storeFlag(u"Benachrichtigungen"_s, false);
        auto w = f.start();
        QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s)));
        QCOMPARE(f.notifications.sent.size(), 0);

        // Switched on from the menu: stored at once, the next search notifies.
        auto *item = w->findChild<QAction *>(u"miBenachrichtigungen"_s);
        QVERIFY(item);
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        // trigger() flips the check mark and emits triggered() like a click on the menu item.
        // setChecked() would change the mark without that signal.
        item->trigger();
        QVERIFY(item->isChecked());
        // A new SettingsKey reads the file again, which shows that the change reached the disk and
        // not just the window's own state.
        QCOMPARE(platform::SettingsKey(f.services.settingsFile).flag(u"Benachrichtigungen"_s), true);
        QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s)));
        // The two searches made while the option was off must not have marked Hans as notified, or
        // this one would find nobody new and the count would stay 0.
        QCOMPARE(f.notifications.sent.size(), 1);
        item->trigger(); // off again
        QCOMPARE(platform::SettingsKey(f.services.settingsFile).flag(u"Benachrichtigungen"_s), false);
    }

    // The key of the mail button carries a number after the colon. It has to belong to a person in
    // the notification: mail:1 opens one address, mail:2 opens nothing and the list of opened
    // addresses keeps its size of 1.
    void buttonsWriteTheMailAndShowTheWindow()
    {
        Fixture f;
        f.createAddressTable({{u"Müller"_s, u"Hans"_s, QDate(1976, 12, 13), u"hans@example.org"_s}});
        auto w = f.start();
        QCOMPARE(f.notifications.sent.size(), 1);
        QCOMPARE(
            f.notifications.sent.first().actions,
            QList<NotificationAction>({{u"mail:1"_s, u"Glückwunsch-Mail"_s}, {u"show"_s, u"Anzeigen"_s}}));
        QVERIFY(!w->isVisible());

        f.notifications.press(u"mail:1"_s);
        QCOMPARE(f.shell.openedUrls(),
                 QList<QUrl>({overview::mailRequest(u"hans@example.org"_s, u"Happy Birthday"_s).url}));
        // The comparison above uses the program's own helper for the expected value, so a mistake
        // in the helper would go unnoticed there. This one spells the start out and stops before
        // the space, whose encoding then does not matter.
        QVERIFY(
            f.shell.openedUrls().first().toString().startsWith(u"mailto:hans@example.org?subject=Happy"_s));
        f.notifications.press(u"mail:2"_s); // not one of ours
        QCOMPARE(f.shell.openedUrls().size(), 1);

        f.notifications.press(u"show"_s);
        QVERIFY(w->isVisible());
        QVERIFY(w->state().gShownByUser); // the user asked: no automatic hiding
    }

    // A non-empty address is not enough: the one with an umlaut in its domain gets no mail button,
    // just like a missing one.
    void mailButtonOnlyForAUsableAddress_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("offered");
        QTest::newRow("address") << u"eva@example.org"_s << true;
        QTest::newRow("none") << QString() << false;
        QTest::newRow("umlaut") << u"eva@müller.de"_s << false;
    }

    void mailButtonOnlyForAUsableAddress()
    {
        QFETCH(QString, email);
        QFETCH(bool, offered);
        const platform::Notification n =
            BirthdayReminder::notificationFor({birthday(5, u"Eva Schmidt"_s, 36, email)});
        // notificationFor() is called directly, without a window or a server. "Anzeigen" is there
        // in each row, and the mail button, if offered, comes before it, so the first label tells
        // the two cases apart.
        QCOMPARE(n.actions.size(), offered ? 2 : 1);
        QCOMPARE(n.actions.first().label, offered ? u"Glückwunsch-Mail"_s : u"Anzeigen"_s);
    }

    // Five names are the limit. From the sixth person on a last line gives the number of those
    // left out: 9 people give five names and 9 - 5 = 4 more.
    void bodyNamesFiveThenCounts_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<QString>("body");
        QTest::newRow("1") << 1 << u"P1 (31)"_s;
        QTest::newRow("5") << 5 << u"P1 (31)\nP2 (32)\nP3 (33)\nP4 (34)\nP5 (35)"_s;
        QTest::newRow("6") << 6 << u"P1 (31)\nP2 (32)\nP3 (33)\nP4 (34)\nP5 (35)\nund 1 weitere"_s;
        QTest::newRow("9") << 9 << u"P1 (31)\nP2 (32)\nP3 (33)\nP4 (34)\nP5 (35)\nund 4 weitere"_s;
    }

    void bodyNamesFiveThenCounts()
    {
        QFETCH(int, people);
        QFETCH(QString, body);
        QList<overview::Birthday> birthdays;
        for (int i = 1; i <= people; ++i)
            birthdays << birthday(i, u"P"_s + QString::number(i), 30 + i, u"p@example.org"_s);
        const platform::Notification n = BirthdayReminder::notificationFor(birthdays);
        QCOMPARE(n.summary, u"Heute Geburtstag"_s);
        QCOMPARE(n.body, body);
    }

    // A birthday counts as missed if it lies after the last run and before today, both days
    // excluded, and at most 14 days back. With today 13.12. and last run 05.12. the days 06.12. to
    // 12.12. count: Berta and Carl are in, Anna (05.12.) and Dora (13.12.) are out.
    void missedBirthdays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<QStringList>("lines");
        const QDate day(2026, 12, 13);
        const QString berta = u"Sonntag, 06.12.2026   Berta Brandt (46)"_s;
        const QString carl = u"Samstag, 12.12.2026   Carl Clement (36)"_s;
        QTest::newRow("a week off") << day << u"05.12.2026"_s << QStringList{berta, carl};
        QTest::newRow("ran yesterday") << day << u"12.12.2026"_s << QStringList{};
        QTest::newRow("ran today") << day << u"13.12.2026"_s << QStringList{};
        QTest::newRow("first run") << day << QString() << QStringList{};
        QTest::newRow("clock went back") << day << u"20.12.2026"_s << QStringList{};
        // The last run is six weeks back, but the search stops 14 days before today: 13.12. less
        // 14 days is 29.11. Emil is just inside, Frida on 28.11. just outside.
        QTest::newRow("two weeks at most")
            << day << u"01.11.2026"_s
            << QStringList{u"Sonntag, 29.11.2026   Emil Eder (41)"_s,
                           u"Samstag, 05.12.2026   Anna Alt (56)"_s, berta, carl};
        QTest::newRow("29 February in a common year")
            << QDate(2027, 3, 3) << u"25.02.2027"_s << QStringList{u"Sonntag, 28.02.2027   Lea Lange (47)"_s};
        // The run on the 28th already counted as Lea's birthday, so she must not turn up again as
        // missed on 1 March.
        QTest::newRow("28 February seen in a common year")
            << QDate(2027, 3, 1) << u"28.02.2027"_s << QStringList{};
        QTest::newRow("29 February in a leap year")
            << QDate(2028, 3, 2) << u"27.02.2028"_s
            << QStringList{u"Dienstag, 29.02.2028   Lea Lange (48)"_s};
    }

    void missedBirthdays()
    {
        QFETCH(QDate, today);
        QFETCH(QString, lastRun);
        QFETCH(QStringList, lines);
        Fixture f(today);
        // The rows are not in date order, as Emil (29.11.) comes after Anna, Berta and Carl, while
        // the expected lines are, so the result has to be sorted by day. The last row has no date
        // of birth and must not appear in any result.
        f.createAddressTable({{u"Alt"_s, u"Anna"_s, QDate(1970, 12, 5)},
                              {u"Brandt"_s, u"Berta"_s, QDate(1980, 12, 6), u"berta@example.org"_s},
                              {u"Clement"_s, u"Carl"_s, QDate(1990, 12, 12)},
                              {u"Dorn"_s, u"Dora"_s, QDate(2000, 12, 13)},
                              {u"Lange"_s, u"Lea"_s, QDate(1980, 2, 29)},
                              {u"Eder"_s, u"Emil"_s, QDate(1985, 11, 29)},
                              {u"Fink"_s, u"Frida"_s, QDate(1960, 11, 28)},
                              {u"Ohne"_s, u"Datum"_s, QDate()}});
        // For a first run the entry is left out altogether, not stored as an empty text.
        if (!lastRun.isEmpty())
            f.storeText(u"LetzterLauf"_s, lastRun);
        auto w = f.start();
        QCOMPARE(missedLines(*w), lines);
        QCOMPARE(missedBarShown(*w), !lines.isEmpty());
        if (!lines.isEmpty())
            QCOMPARE(w->findChild<QLabel *>(u"LabelVerpasst"_s)->text(),
                     u"Verpasst: %1 Geburtstag%2 seit dem letzten Start"_s.arg(lines.size())
                         .arg(lines.size() == 1 ? u""_s : u"e"_s));
        // Today is the last run now, stored at once.
        QCOMPARE(platform::SettingsKey(f.services.settingsFile).text(u"LetzterLauf"_s),
                 today.toString(u"dd.MM.yyyy"_s));
        // Also announced on the desktop: the window may have started hidden.
        QStringList missedBodies;
        // Filtered by summary, because on 13.12. Dora's birthday brings a notification of its own.
        // All missed birthdays go into one message with a line for each, not into one message per
        // person.
        for (const platform::Notification &n : std::as_const(f.notifications.sent))
            if (n.summary == u"Verpasste Geburtstage"_s)
                missedBodies << n.body;
        QCOMPARE(missedBodies, lines.isEmpty() ? QStringList() : QStringList{lines.join(u'\n')});
    }

    void missedAreShownOnceWithTheMail()
    {
        Fixture f;
        f.createAddressTable({{u"Brandt"_s, u"Berta"_s, QDate(1980, 12, 6), u"berta@example.org"_s},
                              {u"Clement"_s, u"Carl"_s, QDate(1990, 12, 12)}});
        f.storeText(u"LetzterLauf"_s, u"05.12.2026"_s);
        {
            auto w = f.start();
            w->show();
            QVERIFY(missedBarShown(*w));
            auto *list = w->findChild<QListWidget *>(u"ListVerpasst"_s);
            auto *mail = w->findChild<QPushButton *>(u"BBVerpasstMail"_s);
            // The first line is selected without a click, so the mail button has a person to refer
            // to at once. It follows the selection: enabled for Berta, disabled for Carl.
            QCOMPARE(list->currentRow(), 0);
            QVERIFY(mail->isEnabled());
            mail->click();
            QCOMPARE(f.shell.openedUrls(),
                     QList<QUrl>({overview::mailRequest(u"berta@example.org"_s, u"Happy Birthday"_s).url}));
            list->setCurrentRow(1); // Carl has no address
            QVERIFY(!mail->isEnabled());
            w->findChild<QPushButton *>(u"BBVerpasstSchliessen"_s)->click();
            QVERIFY(!missedBarShown(*w));
        }
        // The first start stored 13.12. as the last run in place of 05.12., so no day is left
        // between it and today.
        auto again = f.start(); // the same day
        QVERIFY(!missedBarShown(*again));
        QCOMPARE(missedLines(*again), QStringList());
    }

    void missedWhileSuspendedShowAfterTheNextSearch()
    {
        Fixture f;
        f.createAddressTable(
            {{u"Brandt"_s, u"Berta"_s, QDate(1980, 12, 16)}, {u"Clement"_s, u"Carl"_s, QDate(1990, 12, 19)}});
        auto w = f.start();
        QVERIFY(!missedBarShown(*w));
        f.clock.setDate(QDate(2026, 12, 14)); // over midnight: nothing missed
        QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s)));
        QVERIFY(!missedBarShown(*w));
        f.clock.setDate(QDate(2026, 12, 18)); // asleep for four days
        QVERIFY(fireTimer(timer(*w, u"TimerRepeat"_s)));
        // Between the searches on the 14th and the 18th lie the 15th, 16th and 17th. Berta's
        // birthday on the 16th is among them, Carl's on the 19th is still to come.
        QVERIFY(missedBarShown(*w));
        QCOMPARE(missedLines(*w), QStringList{u"Mittwoch, 16.12.2026   Berta Brandt (46)"_s});
        QCOMPARE(f.notifications.sent.size(), 1);
        QCOMPARE(f.notifications.sent.first().summary, u"Verpasste Geburtstage"_s);
        QCOMPARE(f.notifications.sent.first().body, u"Mittwoch, 16.12.2026   Berta Brandt (46)"_s);
        QCOMPARE(platform::SettingsKey(f.services.settingsFile).text(u"LetzterLauf"_s), u"18.12.2026"_s);
    }

    // The check mark follows the desktop file, not a stored setting: it is read again whenever the
    // options menu is about to open. Emitting aboutToShow() by hand stands for opening the menu.
    void autostartItemShowsTheFileSystem()
    {
        Fixture f;
        auto w = f.start();
        auto *item = w->findChild<QAction *>(u"miAutostart"_s);
        auto *menu = w->findChild<QMenu *>(u"mmiOptionen"_s);
        QVERIFY(item && menu);
        const QString path = m_config.filePath(u"autostart/de.velcora.termello.desktop"_s);
        // The result is ignored on purpose, as the file exists only if something created it
        // earlier in this run.
        QFile::remove(path);
        emit menu->aboutToShow();
        QVERIFY(!item->isChecked());

        item->trigger();
        QVERIFY(item->isChecked());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll())
                    .contains(u"Exec="_s + QCoreApplication::applicationFilePath() + u" --tray\n"_s));
        file.close();

        QVERIFY(QFile::remove(path)); // removed outside the program
        emit menu->aboutToShow();
        QVERIFY(!item->isChecked());
        // The item is unchecked after the outside removal, so this click creates the file again
        // and the next one deletes it.
        item->trigger();
        QVERIFY(QFile::exists(path));
        item->trigger();
        QVERIFY(!QFile::exists(path));
        QVERIFY(!item->isChecked());
    }

    void refusedAutostartIsReported()
    {
        Fixture f;
        // A file where the autostart folder belongs.
        QVERIFY(QDir(m_config.filePath(u"autostart"_s)).removeRecursively());
        QFile blocker(m_config.filePath(u"autostart"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto w = f.start();
        auto *item = w->findChild<QAction *>(u"miAutostart"_s);
        item->trigger();
        // trigger() has already set the check mark when writing fails, so the program has to take
        // it back to match the missing entry.
        QVERIFY(!item->isChecked());
        QCOMPARE(f.prompts.messages().size(), 1);
        QVERIFY(f.prompts.messages().first().text.startsWith(
            u"Der Autostart-Eintrag konnte nicht geändert werden:"_s));
        // The folder is shared, so a blocking file left here would make later autostart tests
        // fail.
        QVERIFY(QFile::remove(m_config.filePath(u"autostart"_s)));
    }

    void trayStartKeepsTheWindowHidden_data()
    {
        QTest::addColumn<bool>("trayAvailable");
        QTest::newRow("notification area") << true;
        QTest::newRow("none") << false;
    }

    void trayStartKeepsTheWindowHidden()
    {
        QFETCH(bool, trayAvailable);
        Fixture f;
        f.createAddressTable({{u"Müller"_s, u"Hans"_s, QDate(1976, 12, 13)}});
        f.tray.setAvailable(trayAvailable);
        auto w = f.start();
        w->startInTray();
        // The tool tip is set in both rows, even if there is no notification area to show it.
        QCOMPARE(f.tray.toolTip(), u"Heute:  1 Geburtstag"_s);
        if (trayAvailable) {
            QVERIFY(f.tray.isVisible());
            QVERIFY(!w->isVisible());
            f.tray.click(platform::LeftButtonDown);
            QVERIFY(w->isVisible());
        } else {
            // Without a notification area a hidden window could not be reached, so it starts
            // minimized instead. Qt counts a minimized window as visible, hence both checks.
            QVERIFY(w->isVisible());
            QVERIFY(w->isMinimized());
        }
    }
};

// Creates the QApplication that widgets need. The moc file has to be included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstReminder)
#include "tst_reminder.moc"
