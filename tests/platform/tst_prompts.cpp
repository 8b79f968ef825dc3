/*
 * Tests three things: conversions of prompt text, filters and button sets; real Qt message boxes
 * and file dialogs; and a scripted fake that takes their place in tests. A real dialog blocks its
 * caller in a nested event loop, so a test first arms a timer and then opens the dialog; the timer
 * fires inside that loop, finds the active modal widget and answers it. The fake needs no event
 * loop: answers are queued first, the calls use them up, and the test then reads back the recorded
 * calls, the errors and the number of answers left over.
 */
#include "platform/FakePrompts.h"
#include "platform/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using namespace platform;

// These make the enums usable as column types in the data tables. The macro specialises a Qt
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(platform::PromptKind)
Q_DECLARE_METATYPE(platform::PromptButtons)
Q_DECLARE_METATYPE(platform::PromptAnswer)

namespace {

// Answers the next modal message boxes, one button per box in the given order
// (NoButton = Escape), each once it is shown and the previous one is gone.
void clickWhenShown(QList<QMessageBox::StandardButton> sequence)
{
    // On the heap because the timer must outlive this function: it fires only later, when the
    // caller has opened a box and that box runs its event loop.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The QPointer turns null by itself once the answered box is destroyed, which is how a later
    // tick learns that the box is gone.
    auto previous = std::make_shared<QPointer<QMessageBox>>();
    // The sequence is captured by value and the lambda is mutable, since each answered box takes
    // one entry off this private copy.
    QObject::connect(timer, &QTimer::timeout, [timer, sequence, previous]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A tick without a visible message box just waits for the next one. While the box answered
        // last still exists nothing is clicked either, so one box can't use up two answers.
        if (!box || !box->isVisible() || *previous)
            return;
        *previous = box;
        // takeFirst() needs a non-empty list, so callers must pass at least one button. Later
        // ticks are covered because the timer stops as soon as the last entry is taken.
        const QMessageBox::StandardButton button = sequence.takeFirst();
        if (sequence.isEmpty()) {
            // Stopped before the click below, so no tick can come back to the empty list.
            // deleteLater() is used because the timer is still delivering its own timeout here.
            timer->stop();
            timer->deleteLater();
        }
        // Any other value must name a button the box really has, as button() returns null for one
        // that is absent.
        if (button == QMessageBox::NoButton)
            box->reject(); // the Escape key or the close box
        else
            box->button(button)->click();
    });
    timer->start();
}

// Joins the flags of a box's buttons into one value, so a set can be compared in one step: a box
// with Yes and No gives Yes | No, whatever the order on screen.
QMessageBox::StandardButtons shownButtons(const QMessageBox &box)
{
    QMessageBox::StandardButtons out;
    for (QAbstractButton *button : box.buttons())
        out |= box.standardButton(button);
    return out;
}

} // namespace

