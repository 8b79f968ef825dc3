/*
 * Drives the data-bound edits, the memo and the navigator with key events, button clicks and data
 * set calls, then checks the fields, the table behind them and the visible state. Tests start from
 * a freshly built chain of table, data set, data source and controls, with the data set still
 * closed, so handlers can go in before open(). Text travels in two steps that the tests tell
 * apart: from control to field, and from field to table at the post. Questions and error messages
 * are recorded in members that the tests inspect.
 */
#include "MemoryDataSet.h"

#include "dataset/DBEdit.h"
#include "dataset/DBMemo.h"
#include "dataset/DBNavigator.h"
#include "dataset/DataSource.h"
#include "platform/FakePrompts.h"

#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using dataset::DataSet;
using dataset::DBEdit;
using dataset::DBMemo;
using dataset::DBNavigator;
using Button = dataset::DBNavigator::Button;
using State = dataset::DataSet::State;
using namespace Qt::StringLiterals;

namespace {

// The enabled buttons First..Refresh as letters, '-' for a disabled one.
QString enabledButtons(const DBNavigator &navigator)
{
    // The position of a letter is the numeric value of its Button, so the string must keep the
    // enum's order and have at least buttonCount characters. O stands for Post because P is taken
    // by Prior; "FP--IDE--R" means that Next, Last, Post and Cancel are disabled.
    const QString letters = u"FPNLIDEOCR"_s;
    QString result;
    for (int i = 0; i < DBNavigator::buttonCount; ++i)
        result += navigator.isButtonEnabled(static_cast<Button>(i)) ? letters[i] : u'-';
    return result;
}

} // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each of them and
// again for each data row. A slot ending in _data supplies the rows for its namesake, so helpers
// belong in the plain private section.
class TstDBControls : public QObject {
    Q_OBJECT

private:
    // The data set works on this very object: flags changed here after construction take effect,
    // and posted rows can be read here. It is declared before m_ds and therefore outlives it.
    MemoryTable m_table;
    std::unique_ptr<MemoryDataSet> m_ds;
    std::unique_ptr<dataset::DataSource> m_source;
    std::unique_ptr<QWidget> m_window;
    // The window owns the controls as their parent; these pointers dangle once m_window is reset,
    // until build() assigns them again.
    DBEdit *m_name = nullptr;
    DBEdit *m_upper = nullptr;
    DBEdit *m_note = nullptr;
    DBMemo *m_memo = nullptr;
    DBNavigator *m_navigator = nullptr;
    platform::FakePrompts m_prompts;
    // Messages passed to the data source's error reporter. A dataset::Abort is a silent refusal
    // and must leave this list empty.
    QStringList m_errors;

