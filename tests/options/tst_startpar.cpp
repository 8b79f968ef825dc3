/*
 * Checks that the settings dialog shows the stored settings, hands them over on OK, drops them on
 * cancel, and that they take effect at once or at the next start. A value travels from the
 * settings file into the window's state, from there into the controls, back into the state on OK,
 * and into the file when the window closes. Tests of a later start therefore close one ShownWindow
 * and open a second on the same fixture, which keeps the settings and the recorded sounds. Tests
 * of single controls build TStartParF directly on a local AppState.
 */
#include "app/TimerDriver.h"
#include "dataset/TableDataSet.h"
#include "options/OptionsFixture.h"
#include "options/SpinButton.h"
#include "options/StartParForm.h"
#include "platform/SettingsKey.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace optionstest;

namespace {

// The radio buttons are found by a composed object name: group RGStart with index 1 gives
// RGStartItem1. A name that does not exist gives null, and the callers use the result unchecked,
// so the index must be a real one.
QRadioButton *item(TStartParF &d, const QString &group, int index)
{
    return d.findChild<QRadioButton *>(group + u"Item"_s + QString::number(index));
}

// Opens the settings dialog from the menu and lets drive work in it.
void inSettings(ShownWindow &s, std::function<void(TStartParF &)> drive)
{
    // The callback is registered before the trigger, since trigger() does not return until the
    // dialog has been worked and closed.
    const auto shown = whenShown<TStartParF>(std::move(drive));
    s.command(u"miProgrammparameter"_s)->trigger();
    QVERIFY(*shown);
}

QTimer *timer(const ShownWindow &s, const QString &name)
{
    return s.w->findChild<QTimer *>(name);
}

// Closes the window as the user does, which writes the settings.
void closeWindow(ShownWindow &s)
{
    // After closing, the window is also released, so a following ShownWindow can take its values
    // from the settings file alone. s.w is null from here on, and s must not be used for further
    // lookups.
    QVERIFY(s.w->close());
    s.w.reset();
}

} // namespace

class TstStartPar : public QObject {
    Q_OBJECT

private slots:
    void showsTheSettings()
    {
        // The values are stored before the window is opened, because it reads them at its start.
        // They differ from what a fresh start shows, for example 25 minutes instead of 10, so a
        // control left at its default would be noticed.
        MainWindowFixture f;
        f.storeInteger(u"StartArt"_s, 1);
        f.storeInteger(u"AutoBeenden"_s, 1);
        f.storeInteger(u"Closetime"_s, 25);
        f.storeFlag(u"ShowHint"_s, false);
        f.storeFlag(u"UseSound"_s, true);
        f.storeText(u"SoundFile"_s, u"/klang/tusch.wav"_s);
        f.storeFlag(u"ClearIndexBeforeEdit"_s, true);
        f.storeText(u"NetDir"_s, u"1"_s);
        ShownWindow s(f);
        inSettings(s, [&](TStartParF &d) {
            QCOMPARE(d.windowTitle(), u" Einstellungen"_s);
            QCOMPARE(d.PageControl1->count(), 3);
            QCOMPARE(d.PageControl1->tabText(0), u"Allgemein"_s);
            QCOMPARE(d.PageControl1->tabText(1), u"Beenden"_s);
            QCOMPARE(d.PageControl1->tabText(2), u"Start"_s);
            QCOMPARE(d.PageControl1->currentIndex(), 0);
            QVERIFY(item(d, u"RGStart"_s, 1)->isChecked());
            QVERIFY(item(d, u"RGBeenden"_s, 1)->isChecked());
            QVERIFY(item(d, u"RGNetDir"_s, 1)->isChecked());
            QCOMPARE(d.EditMin->text(), u"25"_s);
            // The minutes cannot be typed, just changed by the spin buttons. The field is enabled
            // here because AutoBeenden is 1; manualGreysTheMinutes covers the other case.
            QVERIFY(d.EditMin->isReadOnly());
            QVERIFY(d.EditMin->isEnabled());
            QVERIFY(!d.CBHints->isChecked());
            QVERIFY(d.CBUseSound->isChecked());
            QCOMPARE(d.EditSound->text(), u"/klang/tusch.wav"_s);
            QVERIFY(d.CBIndex->isChecked());
            const QRect outer = s.w->frameGeometry();
            QVERIFY(qAbs(d.frameGeometry().center().x() - outer.center().x()) <= 1);
            QVERIFY(qAbs(d.frameGeometry().center().y() - outer.center().y()) <= 1);
        });
    }

