/*
 * Checks that help topic numbers lead to existing pages and that HelpControl picks the help file
 * that fits a system version. The tests of calls pass a FakeHelpViewer in and compare the full
 * list of calls it recorded, so an extra or misplaced call fails too. One test instead registers
 * the real compiled help with QHelpEngineCore and reads the HTML of the pages. No state is shared:
 * a test creates the viewer or engine it needs.
 */
#include "options/HelpControl.h"
#include "options/HelpTopics.h"
#include "platform/FakeHelpViewer.h"

#include <QHelpEngineCore>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHelpTopics : public QObject {
    Q_OBJECT

private slots:
    void everyNumberHasAPage_data();
    void everyNumberHasAPage();
    void everyPageIsInTheCompiledHelp();
    void anUnknownNumberOpensTheContents();
    void theHelpFileFollowsTheSystemVersion_data();
    void theHelpFileFollowsTheSystemVersion();
    void indexAndCloseGoToTheViewer();
    void withoutAViewerNothingHappens();
};

// The topic numbers the dialogs open and the help context numbers the menu items and windows
// carry, together with the numbers of the messages that offer a Help button.
void TestHelpTopics::everyNumberHasAPage_data()
{
    QTest::addColumn<int>("number");
    for (const int n :
         {100, 108, 109, 111, 112, 113, 125, 126, 127, 128, 130, 131, 132, 137, 138, 139, 140, 141, 142, 143,
          144, 145, 146, 151, 152, 154, 155, 156, 160, 175, 180, 185, 190, 191, 192, 193, 194, 195, 420})
        QTest::addRow("%d", n) << n;
}

void TestHelpTopics::everyNumberHasAPage()
{
    QFETCH(int, number);
    // The expected call below is built from the same helpPage() result, so it proves only that
    // showHelpTopic() agrees with it. That the page is not empty has to be checked on its own.
    QVERIFY2(!options::helpPage(number).isEmpty(), "no page for this number");
    platform::FakeHelpViewer viewer;
    options::showHelpTopic(&viewer, number);
    QCOMPARE(viewer.calls(), QStringList{u"page:"_s + options::helpPage(number)});
}

void TestHelpTopics::everyPageIsInTheCompiledHelp()
{
    QTemporaryDir folder;
    QHelpEngineCore engine(folder.filePath(u"check.qhc"_s));
    // Registering documentation writes to the collection, so read-only mode has to be off first.
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    const QString qch = QStringLiteral(TERMELLO_HELP_QCH);
    QVERIFY2(engine.registerDocumentation(qch), qPrintable(engine.error()));
    const QString ns = QHelpEngineCore::namespaceName(qch);
    QList<int> numbers;
    // Added by hand, so that the contents page is checked even if no topic names it.
    QStringList pages{options::helpContentsPage()};
    for (const options::HelpTopic &topic : options::helpTopics()) {
        numbers << topic.number;
        pages << topic.page;
    }
    QVERIFY2(std::is_sorted(numbers.cbegin(), numbers.cend()), "the table is kept by number");
    // Sorting alone lets duplicates through: 100, 108, 108 is sorted, but its set has 2 entries
    // against 3 in the list.
    QCOMPARE(QSet<int>(numbers.cbegin(), numbers.cend()).size(), numbers.size());
    for (const QString &page : std::as_const(pages)) {
        // "export.html#dialog" splits into the path "export.html", which is read from the help,
        // and the fragment "dialog", which must occur in that HTML as id="dialog". A missing file
        // yields empty data and fails the heading check.
        const QUrl relative(page);
        const QByteArray html = engine.fileData(QUrl(u"qthelp://"_s + ns + u"/doc/"_s + relative.path()));
        QVERIFY2(html.contains("<h1>"), qPrintable(page + u" is missing"_s));
        if (!relative.fragment().isEmpty())
            QVERIFY2(html.contains(QByteArray("id=\"" + relative.fragment().toUtf8() + '"')),
                     qPrintable(page + u": no such anchor"_s));
    }
}

void TestHelpTopics::anUnknownNumberOpensTheContents()
{
    platform::FakeHelpViewer viewer;
    options::showHelpTopic(&viewer, 4711);
    QCOMPARE(viewer.calls(), QStringList{u"contents"_s});
}

void TestHelpTopics::theHelpFileFollowsTheSystemVersion_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("contentsCall");
    // The major version sits in the low bits and the minor from bit 16 up, so 5.1 is 5 + 65536 =
    // 65541. Comparing that whole value with 6 would wrongly choose the .chm file.
    QTest::newRow("5.1") << (5u | (1u << 16)) << u"Termello.hlp"_s << false << u"index"_s;
    QTest::newRow("5.0") << 5u << u"Termello.hlp"_s << false << u"index"_s;
    QTest::newRow("6.0") << 6u << u"Termello.chm"_s << true << u"contents"_s;
    QTest::newRow("10.0") << 10u << u"Termello.chm"_s << true << u"contents"_s;
}

void TestHelpTopics::theHelpFileFollowsTheSystemVersion()
{
    QFETCH(quint32, version);
    QFETCH(QString, file);
    QFETCH(bool, html);
    QFETCH(QString, contentsCall);
    platform::FakeHelpViewer viewer;
    options::HelpControl help(&viewer);
    help.SelectHelpFile(u"/opt/termello/"_s, qint32(version));
    QCOMPARE(help.helpFile(), u"/opt/termello/"_s + file);
    QCOMPARE(help.htmlHelp(), html);
    // With the .hlp file, a request for the contents has to reach the viewer as "index".
    help.showContents();
    QCOMPARE(viewer.calls(), QStringList{contentsCall});
}

void TestHelpTopics::indexAndCloseGoToTheViewer()
{
    platform::FakeHelpViewer viewer;
    options::HelpControl help(&viewer);
    help.SelectHelpFile(u"/p/"_s, 10);
    help.showIndex();
    help.ShowHelpTopic(156);
    help.CloseHelp();
    QCOMPARE(viewer.calls(), (QStringList{u"index"_s, u"page:export.html#dialog"_s, u"close"_s}));
}

void TestHelpTopics::withoutAViewerNothingHappens()
{
    options::HelpControl help(nullptr);
    help.SelectHelpFile(u"/p/"_s, 10);
    help.showContents();
    help.showIndex();
    help.ShowHelpTopic(100);
    help.CloseHelp();
    // The file name is still chosen without a viewer.
    QCOMPARE(help.helpFile(), u"/p/Termello.chm"_s);
}

QTEST_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
