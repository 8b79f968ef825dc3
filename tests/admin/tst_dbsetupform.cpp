/*
 * Drives the dialog that asks where application data is to be stored and checks it against the
 * TDBSetup record it is built on. A test fills a record with preset(), constructs TDBSetupF on it,
 * operates the widgets and then reads the same record back, because that is where the dialog
 * leaves its answer. The record is declared before the dialog in each test and so outlives it.
 * Widgets are found by object name, which makes those names part of what is tested. Two
 * data-driven tests cover the preselected entry and the ways of leaving.
 */
#include "admin/DBSetupForm.h"
#include "state/AppState.h"

#include <QGroupBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The record as the start-up code fills it before showing the dialog.
TDBSetup preset(const QString &text = u"Erklärung"_s)
{
    // Choice 2 lies one past the last of the two entries, so showing the dialog has to bring it
    // into range. Cancelled starts as true, so a test that finds it false knows the dialog cleared
    // it.
    TDBSetup setup;
    setup.Text = text;
    setup.Choice = 2;
    setup.Accepted = false;
    setup.Cancelled = true;
    return setup;
}

// The search covers nested widgets, and both type and name must match. A miss returns null and
// logs the name, so the output tells which widget was not found.
template <typename T> T *child(const QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The index is the position in the list findChildren returns, not a stored id. It agrees with
// Choice only while the buttons are listed in the order of the choices; -1 means none is checked.
int checkedEntry(const QWidget &dialog)
{
    const QList<QRadioButton *> entries =
        child<QGroupBox>(dialog, "RGOrdner")->findChildren<QRadioButton *>();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i]->isChecked())
            return i;
    }
    return -1;
}

} // namespace

class TstDBSetupForm : public QObject {
    Q_OBJECT

private slots:
    void componentsAndTexts()
    {
        TDBSetup setup = preset();
        TDBSetupF dialog(setup);
        QCOMPARE(dialog.objectName(), u"TDBSetupF"_s);
        QCOMPARE(dialog.windowTitle(), u" Anwendungsdaten speichern in..."_s);

        auto *memo = child<QPlainTextEdit>(dialog, "Memo1");
        QVERIFY(memo);
        QCOMPARE(memo->frameShape(), QFrame::NoFrame);
        // Without a frame and with the window colour as its background, the memo blends into the
        // dialog like a label.
        QCOMPARE(memo->palette().color(QPalette::Base), dialog.palette().color(QPalette::Window));

        auto *group = child<QGroupBox>(dialog, "RGOrdner");
        QVERIFY(group);
        QCOMPARE(group->title(), u" Datenordner erstellen im... "_s);
        QStringList entries;
        for (const QRadioButton *entry : group->findChildren<QRadioButton *>())
            entries << entry->text();
        // The order counts as well as the texts: entry 0 is application data and entry 1
        // documents, the meaning Choice has in the tests below.
        QCOMPARE(entries, (QStringList{u"Persönlichen Ordner für Anwendungsdaten"_s,
                                       u"Persönlichen Ordner für \"Eigene Dateien\""_s}));

        auto *ok = child<QPushButton>(dialog, "BBOk");
        auto *cancel = child<QPushButton>(dialog, "BBCancel");
        auto *help = child<QPushButton>(dialog, "BBHelp");
        QVERIFY(ok && cancel && help);
        QCOMPARE(ok->text(), u"  &OK"_s);
        QVERIFY(ok->isDefault());
        QCOMPARE(cancel->text(), u" &Abbrechen"_s);
        QCOMPARE(help->text(), u"  &Hilfe...     "_s);
        QCOMPARE(help->toolTip(), u"Hilfedialog starten"_s);
    }

    void fixedBorder()
    {
        TDBSetup setup = preset();
        TDBSetupF dialog(setup);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Equal limits are what makes a Qt window impossible to resize. They are compared after
        // the window is exposed, because a layout may set them only once it is activated.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        dialog.close();
    }