    void okTakesEveryControl()
    {
        MainWindowFixture f;
        ShownWindow s(f);
        // Queued before the dialog opens, as SpeedButton1 asks for the file during its click.
        f.prompts.answerPath(u"/klang/neu.wav"_s);
        inSettings(s, [&](TStartParF &d) {
            d.CBHints->click();
            d.CBUseSound->click();
            d.SpeedButton1->click();
            d.CBIndex->click();
            d.PageControl1->setCurrentIndex(1);
            // This choice has to come before the spin clicks: with item 0 selected the spin button
            // is disabled and the clicks would have no effect.
            item(d, u"RGBeenden"_s, 1)->click();
            // Three steps down from the default 10 give the 7 expected below.
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(d.findChild<QToolButton *>(u"SPMinDown"_s), Qt::LeftButton);
            d.PageControl1->setCurrentIndex(2);
            item(d, u"RGStart"_s, 2)->click();
            item(d, u"RGNetDir"_s, 1)->click();
            d.BitBtnOk->click();
        });
        const AppState &state = s.w->state();
        QVERIFY(!state.gShowHints);
        QVERIFY(state.gStart.UseSound);
        QCOMPARE(state.gStart.SoundFile, u"/klang/neu.wav"_s);
        QVERIFY(state.gClearIndexBeforeEdit);
        QCOMPARE(state.gStart.AutoBeenden, 1);
        QCOMPARE(state.gStart.CloseTime, 7);
        QCOMPARE(state.gStart.StartArt, 2);
        QVERIFY(state.gNetDir);
        // The checks on state have to be finished before this call, which releases the window the
        // state belongs to.
        closeWindow(s);
        // Reading the file through a separate SettingsKey shows what was really written,
        // independent of the window's own state.
        const platform::SettingsKey stored(f.services.settingsFile);
        QCOMPARE(stored.flag(u"ShowHint"_s), false);
        QCOMPARE(stored.flag(u"UseSound"_s), true);
        QCOMPARE(stored.text(u"SoundFile"_s), u"/klang/neu.wav"_s);
        QCOMPARE(stored.flag(u"ClearIndexBeforeEdit"_s), true);
        QCOMPARE(stored.integer(u"AutoBeenden"_s), 1);
        QCOMPARE(stored.integer(u"Closetime"_s), 7);
        QCOMPARE(stored.integer(u"StartArt"_s), 2);
        QCOMPARE(stored.text(u"NetDir"_s), u"1"_s);
    }