    // A window with edits for Name, the calculated Upper (no tab stop), Note, a memo on Note
    // and a navigator; the data set has persistent fields so handlers can be set before open.
    void build(const QStringList &names)
    {
        // navigatorEnabling() builds a second time after init(), so the old controls have to go
        // before the source and data set they are attached to are replaced.
        m_window.reset();
        m_table = peopleTable(names);
        m_ds = std::make_unique<MemoryDataSet>(m_table);
        m_ds->addField(u"Nr"_s, engine::FieldType::Long);
        m_ds->addField(u"Name"_s, engine::FieldType::Alpha, 10);
        m_ds->addCalculatedField(u"Upper"_s, engine::FieldType::Alpha, 10);
        m_ds->addField(u"Note"_s, engine::FieldType::Alpha, 20);
        // Upper has no value of its own to type in: it is derived from Name, "Anna" giving "ANNA",
        // and changes when the field Name does, not while text is still being typed.
        m_ds->handlers.calcFields = [](DataSet &ds) {
            ds.fieldByName(u"Upper"_s).setValue(ds.fieldByName(u"Name"_s).asString().toUpper());
        };
        m_source = std::make_unique<dataset::DataSource>();
        m_source->setDataSet(m_ds.get());
        m_source->setErrorReporter([this](const QString &message) { m_errors << message; });
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        // Qt's default tab order is the order of creation. With m_upper taken out as a tab stop,
        // Tab leads from m_name to m_note, which the typing test relies on.
        m_name = new DBEdit(m_window.get());
        m_upper = new DBEdit(m_window.get());
        m_note = new DBEdit(m_window.get());
        m_memo = new DBMemo(m_window.get());
        m_navigator = new DBNavigator(m_window.get());
        m_name->setDataField(u"Name"_s);
        m_upper->setDataField(u"Upper"_s);
        m_upper->setTabStop(false);
        m_note->setDataField(u"Note"_s);
        m_memo->setDataField(u"Note"_s);
        for (DBEdit *edit : {m_name, m_upper, m_note})
            edit->setDataSource(m_source.get());
        m_memo->setDataSource(m_source.get());
        m_navigator->setDataSource(m_source.get());
        m_navigator->setPrompts(&m_prompts);
        for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_upper, m_note, m_memo, m_navigator})
            layout->addWidget(w);
        // Both recorders are members that live on across tests, so entries from an earlier test or
        // build must not be counted in the next one.
        m_errors.clear();
        m_prompts.clear();
    }

    // Focus changes and focusWidget() depend on an active window, so tests that check focus or
    // leave a control by Tab call this first.
    void showWindow()
    {
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Reads the field of the current record, including a change not yet posted; storedName() on
    // m_table shows what was really written.
    [[nodiscard]] QString name() const { return m_ds->fieldByName(u"Name"_s).asString(); }

private slots:
    void init() { build({u"Anna"_s, u"Bert"_s, u"Cora"_s}); }
    void cleanup()
    {
        // Errors noted by the fake prompts fail the test here, even when its own checks passed.
        QVERIFY2(m_prompts.errors().isEmpty(), qPrintable(m_prompts.errors().join(u'\n')));
        // Torn down against the direction of dependence: controls first, then the source they use,
        // then the data set behind it.
        m_window.reset();
        m_source.reset();
        m_ds.reset();
    }

    // Typing starts edit mode; the text reaches the field when the edit is left by Tab.
    void typingAndTabbingAwayReachesTheField()
    {
        m_ds->open();
        showWindow();
        QCOMPARE(m_name->text(), u"Anna"_s);
        m_name->setFocus();
        // With everything selected the first key replaces "Anna"; otherwise the letters would be
        // inserted into it.
        m_name->selectAll();
        QTest::keyClicks(m_name, u"Zoe"_s);
        QCOMPARE(m_ds->state(), State::Edit);
        QVERIFY(m_name->isModified());
        QCOMPARE(name(), u"Anna"_s); // not yet
        QCOMPARE(m_upper->text(), u"ANNA"_s);
        QTest::keyClick(m_name, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_note); // the calculated edit is no tab stop
        QCOMPARE(name(), u"Zoe"_s);
        QCOMPARE(m_upper->text(), u"ZOE"_s);
        QVERIFY(!m_name->isModified());
        // Leaving the edit fills the field but does not post, so the table gets "Zoe" from the
        // explicit post() below.
        QCOMPARE(m_ds->state(), State::Edit);
        m_ds->post();
        QCOMPARE(storedName(m_table, 0), u"Zoe"_s);
        QVERIFY(m_errors.isEmpty());
    }

    // A post (here the navigator's) takes in the text of the edit that still has the focus.
    void postTakesTheTextOfTheFocusedEdit()
    {
        m_ds->open();
        showWindow();
        m_note->setFocus();
        QTest::keyClicks(m_note, u"neu"_s);
        // This call leaves the focus in m_note, so no focus change hands the text over; the post
        // itself has to fetch it from the control.
        m_navigator->click(Button::Post);
        QCOMPARE(m_ds->state(), State::Browse);
        QCOMPARE(m_table.rows[0].second[3], engine::Value(u"neu"_s));
        QCOMPARE(m_note->text(), u"neu"_s);
        QCOMPARE(m_memo->toPlainText(), u"neu"_s); // the other control on the field follows
    }

    // A text the set-text handling refuses keeps the focus, the text and the edit mode.
    void refusedTextKeepsFocusAndMode()
    {
        m_ds->open();
        int refusals = 0;
        // The handler takes the place of plain assignment. Throwing before setValue() leaves the
        // field at its old value, while accepted text may be stored in another form, as "a/b" is
        // stored as "a-b".
        m_ds->fieldByName(u"Name"_s).onSetText = [&](dataset::Field &f, const QString &text) {
            if (text.contains(u'!')) {
                ++refusals;
                throw dataset::Abort();
            }
            f.setValue(QString(text).replace(u'/', u'-'));
        };
        showWindow();
        m_name->setFocus();
        m_name->selectAll();
        QTest::keyClicks(m_name, u"Bad!"_s);
        QTest::keyClick(m_name, Qt::Key_Tab);
        // One Tab means one attempt: the focus returning to the edit must not offer the same text
        // a second time.
        QCOMPARE(refusals, 1);
        QCOMPARE(QApplication::focusWidget(), m_name);
        QCOMPARE(m_name->text(), u"Bad!"_s);
        QCOMPARE(name(), u"Anna"_s);
        QCOMPARE(m_ds->state(), State::Edit);
        // next() posts the pending edit first, and that post collects "Bad!" again. Called
        // directly and not through a control, it passes the Abort on to the caller before the
        // cursor has moved.
        QVERIFY_THROWS_EXCEPTION(dataset::Abort, m_ds->next()); // the implicit post fails the same way
        QCOMPARE(m_ds->recNo(), 0);

        // The edit session is still open after the refusal, so a corrected text can go straight
        // through.
        m_name->selectAll();
        QTest::keyClicks(m_name, u"a/b"_s);
        QTest::keyClick(m_name, Qt::Key_Tab);
        QCOMPARE(name(), u"a-b"_s);
        QCOMPARE(m_name->text(), u"a-b"_s); // the edit shows what the field took
        QVERIFY(m_errors.isEmpty());
    }

    // A refused edit() drops the key.
    void refusedEditDropsTheKey()
    {
        // Abort thrown here keeps the data set out of edit mode, and without edit mode the control
        // may not change its text.
        m_ds->handlers.beforeEdit = [](DataSet &) { throw dataset::Abort(); };
        m_ds->open();
        showWindow();
        m_name->setFocus();
        QTest::keyClicks(m_name, u"x"_s);
        QCOMPARE(m_name->text(), u"Anna"_s);
        QCOMPARE(m_ds->state(), State::Browse);
        QVERIFY(!m_name->isModified());
    }

    // Starting edit mode may reopen the data set (a before-edit handler that takes off a sort
    // index does); the typed key still lands where the cursor was.
    void typedKeyLandsWhereTheCursorWas()
    {
        m_ds->handlers.beforeEdit = [](DataSet &ds) {
            // The key value has to be read before close(), because the current record is gone
            // afterwards; locate() then returns to the same record after the reopening.
            const engine::Value nr = ds.fieldByName(u"Nr"_s).value();
            ds.close();
            ds.open();
            ds.locate(u"Nr"_s, nr);
        };
        m_ds->open();
        m_ds->next();
        showWindow();
        m_name->setFocus();
        // Closing empties the edit for a moment, which would lose the selection. The control has
        // to restore it, so that x replaces "er" and "Bert" becomes "Bxt" instead of getting the
        // key at some other place.
        m_name->setSelection(1, 2); // "er" of Bert
        QTest::keyClicks(m_name, u"x"_s);
        QCOMPARE(m_name->text(), u"Bxt"_s);
        QCOMPARE(m_ds->state(), State::Edit);
        QTest::keyClick(m_name, Qt::Key_Tab);
        QCOMPARE(name(), u"Bxt"_s);
    }

    // Escape puts the field's text back into the edit. The following Tab then has nothing to hand
    // over, and the record counts as unmodified.
    void escapeDropsTypedText()
    {
        m_ds->open();
        showWindow();
        m_name->setFocus();
        QTest::keyClicks(m_name, u"xyz"_s);
        QTest::keyClick(m_name, Qt::Key_Escape);
        QCOMPARE(m_name->text(), u"Anna"_s);
        QTest::keyClick(m_name, Qt::Key_Tab);
        QCOMPARE(name(), u"Anna"_s);
        QVERIFY(!m_ds->isModified());
    }

    void editsFollowTheRecord()
    {
        showWindow();
        QCOMPARE(m_name->text(), QString());
        QVERIFY(m_name->isReadOnly()); // closed
        m_ds->open();
        QVERIFY(!m_name->isReadOnly());
        QVERIFY(m_upper->isReadOnly()); // calculated
        // The limit comes from the size build() gave the field Name.
        QCOMPARE(m_name->maxLength(), 10);
        m_ds->next();
        QCOMPARE(m_name->text(), u"Bert"_s);
        QCOMPARE(m_upper->text(), u"BERT"_s);
        m_ds->insert();
        QCOMPARE(m_name->text(), QString());
        m_ds->cancel();
        // Cancelling the insert returns to the record that was current before it, not to the first
        // one.
        QCOMPARE(m_name->text(), u"Bert"_s);
        m_ds->fieldByName(u"Name"_s).setReadOnly(true);
        m_ds->edit(); // the state change refreshes the read-only look
        QVERIFY(m_name->isReadOnly());
        m_ds->cancel();
        // The control's own lock wins over the field: even with a writable field in edit mode the
        // edit stays read-only.
        m_name->setAlwaysReadOnly(true);
        m_ds->fieldByName(u"Name"_s).setReadOnly(false);
        m_ds->edit();
        QVERIFY(m_name->isReadOnly());
        m_ds->close();
        QCOMPARE(m_name->text(), QString());
    }

    // The handler's flag is true for the text shown without focus and false for the text offered
    // for editing. The brackets are decoration for display, so they must vanish when the edit gets
    // the focus.
    void getTextShowsDisplayAndEditText()
    {
        m_ds->open();
        m_ds->fieldByName(u"Name"_s).onGetText = [](const dataset::Field &f, bool display) -> QString {
            return display ? u"<"_s + f.asString() + u">"_s : f.asString();
        };
        m_ds->next();
        showWindow();
        m_note->setFocus();
        QCOMPARE(m_name->text(), u"<Bert>"_s);
        m_name->setFocus();
        QCOMPARE(m_name->text(), u"Bert"_s);
        m_note->setFocus();
        QCOMPARE(m_name->text(), u"<Bert>"_s);
    }

    // Conversion goes character by character and keeps the length: ß stays as it is, whereas
    // QString::toUpper() would turn it into SS and make five characters out of the four typed.
    void upperCaseEntry()
    {
        m_ds->open();
        m_note->setCharCase(DBEdit::CharCase::Upper);
        showWindow();
        m_note->setFocus();
        QTest::keyClicks(m_note, u"de"_s);
        QTest::sendKeyEvent(QTest::Click, m_note, Qt::Key_ssharp, u"ß"_s, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, m_note, Qt::Key_Adiaeresis, u"ä"_s, Qt::NoModifier);
        QTest::keyClick(m_note, Qt::Key_Tab);
        QCOMPARE(m_ds->fieldByName(u"Note"_s).asString(), u"DEßÄ"_s);
    }

    // Return adds a line break inside the memo, while Tab leaves it and so hands the text to the
    // field. The edit on the same field then shows the new value too.
    void memoTypingReachesTheField()
    {
        m_ds->open();
        showWindow();
        m_memo->setFocus();
        QTest::keyClicks(m_memo, u"Zeile"_s);
        QTest::keyClick(m_memo, Qt::Key_Return);
        QTest::keyClicks(m_memo, u"zwei"_s);
        QCOMPARE(m_ds->state(), State::Edit);
        QVERIFY(m_memo->isModified());
        QTest::keyClick(m_memo, Qt::Key_Tab);
        QCOMPARE(m_ds->fieldByName(u"Note"_s).asString(), u"Zeile\nzwei"_s);
        QCOMPARE(m_note->text(), u"Zeile\nzwei"_s);
        // The text was in the field but not posted, so cancel() brings back the empty note.
        m_ds->cancel();
        QCOMPARE(m_memo->toPlainText(), QString());
    }

    // Navigator enabling per mode and position.
    void navigatorEnabling_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("closed") << 3 << 0 << u"closed"_s << u"----------"_s;
        QTest::newRow("browse first") << 3 << 0 << u"browse"_s << u"--NLIDE--R"_s;
        QTest::newRow("browse middle") << 3 << 1 << u"browse"_s << u"FPNLIDE--R"_s;
        QTest::newRow("browse last") << 3 << 2 << u"browse"_s << u"FP--IDE--R"_s;
        // A single record is first and last at once, so all four move buttons are off.
        QTest::newRow("browse single") << 1 << 0 << u"browse"_s << u"----IDE--R"_s;
        // Without a record there is nothing to delete, yet Insert and Edit stay available.
        QTest::newRow("browse empty") << 0 << 0 << u"browse"_s << u"----I-E--R"_s;
        // Moving stays possible while editing, because a move posts implicitly; Edit gives way to
        // Post and Cancel.
        QTest::newRow("edit middle") << 3 << 1 << u"edit"_s << u"FPNLID-OCR"_s;
        QTest::newRow("insert first") << 3 << 0 << u"insert"_s << u"--NLID-OCR"_s;
        QTest::newRow("insert into empty") << 0 << 0 << u"insert"_s << u"----ID-OCR"_s;
        QTest::newRow("read-only middle") << 3 << 1 << u"readonly"_s << u"FPNL-----R"_s;
    }

    void navigatorEnabling()
    {
        QFETCH(int, records);
        QFETCH(int, row);
        QFETCH(QString, mode);
        QFETCH(QString, enabled);
        QStringList names{u"Anna"_s, u"Bert"_s, u"Cora"_s};
        // Takes the first 0, 1 or 3 names, replacing the three records that init() has set up.
        build(names.mid(0, records));
        // Must follow build(), which assigns m_table anew and would wipe the flag.
        m_table.readOnly = mode == u"readonly";
        if (mode != u"closed") {
            m_ds->open();
            m_ds->moveTo(row);
        }
        if (mode == u"edit")
            m_ds->edit();
        if (mode == u"insert")
            m_ds->insert();
        QCOMPARE(enabledButtons(*m_navigator), enabled);
        // The button widgets must agree with the navigator's own answer, since users see the
        // former and click() goes by the latter.
        for (int i = 0; i < DBNavigator::buttonCount; ++i)
            QCOMPARE(m_navigator->button(Button(i))->isEnabled(), m_navigator->isButtonEnabled(Button(i)));
    }

    void navigatorButtonsMoveAndEdit()
    {
        m_ds->open();
        m_navigator->click(Button::Last);
        QCOMPARE(m_ds->recNo(), 2);
        QCOMPARE(enabledButtons(*m_navigator), u"FP--IDE--R"_s);
        // Presses the real tool button, whereas the other steps call the navigator's click(); both
        // ways have to move the record.
        m_navigator->button(Button::Prior)->click();
        QCOMPARE(m_ds->recNo(), 1);
        m_navigator->click(Button::First);
        m_navigator->click(Button::Next);
        QCOMPARE(m_ds->recNo(), 1);
        m_navigator->click(Button::Insert);
        QCOMPARE(m_ds->state(), State::Insert);
        m_navigator->click(Button::Cancel);
        QCOMPARE(m_ds->state(), State::Browse);
        m_navigator->click(Button::Edit);
        QCOMPARE(m_ds->state(), State::Edit);
        m_navigator->click(Button::Edit); // disabled now: nothing
        m_navigator->click(Button::Refresh);
        QCOMPARE(m_ds->state(), State::Browse); // refresh posts (here: a silent cancel)
    }

    void navigatorHintsAndVisibleButtons()
    {
        // One hint per Button in enum order; the loop below indexes the list with the button
        // number, hidden buttons included.
        const QStringList hints{u"Erster Datensatz  <Strg+F5>"_s,
                                u"Vorheriger Datensatz  <Strg+F6>"_s,
                                u"Nächster Datensatz  <Strg+F7>"_s,
                                u"Letzter Datensatz  <Strg+F8>"_s,
                                u"Datensatz einfügen  <Alt+N>"_s,
                                u"Datensatz löschen  <Alt+L>"_s,
                                u"Datensatz bearbeiten  <Alt+B>"_s,
                                u"Datensatz speichern  <Alt+S>"_s,
                                u"Datensatzbearbeitung abbrechen  <Alt+A>"_s,
                                u"Daten aktualisieren"_s};
        m_navigator->setHints(hints);
        m_navigator->setVisibleButtons({Button::First, Button::Prior, Button::Next, Button::Last,
                                        Button::Insert, Button::Delete, Button::Post, Button::Cancel});
        for (int i = 0; i < DBNavigator::buttonCount; ++i)
            QCOMPARE(m_navigator->button(Button(i))->toolTip(), hints[i]);
        QCOMPARE(m_navigator->findChild<QToolButton *>(u"nbPost"_s), m_navigator->button(Button::Post));
        QVERIFY(!m_navigator->isButtonVisible(Button::Edit));
        QVERIFY(!m_navigator->isButtonVisible(Button::Refresh));
        QVERIFY(m_navigator->isButtonVisible(Button::Cancel));
        m_ds->open();
        QVERIFY(m_navigator->isButtonEnabled(Button::Edit)); // hidden, but its state is kept
        m_navigator->click(Button::Edit);
        QCOMPARE(m_ds->state(), State::Edit);
    }

    // Delete asks the standard question; Cancel keeps the record.
    void navigatorDeleteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("ok deletes") << int(platform::PromptAnswer::Ok) << 2;
        QTest::newRow("cancel keeps") << int(platform::PromptAnswer::Cancel) << 3;
    }

    void navigatorDeleteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        m_ds->open();
        m_ds->next();
        // The answer has to be waiting before the click, because the question is asked and
        // answered within it.
        m_prompts.answer(platform::PromptAnswer(answer));
        m_navigator->click(Button::Delete);
        QCOMPARE(m_prompts.messages().size(), 1);
        const platform::Message question = m_prompts.messages().at(0);
        QCOMPARE(question.text, u"Datensatz löschen?"_s);
        QCOMPARE(question.buttons, platform::PromptButtons::OkCancel);
        QCOMPARE(question.kind, platform::PromptKind::Confirmation);
        QCOMPARE(int(m_table.rows.size()), left);
        // After Bert is deleted the cursor stands on the record that followed, Cora; after Cancel
        // it is still on Bert.
        QCOMPARE(name(), left == 2 ? u"Cora"_s : u"Bert"_s);

        // Without confirmation the count of messages stays at 1 while one more row disappears.
        m_navigator->setConfirmDelete(false);
        m_navigator->click(Button::Delete);
        QCOMPARE(m_prompts.messages().size(), 1);
        QCOMPARE(int(m_table.rows.size()), left - 1);
    }

    // The hook runs before the action with its button and may skip it.
    void navigatorBeforeAction()
    {
        // Raised by the hook and consumed by beforePost, this flag tells a post asked for by the
        // button from an implicit one.
        bool postByButton = false;
        QList<Button> seen;
        m_navigator->beforeAction = [&](Button button) {
            seen << button;
            if (button == Button::Post)
                postByButton = true;
            if (button == Button::Last)
                throw dataset::Abort();
        };
        bool postAskedByButton = false;
        m_ds->handlers.beforePost = [&](DataSet &) {
            postAskedByButton = postByButton;
            postByButton = false;
        };
        m_ds->open();
        m_navigator->click(Button::Last);
        QCOMPARE(m_ds->recNo(), 0);
        m_navigator->click(Button::Edit);
        // Changes the record so that the post has something to write; an unchanged edit would end
        // as a silent cancel.
        m_ds->fieldByName(u"Name"_s).setValue(u"Xena"_s);
        m_navigator->click(Button::Post);
        QVERIFY(postAskedByButton);
        // Last is listed although its action was skipped, since the hook noted the button before
        // throwing.
        QCOMPARE(seen, (QList<Button>{Button::Last, Button::Edit, Button::Post}));
        QVERIFY(m_errors.isEmpty());
    }

    // Failures of an action go to the data source's reporter; the navigator stays usable.
    void navigatorReportsFailures()
    {
        m_ds->open();
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"Xena"_s);
        // Just one write fails: the first Post is reported and leaves edit mode with the value
        // intact, so the second Post can store "Xena".
        m_table.failWrites = 1;
        m_navigator->click(Button::Post);
        QCOMPARE(m_errors, QStringList{u"write refused"_s});
        QCOMPARE(m_ds->state(), State::Edit);
        m_navigator->click(Button::Post);
        QCOMPARE(m_ds->state(), State::Browse);
        QCOMPARE(storedName(m_table, 0), u"Xena"_s);
    }
};

// Supplies main(). The moc output is included below it because a class with Q_OBJECT is defined in
// this .cpp and not in a header.
QTEST_MAIN(TstDBControls)
#include "tst_dbcontrols.moc"