    void showPutsTextAndChoice_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("expected");
        QTest::newRow("application data") << 0 << 0;
        QTest::newRow("documents") << 1 << 1;
        // With two entries the valid indexes are 0 and 1, so 2 and 99 both come down to 1, while
        // -1 goes up to 0.
        QTest::newRow("start preset selects the last") << 2 << 1;
        QTest::newRow("far past the last") << 99 << 1;
        QTest::newRow("below the first") << -1 << 0;
    }

    void showPutsTextAndChoice()
    {
        QFETCH(int, choice);
        QFETCH(int, expected);
        // The record carries Windows line ends. The memo must turn each CR LF into one line break,
        // without an empty line in between.
        TDBSetup setup = preset(u"Erste Zeile\r\nZweite Zeile"_s);
        setup.Choice = choice;
        TDBSetupF dialog(setup);
        dialog.show();
        QCOMPARE(child<QPlainTextEdit>(dialog, "Memo1")->toPlainText(), u"Erste Zeile\nZweite Zeile"_s);
        QCOMPARE(checkedEntry(dialog), expected);
        dialog.close();

        // Every showing starts from the record again.
        setup.Text = u"Neu"_s;
        // This picks the other valid entry, 0 for 1 and 1 for 0, so a dialog that kept its old
        // selection would fail below.
        setup.Choice = 1 - expected;
        dialog.show();
        QCOMPARE(child<QPlainTextEdit>(dialog, "Memo1")->toPlainText(), u"Neu"_s);
        QCOMPARE(checkedEntry(dialog), 1 - expected);
        dialog.close();
    }

    void leaving_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("presetCancelled");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("result");
        // Rows with Cancelled preset to false show which ways set it.
        QTest::newRow("OK on the first entry")
            << u"ok0"_s << true << true << false << 0 << int(QDialog::Accepted);
        QTest::newRow("OK on the second entry")
            << u"ok1"_s << true << true << false << 1 << int(QDialog::Accepted);
        // No entry is clicked here. The preset 2 is shown as entry 1, and OK writes that 1 back to
        // the record.
        QTest::newRow("OK on the preselected entry")
            << u"ok"_s << true << true << false << 1 << int(QDialog::Accepted);
        // Choice stays at the out-of-range preset 2 in the rejected rows, which shows that leaving
        // without OK does not write the selection back.
        QTest::newRow("cancel button")
            << u"cancel"_s << false << false << true << 2 << int(QDialog::Rejected);
        QTest::newRow("Esc") << u"escape"_s << false << false << true << 2 << int(QDialog::Rejected);
        // This row and the last one start from opposite presets and end with the same values, so
        // the close box itself does not touch Cancelled.
        QTest::newRow("close box keeps the preset")
            << u"close"_s << false << false << false << 2 << int(QDialog::Rejected);
        QTest::newRow("close box, start preset")
            << u"close"_s << true << false << true << 2 << int(QDialog::Rejected);
    }

    void leaving()
    {
        QFETCH(QString, action);
        QFETCH(bool, presetCancelled);
        QFETCH(bool, accepted);
        QFETCH(bool, cancelled);
        QFETCH(int, choice);
        QFETCH(int, result);
        TDBSetup setup = preset();
        setup.Cancelled = presetCancelled;
        TDBSetupF dialog(setup);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        if (action.startsWith(u"ok"_s)) {
            // "ok0" and "ok1" have three characters, and the last one names the entry to click.
            // Plain "ok" has two and keeps the preselection.
            if (action.size() == 3) {
                const char *entry = action.endsWith(u'0') ? "RGOrdnerItem0" : "RGOrdnerItem1";
                QTest::mouseClick(child<QRadioButton>(dialog, entry), Qt::LeftButton);
            }
            QTest::mouseClick(child<QPushButton>(dialog, "BBOk"), Qt::LeftButton);
        } else if (action == u"cancel"_s) {
            QTest::mouseClick(child<QPushButton>(dialog, "BBCancel"), Qt::LeftButton);
        } else if (action == u"escape"_s) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            QVERIFY(dialog.close());
        }

        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        QCOMPARE(setup.Accepted, accepted);
        QCOMPARE(setup.Cancelled, cancelled);
        QCOMPARE(setup.Choice, choice);
        QCOMPARE(setup.Text, u"Erklärung"_s);
    }

    void returnKeyIsOk()
    {
        TDBSetup setup = preset();
        TDBSetupF dialog(setup);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Return is sent to a radio button, not to BBOk, and must still act as OK. Choice 1 also
        // matches the preselection made from preset 2.
        QTest::keyClick(child<QRadioButton>(dialog, "RGOrdnerItem1"), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QVERIFY(setup.Accepted);
        QCOMPARE(setup.Choice, 1);
    }

    void helpKeepsTheDialogOpen()
    {
        TDBSetup setup = preset();
        TDBSetupF dialog(setup);
        QSignalSpy help(&dialog, &TDBSetupF::helpTopicRequested);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(child<QPushButton>(dialog, "BBHelp"), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_F1);
        QTest::keyClick(child<QRadioButton>(dialog, "RGOrdnerItem0"), Qt::Key_F1);
        // One request each from the button, from F1 on the dialog and from F1 on a child widget;
        // all three must carry the same topic number.
        QCOMPARE(help.size(), 3);
        for (const QList<QVariant> &call : help)
            QCOMPARE(call.at(0).toInt(), 185);
        QVERIFY(dialog.isVisible());
        // Asking for help is not a way of leaving, so both flags still have their preset values.
        QVERIFY(!setup.Accepted);
        QVERIFY(setup.Cancelled);
        dialog.close();
    }
};

// The test class is defined in this source file, so the moc output has to be included here for its
// meta-object code to be built.
QTEST_MAIN(TstDBSetupForm)
#include "tst_dbsetupform.moc"
