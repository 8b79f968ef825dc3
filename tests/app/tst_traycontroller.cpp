/*
 * Exercises the main window together with its notification-area icon, its start sound, its
 * automatic closing and the messages of a second program start. The window tests prepare the
 * address table and stored settings in a fixture first, because the window reads them while it
 * starts, and then step the window's timers by hand instead of waiting. TimerHide applies the
 * start mode and puts up the icon, TimerRepeat repeats the birthday search, and TimerClose counts
 * down while the window is out of sight. Results are read back from the window, the fixture's
 * tray, sound and prompts, and the settings file. The gShownByUser flag separates a showing by the
 * start from one the user asked for, which ends the automatic hiding.
 */
#include "admin/DBSetupForm.h"
#include "app/MainWindowFixture.h"
#include "app/Settings.h"
#include "app/TTMFRIX.h"
#include "app/TimerDriver.h"
#include "app/TrayController.h"
#include "dataset/TableDataSet.h"
#include "engine/Table.h"
#include "platform/MouseMessage.h"
#include "platform/SettingsKey.h"
#include "platform/SingleInstance.h"

#include <QAction>
#include <QDataStream>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Birthdays seen from the fixture's today, 13.12.2026 (look-ahead 14. to 19.12.).
enum class Hits { None, AheadOnly, TodayOne, TodayTwo };

// Birth years differ on purpose, since a hit depends on day and month alone. Dora's 1 June lies
// outside both today and the look-ahead, so Hits::None means a filled table without a hit, not an
// empty one.
QList<FixturePerson> peopleFor(Hits hits)
{
    const FixturePerson today1{u"Heute"_s, u"Anna"_s, QDate(1980, 12, 13)};
    const FixturePerson today2{u"Auch"_s, u"Bernd"_s, QDate(1961, 12, 13)};
    const FixturePerson ahead{u"Bald"_s, u"Clara"_s, QDate(1975, 12, 15)};
    const FixturePerson summer{u"Sommer"_s, u"Dora"_s, QDate(1990, 6, 1)};
    switch (hits) {
    case Hits::None:
        return {summer};
    case Hits::AheadOnly:
        return {ahead, summer};
    case Hits::TodayOne:
        return {today1, ahead};
    case Hits::TodayTwo:
        return {today1, today2, summer};
    }
    // Reached just for a value outside the four enumerators; without it such a value would run off
    // the end of the function.
    return {};
}

// Gives null for a name no timer of the window has. The tests use the result at once, so the name
// must match the timer's object name exactly.
QTimer *timer(TTMFRIX &w, const QString &name)
{
    return w.findChild<QTimer *>(name);
}

} // namespace

// Lets Hits travel through the QVariant-based test columns. The macro specialises a template of
// the global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Hits)

class TstTrayController : public QObject {
    Q_OBJECT

private:
    // Starts the window and shows it as main() does; TimerHide is then pending.
    static std::unique_ptr<TTMFRIX> startShown(MainWindowFixture &f)
    {
        // start() leaves the window invisible; it is the showing that arms TimerHide.
        auto w = f.start();
        w->show();
        return w;
    }

