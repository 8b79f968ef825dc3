/*
 * Checks how the look-ahead period is asked for, corrected, stored and then used by the main
 * window. The dialog shows days ahead, while the state and the result of AskLookAheadDays hold one
 * more, so 14 typed days become 15. Tests with a main window prepare settings and addresses first,
 * then open ShownWindow, register a whenShown callback and trigger the command. The callback works
 * in the open dialog while that command is still running, so checks on the resulting state come
 * after it. The spin button and help tests build the dialog directly.
 */
#include "options/InputForm.h"
#include "options/OptionsFixture.h"
#include "options/SpinButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace optionstest;

namespace {

const QString minimumMessage(const QString &typed)
{
    return u"Die Eingabe \""_s + typed +
           u"\" ist außerhalb des definierten Bereiches. \rEs wird deshalb die minimal mögliche Vorauschauzeit verwendet."_s;
}

const QString maximumMessage(const QString &typed)
{
    return u"Die Eingabe \""_s + typed +
           u"\" ist außerhalb des definierten Bereiches. \rEs wird deshalb die maximal mögliche Vorauschauzeit verwendet."_s;
}

// Selecting everything first makes the keys replace the old content; without it, 14 typed into a
// field holding 6 would be added to the 6. An empty text has no keys to send, so Delete removes
// the selection instead.
void typeDays(TInputF &d, const QString &text)
{
    d.EditValue->selectAll();
    if (text.isEmpty())
        QTest::keyClick(d.EditValue, Qt::Key_Delete);
    else
        QTest::keyClicks(d.EditValue, text);
}

QString aheadHeading(const ShownWindow &s)
{
    return s.part<QLabel>(u"BLabel2"_s)->text();
}

} // namespace