class TstPrompts : public QObject {
    Q_OBJECT

private slots:
    // Either line end, and either order of the pair, counts as one break and comes out as a single
    // line feed.
    void screenLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"Fehler beim Setzen des Filters."_qs
                               << u"Fehler beim Setzen des Filters."_qs;
        QTest::newRow("cr") << u"a\rb"_qs << u"a\nb"_qs;
        QTest::newRow("crlf one break") << u"a\r\nb"_qs << u"a\nb"_qs;
        // The reversed pair is one break too; turning the two characters into line feeds one by
        // one would show an empty line in the middle of the sentence.
        QTest::newRow("lfcr one break") << u"bzw.\n\res ist"_qs << u"bzw.\nes ist"_qs;
        // Two equal characters are not a pair, so they stay two breaks and the empty line between
        // the sentences survives.
        QTest::newRow("cr cr empty line") << u"Eingabefehler!\r\rDie"_qs << u"Eingabefehler!\n\nDie"_qs;
        QTest::newRow("lf") << u"a\nb"_qs << u"a\nb"_qs;
        // Three characters give two breaks: one pair and one carriage return left over.
        QTest::newRow("crlf cr") << u"a\r\n\rb"_qs << u"a\n\nb"_qs;
        QTest::newRow("trailing cr") << u"a\r"_qs << u"a\n"_qs;
        QTest::newRow("empty") << QString() << QString();
    }

    void screenLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(screenText(text), shown);
    }

    // The input is a chain of description|patterns pairs. The Qt form puts the patterns in
    // parentheses, separated by blanks, and joins the entries with two semicolons.
    void fileFilter_data()
    {
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QString>("qt");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("wave") << u"WAVE-Dateien (*.wav)|*.wav"_qs << u"WAVE-Dateien (*.wav)"_qs;
        // The two blanks inside the description must come through the conversion unchanged.
        QTest::newRow("csv two blanks")
            << u"Allgemeines Textformat  (*.csv)|*.csv"_qs << u"Allgemeines Textformat  (*.csv)"_qs;
        QTest::newRow("no patterns in text") << u"Text|*.txt;*.csv"_qs << u"Text (*.txt *.csv)"_qs;
        // The description already ends with its own pattern list, which is replaced by the
        // blank-separated one instead of getting a second list behind it.
        QTest::newRow("semicolons in text")
            << u"Tabellen (*.db;*.px)|*.db;*.px"_qs << u"Tabellen (*.db *.px)"_qs;
        // Parentheses that hold something other than the patterns belong to the description, so
        // the pattern list is added after them.
        QTest::newRow("other parentheses") << u"Excel (alt)|*.txt"_qs << u"Excel (alt) (*.txt)"_qs;
        QTest::newRow("two pairs") << u"CSV|*.csv|Alle Dateien (*.*)|*.*"_qs
                                   << u"CSV (*.csv);;Alle Dateien (*.*)"_qs;
        // A description without a pattern part matches everything, hence the lone asterisk.
        QTest::newRow("missing pattern") << u"Alles"_qs << u"Alles (*)"_qs;
        // With no description there must be no leading blank before the parenthesis.
        QTest::newRow("no description") << u"|*.wav"_qs << u"(*.wav)"_qs;
    }

    void fileFilter()
    {
        QFETCH(QString, pipe);
        QFETCH(QString, qt);
        QCOMPARE(qtFileFilter(pipe), qt);
    }

    void buttonSets_data()
    {
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<QList<PromptAnswer>>("offered");
        // The answer that Escape stands for: Cancel where the set has it, otherwise No, and Ok
        // when that is the only button.
        QTest::addColumn<PromptAnswer>("escape");
        using A = PromptAnswer;
        QTest::newRow("ok") << PromptButtons::Ok << QList<A>{A::Ok} << A::Ok;
        QTest::newRow("ok cancel") << PromptButtons::OkCancel << QList<A>{A::Ok, A::Cancel} << A::Cancel;
        QTest::newRow("yes no") << PromptButtons::YesNo << QList<A>{A::Yes, A::No} << A::No;
        QTest::newRow("yes no cancel")
            << PromptButtons::YesNoCancel << QList<A>{A::Yes, A::No, A::Cancel} << A::Cancel;
        QTest::newRow("yes cancel") << PromptButtons::YesCancel << QList<A>{A::Yes, A::Cancel} << A::Cancel;
    }

    void buttonSets()
    {
        QFETCH(PromptButtons, buttons);
        QFETCH(QList<PromptAnswer>, offered);
        QFETCH(PromptAnswer, escape);
        // All four answers are tried against the set, so a set that offers too much fails just
        // like one that offers too little.
        for (const PromptAnswer a :
             {PromptAnswer::Ok, PromptAnswer::Cancel, PromptAnswer::Yes, PromptAnswer::No})
            QCOMPARE(offers(buttons, a), offered.contains(a));
        QCOMPARE(escapeAnswer(buttons), escape);
    }

    // Icons and buttons travel as int because the shown column holds several button flags joined
    // together, which is no single enum value.
    void messageBoxBuilt_data()
    {
        QTest::addColumn<PromptKind>("kind");
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<int>("helpContext");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("escapeButton");
        using B = QMessageBox;
        QTest::newRow("information ok") << PromptKind::Information << PromptButtons::Ok << 0
                                        << int(B::Information) << int(B::Ok) << int(B::Ok) << int(B::Ok);
        // The help context 113 adds a Help button to a set that names only Ok; the default and the
        // Escape button stay Ok.
        QTest::newRow("error ok help") << PromptKind::Error << PromptButtons::Ok << 113 << int(B::Critical)
                                       << int(B::Ok | B::Help) << int(B::Ok) << int(B::Ok);
        QTest::newRow("confirmation yes no cancel")
            << PromptKind::Confirmation << PromptButtons::YesNoCancel << 0 << int(B::Question)
            << int(B::Yes | B::No | B::Cancel) << int(B::Yes) << int(B::Cancel);
        QTest::newRow("confirmation yes cancel")
            << PromptKind::Confirmation << PromptButtons::YesCancel << 0 << int(B::Question)
            << int(B::Yes | B::Cancel) << int(B::Yes) << int(B::Cancel);
        // Without a Cancel button Escape falls to No, while Enter still means Yes.
        QTest::newRow("warning yes no") << PromptKind::Warning << PromptButtons::YesNo << 0 << int(B::Warning)
                                        << int(B::Yes | B::No) << int(B::Yes) << int(B::No);
        QTest::newRow("information ok cancel")
            << PromptKind::Information << PromptButtons::OkCancel << 0 << int(B::Information)
            << int(B::Ok | B::Cancel) << int(B::Ok) << int(B::Cancel);
    }

    void messageBoxBuilt()
    {
        QFETCH(PromptKind, kind);
        QFETCH(PromptButtons, buttons);
        QFETCH(int, helpContext);
        QFETCH(int, icon);
        QFETCH(int, shown);
        QFETCH(int, defaultButton);
        QFETCH(int, escapeButton);
        // The text mixes a carriage return with characters that look like markup. The empty
        // caption asks for the standard one of this kind.
        const Message m{kind, QString(), u"Termello Rix <120>: Fehler.\rZeile <b>zwei</b>"_qs, buttons,
                        helpContext};
        // The box is only built, not shown, so its properties can be checked without an event loop
        // or a timer.
        const auto box = QtPrompts::createMessageBox(m);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->windowTitle(), standardCaption(kind));
        QCOMPARE(box->text(), u"Termello Rix <120>: Fehler.\nZeile <b>zwei</b>"_qs);
        // Plain text has to be set explicitly: Qt's automatic detection could take the <b> for
        // rich text and swallow the tags.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(int(shownButtons(*box)), shown);
        QCOMPARE(int(box->standardButton(box->defaultButton())), defaultButton);
        QCOMPARE(int(box->standardButton(box->escapeButton())), escapeButton);
    }

    void captionGivenIsKept()
    {
        // The leading blank shows that a given caption is not trimmed. The buttons and the help
        // context are left to their defaults.
        const auto box = QtPrompts::createMessageBox({PromptKind::Error, u" Termello Rix"_qs, u"x"_qs});
        QCOMPARE(box->windowTitle(), u" Termello Rix"_qs);
    }

    void germanStandardButtons()
    {
        QTranslator translator;
        if (!translator.load(QLocale(QLocale::German, QLocale::Germany), u"qtbase"_qs, u"_"_qs,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QSKIP("Qt's German translation is not installed");
        // Has to happen before the box is built, because the standard buttons get their texts at
        // that point.
        QCoreApplication::installTranslator(&translator);
        const auto box =
            QtPrompts::createMessageBox({PromptKind::Confirmation, {}, u"?"_qs, PromptButtons::YesNoCancel});
        // The box keeps the texts it was built with, so the translator can go before the checks; a
        // failing check leaves the slot at once.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(box->button(QMessageBox::Yes)->text(), u"&Ja"_qs);
        QCOMPARE(box->button(QMessageBox::No)->text(), u"&Nein"_qs);
        QCOMPARE(box->button(QMessageBox::Cancel)->text(), u"Abbrechen"_qs);
    }

    void shownBoxAnswers_data()
    {
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<int>("click");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::newRow("yes") << PromptButtons::YesNoCancel << int(QMessageBox::Yes) << PromptAnswer::Yes;
        QTest::newRow("no") << PromptButtons::YesNoCancel << int(QMessageBox::No) << PromptAnswer::No;
        QTest::newRow("cancel") << PromptButtons::YesCancel << int(QMessageBox::Cancel)
                                << PromptAnswer::Cancel;
        // NoButton makes clickWhenShown() reject the box, so this row expects the Escape answer of
        // the set and not a clicked button.
        QTest::newRow("escape with cancel")
            << PromptButtons::YesNoCancel << int(QMessageBox::NoButton) << PromptAnswer::Cancel;
        QTest::newRow("escape on ok") << PromptButtons::Ok << int(QMessageBox::NoButton) << PromptAnswer::Ok;
    }

    void shownBoxAnswers()
    {
        QFETCH(PromptButtons, buttons);
        QFETCH(int, click);
        QFETCH(PromptAnswer, answer);
        QtPrompts prompts;
        // Must come before message(), which returns only after something has answered the box.
        clickWhenShown({QMessageBox::StandardButton(click)});
        QCOMPARE(prompts.message({PromptKind::Confirmation, {}, u"Weiter?"_qs, buttons}), answer);
    }

    void helpButtonOpensHelpAndAsksAgain()
    {
        QList<int> helpTopics;
        QtPrompts prompts(nullptr, [&helpTopics](int topic) { helpTopics.append(topic); });
        // Two entries for one message() call: Help must not end the call, so a box is shown again
        // and the second entry answers it.
        clickWhenShown({QMessageBox::Help, QMessageBox::Yes});
        const PromptAnswer answer =
            prompts.message({PromptKind::Error, {}, u"Fehler"_qs, PromptButtons::YesNo, 113});
        QCOMPARE(answer, PromptAnswer::Yes);
        // A single entry shows that the callback ran once, with the help context of the message as
        // its topic.
        QCOMPARE(helpTopics, QList<int>{113});
    }

    void helpKeyOpensHelpAndAsksAgain_data()
    {
        QTest::addColumn<int>("helpContext");
        QTest::addColumn<QList<int>>("opened");
        QTest::newRow("message with help") << 113 << QList<int>{113};
        // Context 0 means that there is no help, so F1 must open nothing.
        QTest::newRow("message without help") << 0 << QList<int>{};
    }

    void helpKeyOpensHelpAndAsksAgain()
    {
        QFETCH(int, helpContext);
        QFETCH(QList<int>, opened);
        QList<int> helpTopics;
        QtPrompts prompts(nullptr, [&helpTopics](int topic) { helpTopics.append(topic); });
        // F1 in the first box; the Ok of whichever box is then shown answers.
        int boxes = 0;
        QTimer timer;
        timer.setInterval(10);
        QPointer<QMessageBox> previous;
        // Capturing by reference works because message() below blocks in this same scope, so the
        // locals are alive whenever the timer fires.
        connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == previous)
                return;
            // The key press needs an active window. If the box doesn't become active in time,
            // control falls through to the Ok below and the call still ends.
            if (++boxes == 1 && QTest::qWaitForWindowActive(box)) {
                QTest::keyClick(box, Qt::Key_F1);
                if (box->isVisible()) // no help: the same box stays
                    box->button(QMessageBox::Ok)->click();
                // Later ticks skip this box for as long as it exists; with help they wait for the
                // box that replaces it.
                previous = box;
                return;
            }
            timer.stop();
            box->button(QMessageBox::Ok)->click();
        });
        timer.start();
        const PromptAnswer answer = prompts.message(
            {PromptKind::Error, {}, u"Termello Rix <120>: Fehler"_qs, PromptButtons::Ok, helpContext});
        QCOMPARE(answer, PromptAnswer::Ok);
        QCOMPARE(helpTopics, opened);
        // With context 113, F1 closes the first box and Ok answers the second, which makes 2. With
        // 0 the first box stays open and is answered itself, which makes 1.
        QCOMPARE(boxes, helpContext > 0 ? 2 : 1);
    }

    void saveDialogTakesFilterAndSuffix_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // relative to the start folder; empty = cancelled
        // The name is typed without an ending, so the .txt has to come from the request's default
        // suffix.
        QTest::newRow("suffix added") << true << u"export"_qs << u"export.txt"_qs;
        QTest::newRow("suffix kept") << true << u"liste.txt"_qs << u"liste.txt"_qs;
        QTest::newRow("cancelled") << false << u"export"_qs << QString();
    }

    void saveDialogTakesFilterAndSuffix()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        FileRequest request;
        request.caption = u"Exportdatei im Excel-Format speichern unter..."_qs;
        request.folder = dir.path();
        request.filter = u"Excel-Format  (*.txt)|*.txt"_qs;
        request.defaultSuffix = u"txt"_qs;
        request.confirmOverwrite = false;
        QStringList seenFilters;
        QString seenCaption;
        // Starts with the opposite of the expected value, so the check further down can't pass if
        // the timer code never got that far.
        bool confirmsOverwrite = true;
        // Doesn't run here but in the event loop that saveFileName() starts, and from there it
        // retries until the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // What the checks need is copied now, as the dialog is only sure to exist while
            // saveFileName() is still running.
            seenFilters = dialog->nameFilters();
            seenCaption = dialog->windowTitle();
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectFile(typed);
            QDialog *asDialog = dialog; // QFileDialog::accept() is protected
            accept ? asDialog->accept() : asDialog->reject();
        });
        QtPrompts prompts;
        const std::optional<QString> chosen = prompts.saveFileName(request);
        // QFileDialog collapses runs of blanks in filter names.
        QCOMPARE(seenFilters, QStringList{u"Excel-Format (*.txt)"_qs});
        QCOMPARE(seenCaption, request.caption);
        QVERIFY(!confirmsOverwrite);
        if (expected.isEmpty())
            QVERIFY(!chosen);
        else
            QCOMPARE(chosen, std::optional<QString>(QDir(dir.path()).filePath(expected)));
    }

    void fakeAnswersInOrder()
    {
        FakePrompts fake;
        // The answers form one queue across all kinds, so they must be scripted in the order in
        // which the calls below come. An empty optional plays a cancelled dialog.
        fake.answer(PromptAnswer::Yes);
        fake.answerPath(u"/tmp/export.csv"_qs);
        fake.answer(PromptAnswer::Cancel);
        fake.answerColor(QColor(Qt::red));
        fake.answerFont(std::nullopt);
        fake.answerPath(std::nullopt);

        const Message question{
            PromptKind::Information, {}, u"Überschreiben?\r"_qs, PromptButtons::YesNoCancel, 180};
        QCOMPARE(fake.message(question), PromptAnswer::Yes);
        FileRequest save;
        save.caption = u"Exportdatei speichern unter..."_qs;
        save.filter = u"Excel-Format  (*.txt)|*.txt"_qs;
        save.defaultSuffix = u"txt"_qs;
        QCOMPARE(fake.saveFileName(save), std::optional<QString>(u"/tmp/export.csv"_qs));
        QCOMPARE(fake.message({PromptKind::Confirmation, {}, u"Sichern?"_qs, PromptButtons::YesCancel}),
                 PromptAnswer::Cancel);
        QCOMPARE(fake.chooseColor(QColor(Qt::blue)), std::optional<QColor>(QColor(Qt::red)));
        QVERIFY(!fake.chooseFont(QFont(u"Arial"_qs, 10)));
        // The folder dialog takes a path answer, just as the file dialog does; here it is the
        // cancelled one at the end of the queue.
        QVERIFY(!fake.chooseFolder(u"Ordner"_qs, u"/home"_qs));

        QVERIFY2(fake.errors().isEmpty(), qPrintable(fake.errors().join(u'\n')));
        QCOMPARE(fake.pendingAnswers(), 0);
        QCOMPARE(fake.records().size(), 6);
        // Only the message boxes are counted here, two of the six recorded calls.
        QCOMPARE(fake.messages().size(), 2);
        const Message &first = fake.messages().constFirst();
        // The record holds the text as the caller passed it, with the carriage return not yet
        // turned into a line feed.
        QCOMPARE(first.text, u"Überschreiben?\r"_qs);
        QCOMPARE(first.helpContext, 180);
        QCOMPARE(first.buttons, PromptButtons::YesNoCancel);
        QCOMPARE(fake.records()[1].call, FakePrompts::Call::SaveFile);
        QCOMPARE(fake.records()[1].file.defaultSuffix, u"txt"_qs);
        // A record keeps what was asked, not what was answered: blue was the colour passed in, red
        // the scripted reply.
        QCOMPARE(fake.records()[3].color, QColor(Qt::blue));
        QCOMPARE(fake.records()[4].font.family(), u"Arial"_qs);
        QCOMPARE(fake.records()[5].file.folder, u"/home"_qs);
    }

    void fakeReportsScriptFaults_data()
    {
        QTest::addColumn<int>("scripted"); // 0 nothing, 1 Yes, 2 a path
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<int>("pendingAfter");
        QTest::newRow("nothing scripted, yes/no/cancel")
            << 0 << PromptButtons::YesNoCancel << PromptAnswer::Cancel << 0;
        QTest::newRow("nothing scripted, yes/no") << 0 << PromptButtons::YesNo << PromptAnswer::No << 0;
        QTest::newRow("nothing scripted, ok") << 0 << PromptButtons::Ok << PromptAnswer::Ok << 0;
        // Yes is not on offer in a box with only Ok. The answer is used up all the same, and the
        // caller gets the set's Escape answer.
        QTest::newRow("yes for an ok box") << 1 << PromptButtons::Ok << PromptAnswer::Ok << 0;
        // An answer of the wrong kind stays in the queue, so one is still pending afterwards.
        QTest::newRow("path for a message") << 2 << PromptButtons::YesCancel << PromptAnswer::Cancel << 1;
    }

    void fakeReportsScriptFaults()
    {
        QFETCH(int, scripted);
        QFETCH(PromptButtons, buttons);
        QFETCH(PromptAnswer, answer);
        QFETCH(int, pendingAfter);
        FakePrompts fake;
        if (scripted == 1)
            fake.answer(PromptAnswer::Yes);
        if (scripted == 2)
            fake.answerPath(u"/x"_qs);
        // Must be announced before the call. It also makes the test fail if the warning doesn't
        // come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^FakePrompts:"_qs));
        QCOMPARE(fake.message({PromptKind::Information, {}, u"Hallo"_qs, buttons}), answer);
        QCOMPARE(fake.errors().size(), 1);
        QVERIFY(fake.errors().constFirst().contains(u"Hallo"_qs));
        QCOMPARE(fake.pendingAnswers(), pendingAfter);
        // The call is recorded even though its script was wrong.
        QCOMPARE(fake.messages().size(), 1);
    }

    void fakeUnexpectedDialogIsCancelled()
    {
        FakePrompts fake;
        fake.answer(PromptAnswer::Ok);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^FakePrompts:"_qs));
        // The queued answer is for a message box, so the file dialog counts as cancelled and the
        // answer stays pending until clear() empties everything.
        QVERIFY(!fake.openFileName({u"Sounddatei"_qs, {}, {}, u"WAVE-Dateien (*.wav)|*.wav"_qs, u"wav"_qs}));
        QCOMPARE(fake.errors().size(), 1);
        QCOMPARE(fake.pendingAnswers(), 1);
        fake.clear();
        QVERIFY(fake.errors().isEmpty());
        QVERIFY(fake.records().isEmpty());
        QCOMPARE(fake.pendingAnswers(), 0);
    }
};

// Message boxes and file dialogs are widgets and need a full QApplication, so the variant without
// a GUI would not do.
QTEST_MAIN(TstPrompts)
#include "tst_prompts.moc"