    // Shows the window, lets TimerHide run and hides it with the hide command, so that it
    // waits in the notification area.
    static std::unique_ptr<TTMFRIX> startHidden(MainWindowFixture &f)
    {
        // TimerHide has to run before the hide command, because it is what puts the icon into the
        // notification area.
        auto w = startShown(f);
        (void)fireTimer(timer(*w, u"TimerHide"_s));
        // The click is handled synchronously, so the window is already hidden when this returns.
        w->findChild<QToolButton *>(u"TBAusblenden"_s)->click();
        return w;
    }

private slots:
    // Covers the borders of the count: zero and below give the plain title, 1 the singular, 2 and
    // more the plural, and 1000 is the last count with a text. From 1001 the result is an empty
    // optional, which stands for no icon.
    void toolTipText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("none") << 0 << u"Geburtstagssuche"_s << true;
        QTest::newRow("negative") << -1 << u"Geburtstagssuche"_s << true;
        QTest::newRow("one") << 1 << u"Heute:  1 Geburtstag"_s << true;
        QTest::newRow("two") << 2 << u"Heute:  2 Geburtstage"_s << true;
        QTest::newRow("1000") << 1000 << u"Heute:  1000 Geburtstage"_s << true;
        QTest::newRow("1001 gets no icon") << 1001 << QString() << false;
    }
    void toolTipText()
    {
        QFETCH(int, count);
        QFETCH(QString, tip);
        QFETCH(bool, hasIcon);
        const std::optional<QString> text = TrayController::toolTipFor(count);
        QCOMPARE(text.has_value(), hasIcon);
        // The comparison above has already ended the test if the optional and hasIcon disagree, so
        // the dereference meets a filled optional.
        if (hasIcon)
            QCOMPARE(*text, tip);
    }

    // Minutes become milliseconds in an int. Zero and negative minutes give no interval at all, so
    // they must not turn into a timer that fires at once.
    void closeInterval_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("interval"); // -1: never fires
        QTest::newRow("default 10") << 10 << 600000;
        QTest::newRow("one minute") << 1 << 60000;
        QTest::newRow("zero never closes") << 0 << -1;
        QTest::newRow("negative never closes") << -3 << -1;
        // 35791 * 60000 is 2147460000, just below INT_MAX (2147483647). One minute more would be
        // 2147520000 and overflow, so from 35792 on the interval is held at INT_MAX.
        QTest::newRow("longest exact") << 35791 << 35791 * 60000;
        QTest::newRow("too long is cut") << 35792 << INT_MAX;
        QTest::newRow("largest stored") << INT_MAX << INT_MAX;
    }
    void closeInterval()
    {
        QFETCH(int, minutes);
        QFETCH(int, interval);
        // An empty optional is mapped to -1, a value no row expects as a real interval, so one
        // column can describe both outcomes.
        QCOMPARE(TrayController::closeInterval(minutes).value_or(-1), interval);
    }

    // Mode 0 keeps the window visible whatever is found, mode 1 needs a birthday today or in the
    // look-ahead, mode 2 needs one today. The tooltip counts today's birthdays in each mode, so
    // the rows with look-ahead hits alone still expect the plain title.
    void startModes_data()
    {
        QTest::addColumn<int>("startArt");
        QTest::addColumn<Hits>("hits");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("tip");
        const QString none = u"Geburtstagssuche"_s;
        const QString one = u"Heute:  1 Geburtstag"_s;
        QTest::newRow("0 today") << 0 << Hits::TodayOne << true << one;
        QTest::newRow("0 ahead only") << 0 << Hits::AheadOnly << true << none;
        QTest::newRow("0 none") << 0 << Hits::None << true << none;
        QTest::newRow("1 today") << 1 << Hits::TodayOne << true << one;
        QTest::newRow("1 ahead only") << 1 << Hits::AheadOnly << true << none;
        QTest::newRow("1 none") << 1 << Hits::None << false << none;
        QTest::newRow("2 two today") << 2 << Hits::TodayTwo << true << u"Heute:  2 Geburtstage"_s;
        QTest::newRow("2 ahead only") << 2 << Hits::AheadOnly << false << none;
        QTest::newRow("2 none") << 2 << Hits::None << false << none;
        // A stored number outside 0 to 2 behaves like mode 0, so a damaged setting does not leave
        // the user without a window.
        QTest::newRow("other mode shows") << 5 << Hits::None << true << none;
    }
    void startModes()
    {
        QFETCH(int, startArt);
        QFETCH(Hits, hits);
        QFETCH(bool, visible);
        QFETCH(QString, tip);
        MainWindowFixture f;
        // Table and start mode must be in place before the window starts, since the search and the
        // settings are read from them.
        f.createAddressTable(peopleFor(hits));
        f.storeInteger(u"StartArt"_s, startArt);
        auto w = startShown(f);
        QTimer *hide = timer(*w, u"TimerHide"_s);
        QCOMPARE(hide->interval(), 500);
        QVERIFY(hide->isSingleShot());
        // Even in a mode that ends hidden the window is visible at first and has no icon yet; both
        // change when TimerHide runs.
        QVERIFY(w->isVisible());
        QVERIFY(!f.tray.isVisible());

        // Runs the timer's action right away instead of waiting for its 500 ms.
        QVERIFY(fireTimer(hide));
        QVERIFY(!hide->isActive());
        QCOMPARE(w->isVisible(), visible);
        QVERIFY(!w->isMinimized());
        // The icon appears in every row, also where the window stays visible, so the user can
        // reach its menu in both cases.
        QVERIFY(f.tray.isVisible());
        QCOMPARE(f.tray.toolTip(), tip);
        QVERIFY(!f.tray.icon().isNull());
        QCOMPARE(f.tray.contextMenu(), w->findChild<QMenu *>(u"PopupMenuHide"_s));
    }

    void hideTimerWaitsHalfASecond()
    {
        // The one real wait: the start mode acts on its own, without anybody driving the timer.
        MainWindowFixture f;
        f.createAddressTable(peopleFor(Hits::None));
        f.storeInteger(u"StartArt"_s, 2);
        auto w = startShown(f);
        // No event loop has run since the showing, so the timer cannot have fired before this
        // check.
        QVERIFY(w->isVisible());
        // The macro processes events while it polls, which lets the 500 ms timer fire. The limit
        // of 2000 ms leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 2000);
        QCOMPARE(f.tray.toolTip(), u"Geburtstagssuche"_s);
    }

    // Three conditions must hold together for the sound: the switch is on, a file is stored and
    // somebody has a birthday today. Each silent row breaks exactly one of them.
    void startSound_data()
    {
        QTest::addColumn<bool>("useSound");
        QTest::addColumn<QString>("file");
        QTest::addColumn<Hits>("hits");
        QTest::addColumn<bool>("plays");
        const QString wave = u"/klang/tusch.wav"_s;
        QTest::newRow("birthday today") << true << wave << Hits::TodayOne << true;
        QTest::newRow("only ahead") << true << wave << Hits::AheadOnly << false;
        QTest::newRow("no file") << true << QString() << Hits::TodayTwo << false;
        QTest::newRow("sound switched off") << false << wave << Hits::TodayOne << false;
    }
    void startSound()
    {
        QFETCH(bool, useSound);
        QFETCH(QString, file);
        QFETCH(Hits, hits);
        QFETCH(bool, plays);
        MainWindowFixture f;
        f.createAddressTable(peopleFor(hits));
        f.storeFlag(u"UseSound"_s, useSound);
        f.storeText(u"SoundFile"_s, file);
        auto w = startShown(f);
        // Showing the window plays nothing by itself; the sound belongs to the TimerHide step.
        QVERIFY(f.sound.played().isEmpty());
        QVERIFY(fireTimer(timer(*w, u"TimerHide"_s)));
        QCOMPARE(f.sound.played(), plays ? QStringList{file} : QStringList());
    }

    // Tooltip and sound belong to the start and are not renewed by the periodic search. The test
    // raises the number of today's birthdays from one to two in between, so that a renewed tooltip
    // would read differently.
    void refreshKeepsTheStartCount()
    {
        MainWindowFixture f;
        f.createAddressTable(peopleFor(Hits::TodayOne));
        f.storeFlag(u"UseSound"_s, true);
        f.storeText(u"SoundFile"_s, u"/klang/tusch.wav"_s);
        auto w = startShown(f);
        QVERIFY(fireTimer(timer(*w, u"TimerHide"_s)));
        QCOMPARE(f.tray.toolTip(), u"Heute:  1 Geburtstag"_s);
        QCOMPARE(f.sound.played().size(), 1);

        // Emil's 13 December is the fixture's today, so the next search has to find two people.
        f.addAddresses({{u"Neu"_s, u"Emil"_s, QDate(2001, 12, 13)}});
        QTimer *repeat = timer(*w, u"TimerRepeat"_s);
        // 2000000 ms are 33 minutes and 20 seconds. The timer is periodic, so it must still be
        // active after it has fired.
        QCOMPARE(repeat->interval(), 2000000);
        QVERIFY(!repeat->isSingleShot());
        QVERIFY(fireTimer(repeat));
        // Without this check the unchanged tooltip would prove nothing, as it would look the same
        // if the refresh had not searched at all.
        QCOMPARE(w->state().gStart.TodayCount, 2); // the refresh did search again
        QVERIFY(repeat->isActive());
        QVERIFY(w->isVisible());
        QCOMPARE(f.tray.toolTip(), u"Heute:  1 Geburtstag"_s);
        QCOMPARE(f.sound.played().size(), 1);

        // A later showing while the user never asked for the window runs TimerHide again; the
        // icon is there already and keeps its tooltip.
        w->hide();
        w->show();
        QVERIFY(fireTimer(timer(*w, u"TimerHide"_s)));
        QCOMPARE(f.tray.toolTip(), u"Heute:  1 Geburtstag"_s);
    }

    // A message box runs while timers can still fire, so a refresh can be triggered inside a
    // refresh. The test forces this and expects the inner one to do nothing; otherwise each open
    // box would bring up further boxes.
    void noRefreshWhileItsMessageIsOpen()
    {
        MainWindowFixture f;
        f.createAddressTable(peopleFor(Hits::TodayOne));
        auto w = startShown(f);
        QTimer *repeat = timer(*w, u"TimerRepeat"_s);
        // The path names a folder that has not been created. It is changed after the start, so
        // that the start itself still succeeds.
        w->state().gDBPath = f.root.filePath(u"weg"_s); // the searches fail from now on
        // Each message box stays open past the next periodic refresh.
        int firedWhileOpen = 0;
        // Called while a message box is open; it fires the periodic timer again and counts how
        // often that worked.
        f.prompts.whileOpen([&](const platform::Message &) { firedWhileOpen += fireTimer(repeat) ? 1 : 0; });
        // One refresh reports two failures, the day's overview and the month's, so two answers
        // must be queued before it begins.
        f.prompts.answer(platform::PromptAnswer::Ok);
        f.prompts.answer(platform::PromptAnswer::Ok);
        QVERIFY(fireTimer(repeat));
        f.prompts.whileOpen({});
        // The timer really did fire inside both boxes, yet the list below holds just the two
        // messages of the outer refresh.
        QCOMPARE(firedWhileOpen, 2);
        QStringList texts;
        for (const platform::Message &m : f.prompts.messages())
            texts << m.text;
        QCOMPARE(texts, (QStringList{u"Termello Rix <112>: Fehler beim Erstellen der Tagesübersicht."_s,
                                     u"Termello Rix <114>: Fehler beim Erstellen der Monatsübersicht."_s}));
        QVERIFY(f.prompts.errors().isEmpty());
        QVERIFY(repeat->isActive());

        // Once answered, the next refresh runs (and reports) again.
        f.prompts.answer(platform::PromptAnswer::Ok);
        f.prompts.answer(platform::PromptAnswer::Ok);
        QVERIFY(fireTimer(repeat));
        // The list of messages accumulates: two from the first refresh and two from this one.
        QCOMPARE(f.prompts.messages().size(), 4);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void hideCommands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("tool button") << u"TBAusblenden"_s;
        QTest::newRow("menu item") << u"miAusblenden1"_s;
        QTest::newRow("minimizing") << u"minimize"_s;
    }
    // All three ways must end in the same state: window hidden, icon visible, countdown running.
    void hideCommands()
    {
        QFETCH(QString, how);
        MainWindowFixture f;
        // Automatic closing is switched on so that TimerClose shows whether a command really went
        // through the hiding step, which starts the countdown.
        f.storeInteger(u"AutoBeenden"_s, 1);
        auto w = startShown(f);
        QVERIFY(fireTimer(timer(*w, u"TimerHide"_s)));
        QVERIFY(w->isVisible());
        QVERIFY(!timer(*w, u"TimerClose"_s)->isActive());
        if (how == u"minimize") {
            w->showMinimized();
            // The window is hidden in reply to its change of state, which may arrive with a later
            // event, hence the polling. The button and the menu item act at once.
            QTRY_VERIFY(!w->isVisible());
        } else if (auto *button = w->findChild<QToolButton *>(how)) {
            QVERIFY(button->isEnabled());
            button->click();
        } else {
            auto *action = w->findChild<QAction *>(how);
            QVERIFY(action->isEnabled());
            action->trigger();
        }
        QVERIFY(!w->isVisible());
        QVERIFY(f.tray.isVisible());
        QVERIFY(timer(*w, u"TimerClose"_s)->isActive());
        // Shown again, the window is not minimized.
        f.tray.click(platform::LeftButtonDown);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
    }

    void showCommands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("icon menu") << u"pmiAnzeigen"_s;
        QTest::newRow("left click on the icon") << u"click"_s;
        QTest::newRow("activation message") << u"message"_s;
    }
    // Each way must have the same three effects: the window appears, the wish of the user is
    // recorded and the running countdown stops.
    void showCommands()
    {
        QFETCH(QString, how);
        MainWindowFixture f;
        f.storeInteger(u"AutoBeenden"_s, 1);
        auto w = startHidden(f);
        QVERIFY(!w->isVisible());
        QVERIFY(timer(*w, u"TimerClose"_s)->isActive());
        // The window was shown once by startHidden(), but a showing by the start does not count as
        // the user's wish.
        QVERIFY(!w->state().gShownByUser);
        if (how == u"pmiAnzeigen")
            w->findChild<QAction *>(how)->trigger();
        else if (how == u"click")
            f.tray.click(platform::LeftButtonDown);
        else
            w->activationMessage(platform::ActivationMessage, platform::LeftButtonDown);
        QVERIFY(w->isVisible());
        QVERIFY(w->state().gShownByUser);
        QVERIFY(!timer(*w, u"TimerClose"_s)->isActive());
        // Once asked for, a showing no longer arms the automatic hiding.
        QVERIFY(!timer(*w, u"TimerHide"_s)->isActive());
    }

    void rightClickOnTheIconOpensItsMenu()
    {
        MainWindowFixture f;
        auto w = startHidden(f);
        auto *menu = w->findChild<QMenu *>(u"PopupMenuHide"_s);
        QVERIFY(!menu->isVisible());
        f.tray.click(platform::RightButtonDown);
        // The click has returned and the menu is open, so it is shown without blocking the caller.
        QVERIFY(menu->isVisible());
        QVERIFY(!w->isVisible()); // the window stays where it is
        QVERIFY(!w->state().gShownByUser);
        // Closes the popup before the window that owns the menu is destroyed.
        menu->hide();
    }

    void automaticCloseWritesTheSettings()
    {
        MainWindowFixture f;
        f.storeInteger(u"AutoBeenden"_s, 1);
        f.storeInteger(u"Closetime"_s, 3);
        f.storeInteger(u"StartArt"_s, 2);
        auto w = startShown(f);
        // Set in memory after the start, so a 9 in the settings file further down can come just
        // from the writing at the end of the program.
        w->state().gVorausschauTage = 9;               // a change of this run
        QVERIFY(fireTimer(timer(*w, u"TimerHide"_s))); // nothing today: hides
        QVERIFY(!w->isVisible());
        QTimer *close = timer(*w, u"TimerClose"_s);
        QVERIFY(close->isActive());
        QCOMPARE(close->interval(), 3 * 60000);
        // The spy has to be connected before the timer fires, because closed is emitted during
        // that call.
        QSignalSpy ended(w.get(), &TTMFRIX::closed);
        QVERIFY(fireTimer(close));
        QCOMPARE(ended.count(), 1); // the program ends, although the window was hidden
        QVERIFY(!close->isActive());
        QVERIFY(!f.tray.isVisible());
        const platform::SettingsKey stored(f.services.settingsFile);
        // The complete set of values is written, not merely the changed ones: 42 of the window
        // plus those of the reminder.
        QCOMPARE(stored.names().size(), 42 + reminderSettingNames().size());
        QCOMPARE(stored.integer(u"VorausschauTage"_s), 9);
        QCOMPARE(stored.integer(u"Closetime"_s), 3);
        // The placement record has a fixed length of 44 bytes and is also written when the window
        // is hidden at the end.
        QCOMPARE(stored.binary(u"MainForm"_s).value_or(QByteArray()).size(), 44);
    }

    // An unsaved edit makes closing ask the user, and Cancel refuses it. The countdown must then
    // start again, or a hidden window would stay open for good.
    void refusedAutomaticCloseIsTriedAgain()
    {
        MainWindowFixture f;
        f.createAddressTable({{u"Alt"_s, u"A"_s, QDate(1980, 5, 1)}});
        f.storeInteger(u"AutoBeenden"_s, 1);
        f.storeInteger(u"Closetime"_s, 2);
        auto w = startHidden(f);
        auto *table = w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        // Leaves the record in edit mode with a changed name, so that the close has something to
        // ask about.
        table->edit();
        table->fieldByName(u"Nachname"_s).setValue(u"Neu"_s);
        QTimer *close = timer(*w, u"TimerClose"_s);
        QSignalSpy ended(w.get(), &TTMFRIX::closed);

        // The user keeps the edit: the window stays, hidden, and counts down a full period again.
        f.prompts.answer(platform::PromptAnswer::Cancel);
        QVERIFY(fireTimer(close));
        QCOMPARE(f.prompts.messages().size(), 1);
        QCOMPARE(ended.count(), 0);
        QVERIFY(!w->isVisible());
        QVERIFY(table->isEditing());
        QVERIFY(close->isActive());
        QCOMPARE(close->interval(), 2 * 60000);
        // More than 119000 of the 120000 ms are left, which shows a new full period and not the
        // rest of an old one.
        QVERIFY(close->remainingTime() > 2 * 60000 - 1000);

        // The next try saves the edit and ends the program.
        f.prompts.answer(platform::PromptAnswer::Yes);
        QVERIFY(fireTimer(close));
        QCOMPARE(f.prompts.messages().size(), 2);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!close->isActive());
        QVERIFY(f.prompts.errors().isEmpty());
    }

    // Just the value 1 together with a positive number of minutes starts the countdown; 2 counts
    // as manual closing.
    void closeTimeChoices_data()
    {
        QTest::addColumn<int>("autoBeenden");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("counts");
        QTest::newRow("manual close") << 0 << 10 << false;
        QTest::newRow("automatic") << 1 << 10 << true;
        QTest::newRow("automatic, zero minutes") << 1 << 0 << false;
        QTest::newRow("other value is manual") << 2 << 10 << false;
    }
    void closeTimeChoices()
    {
        QFETCH(int, autoBeenden);
        QFETCH(int, minutes);
        QFETCH(bool, counts);
        MainWindowFixture f;
        f.storeInteger(u"AutoBeenden"_s, autoBeenden);
        f.storeInteger(u"Closetime"_s, minutes);
        auto w = startHidden(f);
        // Hiding works in every row; the settings decide nothing but the countdown.
        QVERIFY(!w->isVisible());
        QCOMPARE(timer(*w, u"TimerClose"_s)->isActive(), counts);
    }

    void showingInBetweenStopsTheCountdown()
    {
        MainWindowFixture f;
        f.storeInteger(u"AutoBeenden"_s, 1);
        f.storeInteger(u"Closetime"_s, 1);
        auto w = startHidden(f);
        QTimer *close = timer(*w, u"TimerClose"_s);
        QVERIFY(close->isActive());
        // Uses up a measurable part of the minute. At most 59750 ms are left afterwards, so the
        // later check for more than 59750 ms can tell a new period from a resumed one.
        QTest::qWait(300);
        QVERIFY(close->remainingTime() <= 60000 - 250);
        f.tray.click(platform::LeftButtonDown);
        QVERIFY(!close->isActive());
        w->findChild<QToolButton *>(u"TBAusblenden"_s)->click();
        QVERIFY(close->isActive());
        QVERIFY2(close->remainingTime() > 60000 - 250, "hiding again starts a full period");
        QVERIFY(w->isVisible() == false);
    }

    // Without a notification area a hidden window could not be brought back. Each step that would
    // hide it therefore minimizes it, and the countdown treats minimized like hidden.
    void withoutNotificationAreaTheWindowMinimizes()
    {
        MainWindowFixture f;
        f.tray.setAvailable(false);
        f.createAddressTable(peopleFor(Hits::None));
        f.storeInteger(u"StartArt"_s, 2);
        f.storeInteger(u"AutoBeenden"_s, 1);
        auto w = startShown(f);
        QVERIFY(fireTimer(timer(*w, u"TimerHide"_s)));
        // A minimized window still counts as visible in Qt, so this tells minimizing from hiding.
        QVERIFY(w->isVisible());
        QVERIFY(w->isMinimized());
        QTimer *close = timer(*w, u"TimerClose"_s);
        QVERIFY(close->isActive());

        // Restored from the task bar: the user wants the window.
        w->showNormal();
        // The change of the window state may arrive with a later event. Once it has, restoring
        // counts as the user's wish just like a click on the icon.
        QTRY_VERIFY(!w->isMinimized());
        QVERIFY(!close->isActive());
        QVERIFY(w->state().gShownByUser);

        // The hide command and minimizing keep the window within reach.
        w->findChild<QToolButton *>(u"TBAusblenden"_s)->click();
        QVERIFY(w->isVisible());
        QVERIFY(w->isMinimized());
        QVERIFY(close->isActive());
        w->showNormal();
        w->showMinimized();
        // Delivers the pending state change, so that a wrong hiding would already have happened
        // when the checks run.
        QCoreApplication::processEvents();
        QVERIFY(w->isVisible());
        QVERIFY(close->isActive());
    }

    // A later start of the program, a real second process, reaches the running window through
    // the single-instance socket: at any point of the window's life, also during its start-up.
    void secondStartActivatesTheRunningWindow_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shows");
        const int activation = platform::ActivationMessage;
        QTest::newRow("during the start-up")
            << u"starting"_s << activation << platform::LeftButtonDown << true;
        QTest::newRow("before the first showing")
            << u"waiting"_s << activation << platform::LeftButtonDown << true;
        QTest::newRow("hidden in the notification area")
            << u"hidden"_s << activation << platform::LeftButtonDown << true;
        QTest::newRow("middle button ignored")
            << u"waiting"_s << activation << platform::MiddleButtonDown << false;
        QTest::newRow("other message ignored") << u"waiting"_s << 999 << platform::LeftButtonDown << false;
    }
    void secondStartActivatesTheRunningWindow()
    {
        QFETCH(QString, when);
        QFETCH(int, message);
        QFETCH(int, code);
        QFETCH(bool, shows);
        // The socket gets a name in a temporary folder of its own, so that a running program or
        // another test cannot answer in its place.
        QTemporaryDir runtime;
        const QString name = runtime.filePath(u"TTMFRIX"_s);
        // Declared before the fixture and the window and therefore destroyed after them; the
        // fixture holds a bare pointer to it.
        platform::SingleInstance first(name);
        QCOMPARE(first.start(), platform::SingleInstance::Role::Primary);
        MainWindowFixture f;
        f.services.singleInstance = &first;
        f.storeInteger(u"AutoBeenden"_s, 1);
        f.storeInteger(u"StartArt"_s, 2); // nothing today: the start would hide the window

        QSignalSpy received(&first, &platform::SingleInstance::messageReceived);
        // Sends one message to the first instance and returns when it has arrived. A failed check
        // in here leaves the lambda, not the test function, so the checks after the call still
        // run.
        const auto laterStart = [&] {
            if (message != platform::ActivationMessage) { // another client, not the program
                QLocalSocket raw;
                raw.connectToServer(name);
                QVERIFY(raw.waitForConnected());
                QDataStream out(&raw);
                // The message consists of two 32-bit numbers, the message first and the code
                // second, in the byte order QDataStream uses by default.
                out << qint32(message) << qint32(code);
                QVERIFY(raw.waitForBytesWritten());
                QTRY_COMPARE(received.size(), 1);
                return;
            }
            QProcess second;
            // The path of the helper program comes from the build. Its arguments are the role, the
            // socket name and the button code to pass on.
            second.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                         {u"secondary"_s, name, QString::number(code)});
            QVERIFY(second.waitForStarted());
            // Polling keeps the event loop of this process running, which the first instance needs
            // to serve the socket. A blocking wait for the process would keep it from answering.
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
            QCOMPARE(second.exitCode(), 2); // it found the first instance and ended
            QTRY_COMPARE(received.size(), 1);
        };

        std::unique_ptr<TTMFRIX> w;
        if (when == u"starting") {
            // The second start comes while the first still asks for its data folder.
            f.storeDataFolder(QString());
            // Stands in for the modal run of the dialog: it sends the message first and then
            // confirms the dialog, so that the start can go on.
            f.services.runDataFolderDialog = [&](TDBSetupF &dialog) {
                laterStart();
                dialog.show(); // preselects an entry
                dialog.findChild<QPushButton *>(u"BBOk"_s)->click();
            };
            w = f.start();
            QVERIFY(!w->startupCancelled());
        } else {
            w = when == u"hidden" ? startHidden(f) : f.start();
            QVERIFY(!w->isVisible());
            // The countdown belongs to hiding. A window that was never shown is invisible too, but
            // does not count down.
            QCOMPARE(timer(*w, u"TimerClose"_s)->isActive(), when == u"hidden");
            laterStart();
        }
        if (!shows) {
            // Gives a wrongly accepted message time to show the window; checking at once would
            // pass in either case.
            QTest::qWait(100);
            QVERIFY(!w->isVisible());
            QVERIFY(!w->state().gShownByUser);
            return;
        }
        // In the start-up case the message came before f.start() had returned, so it must be kept
        // and still lead to a showing.
        QTRY_VERIFY(w->isVisible());
        QVERIFY(w->state().gShownByUser);
        QVERIFY(!timer(*w, u"TimerClose"_s)->isActive());
        // Asked for by the user, the window is not hidden by the start mode.
        QVERIFY(!timer(*w, u"TimerHide"_s)->isActive());
        w->show(); // as the program does after the start-up
        QVERIFY(!timer(*w, u"TimerHide"_s)->isActive());
        QVERIFY(f.prompts.errors().isEmpty());
    }
};

// Creates the application object and runs the private slots as tests, each once per row of its
// _data slot. The generated file below is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TstTrayController)
#include "tst_traycontroller.moc"