class TstLookAhead : public QObject {
    Q_OBJECT

private slots:
    void bounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");   // of the first OK; empty: none
        QTest::addColumn<QString>("corrected"); // the field after the first OK
        QTest::addColumn<int>("stored");        // gVorausschauTage after OK (a second one if refused)
        // A number below the range is corrected to 1, and the second OK stores 1 + 1 = 2.
        QTest::newRow("0") << u"0"_s << minimumMessage(u"0"_s) << u"1"_s << 2;
        QTest::newRow("-3") << u"-3"_s << minimumMessage(u"-3"_s) << u"1"_s << 2;
        QTest::newRow("1") << u"1"_s << QString() << u"1"_s << 2;
        QTest::newRow("14") << u"14"_s << QString() << u"14"_s << 15;
        QTest::newRow("21") << u"21"_s << QString() << u"21"_s << 22;
        QTest::newRow("22") << u"22"_s << maximumMessage(u"22"_s) << u"21"_s << 22;
        QTest::newRow("30") << u"30"_s << maximumMessage(u"30"_s) << u"21"_s << 22;
        // An empty field is accepted without a message, and the period is then 7, as it was
        // before.
        QTest::newRow("empty") << QString() << QString() << QString() << 7;
        // -1 marks input without a number to correct to: the text stays in the field and the
        // period is expected to remain 7.
        QTest::newRow("abc") << u"abc"_s << u"Die Eingabe \"abc\" ist keine gültige Zahl"_s << u"abc"_s << -1;
    }
    void bounds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, corrected);
        QFETCH(int, stored);
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        ShownWindow s(f);
        const auto shown = whenShown<TInputF>([&](TInputF &d) {
            QCOMPARE(d.EditValue->text(), u"6"_s); // the stored 7 is six days ahead
            typeDays(d, typed);
            // The answer has to be waiting before the click, because the message is raised while
            // click() is still running.
            if (!message.isEmpty())
                f.prompts.answer(platform::PromptAnswer::Ok);
            d.BitBtn1->click();
            if (message.isEmpty()) {
                QVERIFY(!d.isVisible());
                return;
            }
            QVERIFY(d.isVisible()); // refused: the dialog stays
            QCOMPARE(d.EditValue->text(), corrected);
            // Text that is no number is left in place but selected and focused, so the next key
            // typed replaces it.
            if (stored < 0) {
                QCOMPARE(d.EditValue->selectedText(), typed);
                QCOMPARE(d.focusWidget(), d.EditValue);
                return; // Escape from the driver
            }
            // close() returns false when the close event is refused. Escape and Abbrechen still
            // leave a dialog that has refused an OK, as cancelKeepsThePeriod checks.
            QVERIFY(!d.close()); // the close box does not close it now
            d.BitBtn1->click();  // a second OK takes the corrected number
            QVERIFY(!d.isVisible());
        });
        s.command(u"miVorausschau"_s)->trigger();
        QVERIFY(*shown);
        const QList<platform::Message> messages = f.prompts.messages();
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(messages.first().text, message);
        QCOMPARE(s.w->state().gVorausschauTage, stored < 0 ? 7 : stored);
        // The day records must follow the period: 14 typed days need 15 entries, and a refused
        // text leaves the 7 there were.
        QCOMPARE(s.w->state().gTagRecs.size(), stored < 0 ? 7 : stored);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void searchesRunWithTheNewPeriod()
    {
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        ShownWindow s(f);
        QVERIFY2(aheadHeading(s).startsWith(u"6-Tage-Vorausschau"_s), qPrintable(aheadHeading(s)));
        QCOMPARE(s.w->state().gStart.AheadCount, 1); // 15.12.; 23.12. lies beyond
        s.part<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
        const auto shown = whenShown<TInputF>([](TInputF &d) {
            typeDays(d, u"14"_s);
            QTest::keyClick(d.EditValue, Qt::Key_Return); // the default button
        });
        s.part<QToolButton>(u"TBVoraus"_s)->click();
        QVERIFY(*shown);
        QCOMPARE(s.w->state().gVorausschauTage, 15);
        QVERIFY2(aheadHeading(s).startsWith(u"14-Tage-Vorausschau"_s), qPrintable(aheadHeading(s)));
        // Six days reach the 15.12. but not the 23.12.; fourteen reach both, which shows that the
        // search ran again and not just the heading changed.
        QCOMPARE(s.w->state().gStart.AheadCount, 2);
        QCOMPARE(s.part<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TABAusgabe"_s);
    }

    void cancelKeepsThePeriod_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("refused 0, Escape") << u"0"_s << true;
        QTest::newRow("refused 30, Abbrechen") << u"30"_s << false;
        QTest::newRow("refused text, Abbrechen") << u"x1"_s << false;
        QTest::newRow("typed 3, Escape") << u"3"_s << true;
    }
    void cancelKeepsThePeriod()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEscape);
        MainWindowFixture f;
        // 10 differs from the 7 used when nothing is stored, so a fall back to that value would be
        // noticed. The field shows 10 - 1 = 9.
        f.storeInteger(u"VorausschauTage"_s, 10);
        f.createAddressTable(birthdayPeople());
        ShownWindow s(f);
        const QString heading = aheadHeading(s);
        const auto shown = whenShown<TInputF>([&](TInputF &d) {
            QCOMPARE(d.EditValue->text(), u"9"_s);
            typeDays(d, typed);
            // 3 is valid and OK would accept it, so that row cancels straight away. The other rows
            // go through a refused OK first, and cancelling must also drop what that left in the
            // field, such as 30 corrected to 21.
            if (typed != u"3"_s) {
                f.prompts.answer(platform::PromptAnswer::Ok);
                d.BitBtn1->click();
                QVERIFY(d.isVisible());
            }
            if (byEscape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.BitBtn2->click();
            QVERIFY(!d.isVisible());
        });
        s.command(u"miVorausschau"_s)->trigger();
        QVERIFY(*shown);
        QCOMPARE(s.w->state().gVorausschauTage, 10);
        QCOMPARE(aheadHeading(s), heading);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void spinButton_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");
        QTest::newRow("up") << u"6"_s << true << u"7"_s;
        QTest::newRow("down") << u"6"_s << false << u"5"_s;
        QTest::newRow("up from 21 stays") << u"21"_s << true << u"21"_s;
        QTest::newRow("down from 1 stays") << u"1"_s << false << u"1"_s;
        // A step down is not held to the upper limit: 30 - 1 = 29 stays although it is above 21. A
        // step up from 30 is, and lands on 21.
        QTest::newRow("down from 30") << u"30"_s << false << u"29"_s;
        QTest::newRow("up from 30") << u"30"_s << true << u"21"_s;
        // Without a number to step from, the field is set to 6 instead of being stepped.
        QTest::newRow("empty") << QString() << true << u"6"_s;
        QTest::newRow("text") << u"abc"_s << false << u"6"_s;
    }
    void spinButton()
    {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, result);
        platform::FakePrompts prompts;
        TInputF d(prompts, {});
        d.show();
        d.EditValue->setText(start);
        QTest::mouseClick(d.findChild<QToolButton *>(up ? u"SPMinUp"_s : u"SPMinDown"_s), Qt::LeftButton);
        QCOMPARE(d.EditValue->text(), result);
    }

    void askLookAheadDays_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");
        QTest::newRow("7 days") << u"7"_s << 8;
        // 05 is read as 5, so the result is 6 and the field is rewritten as 5 on OK.
        QTest::newRow("leading zero") << u"05"_s << 6;
    }
    void askLookAheadDays()
    {
        QFETCH(QString, typed);
        QFETCH(int, size);
        platform::FakePrompts prompts;
        QWidget owner;
        owner.setGeometry(100, 100, 800, 600);
        owner.show();
        const auto shown = whenShown<TInputF>([&](TInputF &d) {
            QCOMPARE(d.windowTitle(), u" Vorausschauzeitraum bestimmen"_s);
            QCOMPARE(d.Label1->text(),
                     u"Tragen Sie die Anzahl der Tage ein,\ndie das Programm voraussuchen soll.\n\n"
                     u"Sie können zwischen 1 und 21 Tagen\nvoraussuchen lassen."_s);
            QCOMPARE(d.focusWidget(), d.EditValue);
            const QRect outer = owner.frameGeometry();
            QVERIFY(qAbs(d.frameGeometry().center().x() - outer.center().x()) <= 1);
            typeDays(d, typed);
            d.BitBtn1->click();
            QCOMPARE(d.EditValue->text(), QString::number(size - 1));
        });
        QCOMPARE(options::AskLookAheadDays(3, prompts, {}, &owner), std::optional<int>(size));
        QVERIFY(*shown);
    }

    void helpNumbers()
    {
        platform::FakePrompts prompts;
        QList<int> topics;
        TInputF d(prompts, [&topics](int topic) { topics << topic; });
        d.show();
        QCOMPARE(d.property("helpTopic").toInt(), 126);
        d.EditValue->setFocus();
        QTest::keyClick(d.EditValue, Qt::Key_F1);
        d.BitBtn1->setFocus();
        QTest::keyClick(d.BitBtn1, Qt::Key_F1);
        // The dialog itself carries 126, yet F1 in the field and on the OK button both report 127,
        // so the dialog's number is not the one used there.
        QCOMPARE(topics, (QList<int>{127, 127}));
        QVERIFY(d.isVisible());
    }
};

QTEST_MAIN(TstLookAhead)
#include "tst_lookahead.moc"