    void cancelTakesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelTakesNothing()
    {
        QFETCH(bool, byEscape);
        MainWindowFixture f;
        ShownWindow s(f);
        // Remembered before the dialog opens, because OK changes the interval at once and a
        // cancelled dialog must leave it alone.
        const int interval = timer(s, u"TimerClose"_s)->interval();
        inSettings(s, [&](TStartParF &d) {
            d.CBHints->click();
            d.CBIndex->click();
            item(d, u"RGStart"_s, 1)->click();
            item(d, u"RGBeenden"_s, 1)->click();
            QTest::mouseClick(d.findChild<QToolButton *>(u"SPMinUp"_s), Qt::LeftButton);
            item(d, u"RGNetDir"_s, 1)->click();
            if (byEscape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.BitBtnCancel->click();
            QVERIFY(!d.isVisible());
        });
        const AppState &state = s.w->state();
        QVERIFY(state.gShowHints);
        QVERIFY(!state.gClearIndexBeforeEdit);
        QCOMPARE(state.gStart.StartArt, 0);
        QCOMPARE(state.gStart.AutoBeenden, 0);
        // The spin click had moved the field from 10 to 11, which must not reach the state.
        QCOMPARE(state.gStart.CloseTime, 10);
        QVERIFY(!state.gNetDir);
        QCOMPARE(timer(s, u"TimerClose"_s)->interval(), interval);
    }

    void automaticCloseTimer()
    {
        MainWindowFixture f;
        ShownWindow s(f);
        inSettings(s, [&](TStartParF &d) {
            item(d, u"RGBeenden"_s, 1)->click();
            // setText works on the read-only field, as that blocks user input but not the program.
            // One step down then leaves 5 minutes.
            d.EditMin->setText(u"6"_s); // as if spun there
            QTest::mouseClick(d.findChild<QToolButton *>(u"SPMinDown"_s), Qt::LeftButton);
            d.BitBtnOk->click();
        });
        QTimer *close = timer(s, u"TimerClose"_s);
        // 5 minutes * 60 * 1000 = 300000 milliseconds.
        QCOMPARE(close->interval(), 300000); // at once, not only at the next start
        QVERIFY(!close->isActive());
        s.part<QToolButton>(u"TBAusblenden"_s)->click(); // hidden: the countdown runs
        QVERIFY(close->isActive());
        // The spy must be connected before the timer fires, or it would miss the signal. Firing
        // the timer by hand saves waiting out the five minutes.
        QSignalSpy ended(s.w.get(), &TTMFRIX::closed);
        QVERIFY(fireTimer(close));
        QCOMPARE(ended.count(), 1);
    }

    void hintsOff()
    {
        MainWindowFixture f;
        ShownWindow s(f);
        // The pointer is kept across the dialog, so the check below shows that the tooltip of the
        // existing button is cleared without a restart.
        auto *voraus = s.part<QToolButton>(u"TBVoraus"_s);
        QCOMPARE(voraus->toolTip(), u"Vorausschauzeitraum bestimmen"_s);
        inSettings(s, [&](TStartParF &d) {
            QVERIFY(d.CBHints->isChecked());
            d.CBHints->click();
            d.BitBtnOk->click();
        });
        QCOMPARE(voraus->toolTip(), QString());
        QCOMPARE(s.part<QToolButton>(u"SPFiltern"_s)->toolTip(), QString());
        QCOMPARE(s.part<QToolButton>(u"TBAusblenden"_s)->toolTip(), QString());
    }

    void startModeAtTheNextStart_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("visible");
        QTest::newRow("always") << 0 << true;
        QTest::newRow("today or ahead") << 1 << false;
        QTest::newRow("today only") << 2 << false;
    }
    void startModeAtTheNextStart()
    {
        QFETCH(int, mode);
        QFETCH(bool, visible);
        MainWindowFixture f;
        f.createAddressTable({{u"Sommer"_s, u"Dora"_s, QDate(1990, 6, 1)}}); // no birthday near
        // The setting starts from a different mode than the one chosen in the dialog: 2 for mode
        // 0, otherwise 0. If both were equal, the test would pass even if OK or closing stored
        // nothing.
        f.storeInteger(u"StartArt"_s, mode == 0 ? 2 : 0);
        {
            // The first window lives in its own block and is closed in it, so that its settings
            // are written before the next window reads them.
            ShownWindow s(f);
            inSettings(s, [&](TStartParF &d) {
                item(d, u"RGStart"_s, mode)->click();
                d.BitBtnOk->click();
            });
            closeWindow(s);
        }
        ShownWindow next(f);
        // The window decides about hiding when this timer fires, so visibility is checked after
        // that. With no birthday near, modes 1 and 2 hide it and mode 0 leaves it open.
        QVERIFY(fireTimer(timer(next, u"TimerHide"_s)));
        QCOMPARE(next.w->isVisible(), visible);
    }

