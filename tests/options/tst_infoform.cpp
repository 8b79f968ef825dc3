/*
 * Tests the TInfoF dialog: its look, its two tab pages, the links it hands to a shell and the ways
 * to close it. Before each test or data row, init() shows a main window, resets the fake shell and
 * opens the dialog over that window. Tests then read or operate the dialog's widgets and check the
 * URLs the shell recorded. Closing deletes the dialog, so a test that closes it must not use its
 * widgets afterwards.
 */
#include "options/InfoForm.h"
#include "options/LinkLabel.h"
#include "platform/FakeShell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestInfoForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionAndLook();
    void generalPage();
    void contactPageTexts();
    void theContactLinesSitAtTheirTops();
    void centredOverTheMainWindow();
    void eachLinkGoesToTheShell_data();
    void eachLinkGoesToTheShell();
    void aLinkAnsweredByNoProgramSaysNothing();
    void keysClose_data();
    void keysClose();
    void otherKeysLeaveItOpen();
    void theOkButtonsClose_data();
    void theOkButtonsClose();

private:
    // The dialog receives this object and the tests read it back. init() assigns a new FakeShell
    // into it, so recorded URLs and a result set by an earlier test do not carry over.
    platform::FakeShell m_shell;
    std::unique_ptr<QWidget> m_main;
    // Turns null when the dialog is deleted, which lets a test tell a deleted dialog from a hidden
    // one.
    QPointer<TInfoF> m_dialog;
};

void TestInfoForm::init()
{
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(100, 80, 801, 550);
    m_main->show();
    // The main window has to be on screen before the dialog opens, because the dialog is centred
    // over its frame.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_shell = platform::FakeShell();
    m_dialog = new TInfoF(m_shell, m_main.get());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void TestInfoForm::cleanup()
{
    // The pointer is null if the dialog has already deleted itself, and deleting null does
    // nothing.
    delete m_dialog.data();
    m_main.reset();
}

void TestInfoForm::captionAndLook()
{
    QCOMPARE(m_dialog->windowTitle(), u" Info zu Termello"_s);
    QCOMPARE(m_dialog->objectName(), u"InfoF"_s);
    QCOMPARE(m_dialog->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize()); // fixed border
    QCOMPARE(m_dialog->property("helpContext").toInt(), 100);
    // A dialog without an image is accepted only when the main window has no icon.
    QVERIFY(!m_dialog->Image1->pixmap().isNull() || m_main->windowIcon().isNull());
    QCOMPARE(m_dialog->PageControl1->count(), 2);
    QCOMPARE(m_dialog->PageControl1->tabText(0), u"Allgemein"_s);
    QCOMPARE(m_dialog->PageControl1->tabText(1), u"Kontakt"_s);
    // A lower bound, since the width of a tab can grow with the font.
    QVERIFY(m_dialog->PageControl1->tabBar()->tabRect(0).width() >= 80);
}

void TestInfoForm::generalPage()
{
    QCOMPARE(m_dialog->PageControl1->currentWidget(), m_dialog->TabAllgemein);
    QCOMPARE(m_dialog->LabelProdukt->text(), u"Termello Rix"_s);
    QVERIFY(m_dialog->LabelProdukt->font().bold());
    QCOMPARE(m_dialog->LabelProdukt->font().pixelSize(), 24);
    QCOMPARE(m_dialog->LabelProdukt->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(m_dialog->LabelVersion->text(), u"(Stand-Alone-Version)"_s);
    QCOMPARE(m_dialog->LabelRelease->text(), u"Release No.   2.4.1"_s);
    QCOMPARE(m_dialog->BitBtn1->text(), u"&OK"_s);
}

void TestInfoForm::contactPageTexts()
{
    // The expected texts come from a default InfoContacts, so a changed contact needs no edit in
    // this test. The encoded URLs of the link test are written out and do need one.
    const options::InfoContacts contacts;
    QCOMPARE(m_dialog->LabelEMailCaption->text(), u"E-Mail:"_s);
    QCOMPARE(m_dialog->LabelWWWCaption->text(), u"Go to:"_s);
    QCOMPARE(m_dialog->LabelEMail->text(), contacts.email);
    QCOMPARE(m_dialog->Label4->text(), contacts.email2);
    QCOMPARE(m_dialog->LabelWWW->text(), contacts.web);
    QCOMPARE(m_dialog->BitBtn2->text(), u"&OK"_s);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (const QLabel *link :
         {static_cast<QLabel *>(m_dialog->LabelEMail), static_cast<QLabel *>(m_dialog->Label4),
          static_cast<QLabel *>(m_dialog->LabelWWW)}) {
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestInfoForm::theContactLinesSitAtTheirTops()
{
    // The dialog opens on the general page, so the contact page is made current before its
    // positions are read.
    m_dialog->PageControl1->setCurrentWidget(m_dialog->TabKontakt);
    QCOMPARE(m_dialog->LabelEMailCaption->y(), 20);
    QCOMPARE(m_dialog->LabelEMail->y(), 20);
    QCOMPARE(m_dialog->Label4->y(), 36);
    QCOMPARE(m_dialog->LabelWWWCaption->y(), 58);
    QCOMPARE(m_dialog->LabelWWW->y(), 58);
    QVERIFY(m_dialog->LabelEMail->x() > m_dialog->LabelEMailCaption->geometry().right());
    // The first address starts at 20 and the second at 36, so the first may be at most 16 pixels
    // high: its bottom is then 20 + 16 - 1 = 35. One pixel more would make the lines overlap.
    QVERIFY(m_dialog->LabelEMail->geometry().bottom() < m_dialog->Label4->y());
}

void TestInfoForm::centredOverTheMainWindow()
{
    const QRect main = m_main->frameGeometry();
    // Dividing by 2.0 keeps the half pixel for qRound(). With a frame at 100, 801 wide, and a
    // dialog 400 wide, 100 + 200.5 = 300.5 gives 301, where integer division would give 300.
    QCOMPARE(m_dialog->x(), qRound(main.left() + (main.width() - m_dialog->width()) / 2.0));
    QCOMPARE(m_dialog->y(), qRound(main.top() + (main.height() - m_dialog->height()) / 2.0));
    // Shown again after the user went to the contact page: the general page comes first.
    m_dialog->PageControl1->setCurrentWidget(m_dialog->TabKontakt);
    // Hidden rather than closed, because a closed dialog deletes itself and could not be shown
    // again.
    m_dialog->hide();
    m_dialog->show();
    QCOMPARE(m_dialog->PageControl1->currentWidget(), m_dialog->TabAllgemein);
}

void TestInfoForm::eachLinkGoesToTheShell_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("LabelEMail") << u"LabelEMail"_s << QByteArray("mailto:info@velcora.de?subject=Termello");
    // The URL is compared in encoded form, so each blank in the subject has to arrive as %20.
    QTest::newRow("Label4") << u"Label4"_s
                            << QByteArray("mailto:anfrage@velcora.de?subject=Anfrage%20-%20Termello%20Rix");
    QTest::newRow("LabelWWW") << u"LabelWWW"_s << QByteArray("https://www.velcora.de/termello");
}

void TestInfoForm::eachLinkGoesToTheShell()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, url);
    m_dialog->PageControl1->setCurrentWidget(m_dialog->TabKontakt);
    auto *label = m_dialog->findChild<options::LinkLabel *>(link);
    // The lookup asks for a LinkLabel, so a widget with the right name but another type also fails
    // here.
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(m_shell.openedUrls().size(), 1);
    QCOMPARE(m_shell.openedUrls().constFirst().toEncoded(), url);
    QVERIFY(m_dialog->isVisible());
    // Space on the focused link does the same; a right click does nothing.
    QTest::mouseClick(label, Qt::RightButton);
    label->setFocus();
    QTest::keyClick(label, Qt::Key_Space);
    // One URL from the left click and one from Space make 2; a right click that opened the link
    // would make 3.
    QCOMPARE(m_shell.openedUrls().size(), 2);
    QCOMPARE(m_shell.openedUrls().constLast().toEncoded(), url);
}

void TestInfoForm::aLinkAnsweredByNoProgramSaysNothing()
{
    // The shell now reports failure but still records the URL, so the attempt can be counted.
    m_shell.setResult(false);
    m_dialog->PageControl1->setCurrentWidget(m_dialog->TabKontakt);
    QTest::mouseClick(m_dialog->LabelWWW, Qt::LeftButton);
    QCOMPARE(m_shell.openedUrls().size(), 1);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(QApplication::topLevelWidgets().size(), 2); // no message box beside the two windows
}

void TestInfoForm::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    // Three keys with four starting points make 12 rows. The focus matters because a button, a
    // link or the tab bar sees the key first and could use it up before the dialog does.
    for (const auto &[name, key] : {std::pair{"Escape", Qt::Key_Escape}, std::pair{"Enter", Qt::Key_Return},
                                    std::pair{"keypad Enter", Qt::Key_Enter}}) {
        QTest::addRow("%s, general page, button", name) << int(key) << 0 << u"BitBtn1"_s;
        QTest::addRow("%s, contact page, link", name) << int(key) << 1 << u"LabelWWW"_s;
        QTest::addRow("%s, contact page, tabs", name) << int(key) << 1 << u"PageControl1"_s;
        QTest::addRow("%s, contact page, button", name) << int(key) << 1 << u"BitBtn2"_s;
    }
}