    void soundAtTheNextStart_data()
    {
        QTest::addColumn<bool>("useSound");
        QTest::newRow("switched on") << true;
        QTest::newRow("switched off") << false;
    }
    void soundAtTheNextStart()
    {
        QFETCH(bool, useSound);
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople()); // a birthday today
        // Stored as the opposite, so that the single click on the box in the dialog arrives at
        // useSound.
        f.storeFlag(u"UseSound"_s, !useSound);
        {
            ShownWindow s(f);
            // The start step of the first window is run before anything is changed. No sound file
            // is stored yet, so nothing is played even in the row that begins with the sound
            // switched on.
            QVERIFY(fireTimer(timer(s, u"TimerHide"_s)));
            f.prompts.answerPath(u"/klang/tusch.wav"_s);
            inSettings(s, [&](TStartParF &d) {
                d.CBUseSound->click();
                d.SpeedButton1->click();
                d.BitBtnOk->click();
            });
            QVERIFY(f.sound.played().isEmpty()); // nothing plays before the next start
            closeWindow(s);
        }
        ShownWindow next(f);
        QVERIFY(fireTimer(timer(next, u"TimerHide"_s)));
        // The recorded list belongs to the fixture and covers both windows, so exactly one entry
        // means that the second start alone played the file.
        QCOMPARE(f.sound.played(), useSound ? QStringList{u"/klang/tusch.wav"_s} : QStringList());
    }

    void indexOptionWhileEditing_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }
    void indexOptionWhileEditing()
    {
        QFETCH(bool, ticked);
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        f.storeFlag(u"ClearIndexBeforeEdit"_s, !ticked);
        ShownWindow s(f);
        inSettings(s, [&](TStartParF &d) {
            d.CBIndex->click();
            d.BitBtnOk->click();
        });
        auto *table = s.w->findChild<dataset::TableDataSet *>(u"TMain"_s);
        QCOMPARE(table->indexName(), u"pIndex"_s);
        table->first();
        table->edit();
        // With the option ticked, edit() leaves the table without an index name until cancel()
        // puts pIndex back. Without it, pIndex stays set throughout.
        QCOMPARE(table->indexName().isEmpty(), ticked); // taken off while the record is edited
        table->cancel();
        QCOMPARE(table->indexName(), u"pIndex"_s);
    }

    void manualGreysTheMinutes()
    {
        MainWindowFixture f;
        f.storeInteger(u"AutoBeenden"_s, 1);
        f.storeInteger(u"Closetime"_s, 33);
        ShownWindow s(f);
        inSettings(s, [&](TStartParF &d) {
            // Despite its name, window holds the Base colour, the background of an enabled field.
            // A disabled one is expected to take the Button colour instead.
            const QColor window = QApplication::palette().color(QPalette::Base);
            const QColor buttonFace = QApplication::palette().color(QPalette::Button);
            QCOMPARE(d.EditMin->palette().color(QPalette::Base), window);
            item(d, u"RGBeenden"_s, 0)->click();
            QVERIFY(!d.EditMin->isEnabled());
            QVERIFY(!d.SPMin->isEnabled());
            QCOMPARE(d.EditMin->palette().color(QPalette::Base), buttonFace);
            item(d, u"RGBeenden"_s, 1)->click();
            QVERIFY(d.EditMin->isEnabled());
            QCOMPARE(d.EditMin->palette().color(QPalette::Base), window);
            // Ends on item 0, so OK stores the manual choice while the greyed field still holds
            // 33. The minutes must survive for a later switch back.
            item(d, u"RGBeenden"_s, 0)->click();
            d.BitBtnOk->click();
        });
        QCOMPARE(s.w->state().gStart.AutoBeenden, 0);
        QCOMPARE(s.w->state().gStart.CloseTime, 33); // kept and written back
    }

    void minutesSpin_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");
        QTest::newRow("up") << u"10"_s << true << u"11"_s;
        QTest::newRow("up from 60 stays") << u"60"_s << true << u"60"_s;
        QTest::newRow("down from 1 stays") << u"1"_s << false << u"1"_s;
        // Without a number to step from, the field is set to 10 in place of a step; the limits
        // here are 1 and 60.
        QTest::newRow("empty") << QString() << false << u"10"_s;
        QTest::newRow("text") << u"x"_s << true << u"10"_s;
    }
    void minutesSpin()
    {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, result);
        AppState state;
        // With 0 the spin button would be disabled and the mouse clicks would change nothing.
        state.gStart.AutoBeenden = 1;
        platform::FakePrompts prompts;
        TStartParF d(state, prompts, nullptr, {});
        d.show();
        d.EditMin->setText(start);
        QTest::mouseClick(d.findChild<QToolButton *>(up ? u"SPMinUp"_s : u"SPMinDown"_s), Qt::LeftButton);
        QCOMPARE(d.EditMin->text(), result);
    }

    void soundFileDialog_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("systemFolderExists");
        QTest::addColumn<QString>("folder"); // "system", "program" or a path
        QTest::addColumn<QString>("fileName");
        QTest::newRow("set file") << u"/klang/alt/tusch.wav"_s << true << u"/klang/alt"_s << u"tusch.wav"_s;
        QTest::newRow("no file, system sounds") << QString() << true << u"system"_s << QString();
        QTest::newRow("no file, no system sounds") << QString() << false << u"program"_s << QString();
    }
    void soundFileDialog()
    {
        QFETCH(QString, current);
        QFETCH(bool, systemFolderExists);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QTemporaryDir sounds;
        AppState state;
        state.gTMRIXPath = u"/opt/termello/"_s;
        state.gStart.SoundFile = current;
        platform::FakePrompts prompts;
        TStartParF d(state, prompts, nullptr, {});
        // sounds.path() exists as long as sounds lives; the name below it is never created and so
        // serves as the missing folder.
        const QString systemFolder = systemFolderExists ? sounds.path() : sounds.filePath(u"fehlt"_s);
        d.setSystemSoundFolder(systemFolder);
        prompts.answerPath(std::nullopt); // cancelled: the text stays
        d.SpeedButton1->click();
        QCOMPARE(d.EditSound->text(), current);
        prompts.answerPath(u"/klang/neu.wav"_s);
        d.SpeedButton1->click();
        QCOMPARE(d.EditSound->text(), u"/klang/neu.wav"_s);
        // The first request is the one to check, because it was made while the field still held
        // current. By the end the field holds the newly chosen path.
        const platform::FileRequest &request = prompts.records().first().file;
        // system and program stand for paths known only at run time; other text is compared as it
        // is. A set file is split at its last slash, so /klang/alt/tusch.wav gives folder
        // /klang/alt and name tusch.wav.
        const QString expectedFolder = folder == u"system"_s    ? systemFolder
                                       : folder == u"program"_s ? state.gTMRIXPath
                                                                : folder;
        QCOMPARE(request.folder, expectedFolder);
        QCOMPARE(request.fileName, fileName);
        QCOMPARE(request.filter, u"WAVE-Dateien (*.wav)|*.wav"_s);
        QCOMPARE(request.defaultSuffix, u"wav"_s);
        QCOMPARE(prompts.records().size(), 2);
        QCOMPARE(prompts.records()[0].call, platform::FakePrompts::Call::OpenFile);
    }

    void testPlay()
    {
        MainWindowFixture f;
        ShownWindow s(f);
        inSettings(s, [&](TStartParF &d) {
            d.EditSound->clear();
            d.SpeedButton2->click();
            QVERIFY(f.sound.played().isEmpty());
            d.EditSound->setText(u"/klang/probe.wav"_s);
            f.sound.setResult(false); // a file that cannot be played stays silent
            d.SpeedButton2->click();
            // The path played is the one in the field, before any OK. The empty field clicked
            // earlier has added no entry.
            QCOMPARE(f.sound.played(), QStringList{u"/klang/probe.wav"_s});
            QVERIFY(d.isVisible());
            QVERIFY(!d.CBUseSound->isChecked()); // a test play needs no switch
        });
        // No prompt of any kind was raised, so the failed playback was not reported to the user.
        QVERIFY(f.prompts.records().isEmpty());
    }

    void help()
    {
        MainWindowFixture f;
        QList<int> topics;
        // Set before the window is created, so that the window and its dialogs work with this
        // callback.
        f.services.showHelpTopic = [&topics](int topic) { topics << topic; };
        ShownWindow s(f);
        inSettings(s, [&](TStartParF &d) {
            QCOMPARE(d.property("helpTopic").toInt(), 131);
            d.BitBtnHelp->click();
            QTest::keyClick(&d, Qt::Key_F1);
            QVERIFY(d.isVisible());
        });
        QCOMPARE(topics, (QList<int>{131, 131}));
    }

    void startTabTakesAnotherBox()
    {
        AppState state;
        platform::FakePrompts prompts;
        TStartParF d(state, prompts, nullptr, {});
        QVERIFY(d.tabLayout(2));
        QCOMPARE(d.tabLayout(2)->parentWidget(), d.PageControl1->widget(2));
        // The pages are numbered 0 to 2; an index past the end gives null instead of a layout.
        QVERIFY(d.tabLayout(3) == nullptr);
    }
    // The box on the "Start" tab reads the autostart entry from the file system each time and
    // writes or removes it on OK only.
    void autostartBoxShowsTheFileSystem()
    {
        QTemporaryDir config;
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // The guard restores the variable even when a failed check leaves the function early.
        // Locals are destroyed in reverse order, so the window goes first, then the variable is
        // restored, and the temporary folder is removed last.
        const auto restore = qScopeGuard([&before] { qputenv("XDG_CONFIG_HOME", before); });
        const QString entry = config.filePath(u"autostart/de.velcora.termello.desktop"_s);
        MainWindowFixture f;
        ShownWindow s(f);
        // One visit to the dialog: expected is the state the box must show on opening, check the
        // state it is given, and ok chooses between OK and Cancel.
        const auto setBox = [&s](bool expected, bool check, bool ok) {
            inSettings(s, [&](TStartParF &d) {
                auto *box = d.findChild<QCheckBox *>(u"CBAutostart"_s);
                QVERIFY(box);
                QCOMPARE(box->parentWidget(), d.PageControl1->widget(2));
                QCOMPARE(box->text(), u"Beim Anmelden starten"_s);
                QCOMPARE(box->isChecked(), expected);
                // setChecked sets a definite state where click() would flip it, so a visit can
                // also confirm a box that is already right.
                box->setChecked(check);
                (ok ? d.BitBtnOk : d.BitBtnCancel)->click();
            });
        };
        setBox(false, true, false); // Cancel writes nothing
        QVERIFY(!QFile::exists(entry));
        setBox(false, true, true);
        QVERIFY(QFile::exists(entry));
        // Confirming a ticked box keeps the entry; the remove() below fails if the file is gone.
        setBox(true, true, true);
        QVERIFY(QFile::remove(entry)); // removed outside the program
        // The box must open unticked although the last OK had ticked it, which shows that it
        // follows the file and not a remembered value.
        setBox(false, false, true);
        QVERIFY(!QFile::exists(entry));
        setBox(false, true, true);
        // The entry written by the visit before is now removed through the dialog itself.
        setBox(true, false, true);
        QVERIFY(!QFile::exists(entry));
    }
};

QTEST_MAIN(TstStartPar)
#include "tst_startpar.moc"