void TestInfoForm::keysClose()
{
    QFETCH(int, key);
    QFETCH(int, page);
    QFETCH(QString, focus);
    m_dialog->PageControl1->setCurrentIndex(page);
    // The keyboard focus of a tab widget lies on its tab bar, so the key is sent there.
    auto *target = focus == u"PageControl1"_s ? static_cast<QWidget *>(m_dialog->PageControl1->tabBar())
                                              : m_dialog->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    // Right after the key the dialog may be gone already or only hidden with its deletion pending.
    // Both are accepted, and testing the pointer first avoids a call on null.
    QVERIFY(!m_dialog || !m_dialog->isVisible());
    // The dialog releases itself.
    QTRY_VERIFY(m_dialog.isNull());
    // Enter on a focused link must close the dialog without opening the link, unlike Space.
    QVERIFY(m_shell.openedUrls().isEmpty());
}

void TestInfoForm::otherKeysLeaveItOpen()
{
    // All three keys go to BitBtn1 directly, even if Tab has moved the focus elsewhere.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Tab, Qt::Key_F2})
        QTest::keyClick(m_dialog->BitBtn1, key);
    QVERIFY(m_dialog->isVisible());
}

void TestInfoForm::theOkButtonsClose_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("BitBtn1") << 0;
    QTest::newRow("BitBtn2") << 1;
}

void TestInfoForm::theOkButtonsClose()
{
    QFETCH(int, page);
    m_dialog->PageControl1->setCurrentIndex(page);
    QPushButton *ok = page == 0 ? m_dialog->BitBtn1 : m_dialog->BitBtn2;
    // A button on a page that is not current is not visible, so this also confirms the page switch
    // before the click.
    QVERIFY(ok->isVisible());
    QTest::mouseClick(ok, Qt::LeftButton);
    // The pointer is polled while events are processed, as the deletion need not have happened
    // when the click returns.
    QTRY_VERIFY(m_dialog.isNull());
}

QTEST_MAIN(TestInfoForm)
#include "tst_infoform.moc"
