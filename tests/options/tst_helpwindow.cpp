/*
 * Drives the real help viewer and its window through topics, contents, index, search, history and
 * closing. A new HelpFixture is built before each test or data row and dropped afterwards, so no
 * window or history carries over. A test first sends a request through the fixture's viewer, which
 * opens the window, then works the widgets it finds by object name. The outcome is mostly read
 * back through pageShown(), which turns the browser's URL into the form used by the topic table.
 */
#include "options/HelpFixture.h"
#include "options/HelpTopics.h"
#include "platform/HelpBrowser.h"
#include "platform/HelpWindow.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { m_help = std::make_unique<HelpFixture>(); }
    void cleanup() { m_help.reset(); }

    void eachTopicShowsItsPage_data();
    void eachTopicShowsItsPage();
    void theContentsListTheStartPage();
    void theIndexFindsAKeyword_data();
    void theIndexFindsAKeyword();
    void theSearchFindsAWordOfAPage_data();
    void theSearchFindsAWordOfAPage();
    void backAndStartPage();
    void closeHidesTheWindowAndTheNextRequestShowsIt();
    void withoutTheHelpFileNothingOpens();

private:
    // Dereferences the viewer's window pointer without a check. Call it only after a request has
    // opened the window, since the pointer is null for a viewer that could not open its help file.
    [[nodiscard]] platform::HelpWindow &window() const { return *m_help->viewer->window(); }
    [[nodiscard]] QString pageShown() const;
    std::unique_ptr<HelpFixture> m_help;
};

// The page shown, as the table names it ("export.html#dialog").
QString TestHelpWindow::pageShown() const
{
    const QUrl url = window().currentPage();
    // A URL of another kind is returned in brackets instead of failing here, so the caller's
    // comparison prints what was really shown.
    if (url.scheme() != u"qthelp"_s || !url.path().startsWith(u"/doc/"_s))
        return u"<not a help page: "_s + url.toString() + u'>';
    // Drops the 5 characters of "/doc/": the path "/doc/export.html" with the fragment "dialog"
    // becomes "export.html#dialog".
    QString page = url.path().mid(5);
    if (url.hasFragment())
        page += u'#' + url.fragment();
    return page;
}

void TestHelpWindow::eachTopicShowsItsPage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("page");
    // The rows come from the topic table itself, so a new topic is tested without a change here.
    for (const options::HelpTopic &topic : options::helpTopics())
        QTest::addRow("%d", topic.number) << topic.number << topic.page;
}

void TestHelpWindow::eachTopicShowsItsPage()
{
    QFETCH(int, number);
    QFETCH(QString, page);
    options::showHelpTopic(m_help->viewer.get(), number);
    QVERIFY(m_help->viewer->window());
    QVERIFY(window().isVisible());
    QCOMPARE(pageShown(), page);
    // The page itself is read from the compiled help: its heading is shown.
    const QString shown = window().browser()->toPlainText();
    // The lower bound rejects a page that came up empty or with just a short notice.
    QVERIFY2(shown.size() > 200, qPrintable(shown));
    QVERIFY(shown.contains(window().browser()->documentTitle()));
}

void TestHelpWindow::theContentsListTheStartPage()
{
    m_help->viewer->showContents();
    QCOMPARE(pageShown(), u"index.html"_s);
    auto *tabs = window().findChild<QTabWidget *>(u"HelpTabs"_s);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), u"&Inhalt"_s);
    auto *contents = window().findChild<QHelpContentWidget *>(u"HelpContents"_s);
    // The contents are loaded in the background, so the model may still be empty when the window
    // opens. Taking an index before rows exist would give an invalid one.
    QTRY_VERIFY(contents->model()->rowCount() > 0);
    const QModelIndex top = contents->model()->index(0, 0);
    QCOMPARE(top.data().toString(), u"Termello Rix – Hilfe"_s);
    QVERIFY(contents->model()->rowCount(top) >= 8);
    // Choosing an entry of the contents shows its page.
    const QModelIndex overview = contents->model()->index(0, 0, top);
    QCOMPARE(overview.data().toString(), u"Geburtstageübersicht"_s);
    // Emitting the signal stands in for a click. The engine's content model maps the index to the
    // item that holds the URL, which the index's display text does not give.
    emit contents->linkActivated(m_help->viewer->engine()->contentModel()->contentItemAt(overview)->url());
    QCOMPARE(pageShown(), u"uebersicht.html"_s);
}

void TestHelpWindow::theIndexFindsAKeyword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("page");
    QTest::newRow("Vorausschauzeitraum")
        << u"Vorausschauz"_s << u"Vorausschauzeitraum"_s << u"vorausschau.html#eingabe"_s;
    // The whole keyword in lower case, where the other rows type only its beginning: the match
    // must ignore case.
    QTest::newRow("Backup") << u"backup"_s << u"Backup"_s << u"sicherung.html#backup"_s;
    QTest::newRow("CSV") << u"CS"_s << u"CSV"_s << u"export.html#dialog"_s;
    QTest::newRow("Farbschema") << u"Farbsch"_s << u"Farbschema"_s << u"oberflaeche.html"_s;
}

void TestHelpWindow::theIndexFindsAKeyword()
{
    QFETCH(QString, typed);
    QFETCH(QString, keyword);
    QFETCH(QString, page);
    m_help->viewer->showIndex();
    auto *tabs = window().findChild<QTabWidget *>(u"HelpTabs"_s);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), u"I&ndex"_s);
    auto *index = window().findChild<QHelpIndexWidget *>(u"HelpIndex"_s);
    // The index is also filled in the background. Text typed before that would find no entry to
    // select.
    QTRY_VERIFY(index->model()->rowCount() > 20);
    window().indexInput()->setText(typed);
    // Typing alone has to select the match; Return then opens whatever entry is current.
    QCOMPARE(index->currentIndex().data().toString(), keyword);
    QTest::keyClick(window().indexInput(), Qt::Key_Return);
    QCOMPARE(pageShown(), page);
}

void TestHelpWindow::theSearchFindsAWordOfAPage_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("page");
    QTest::newRow("Netzwerkkontrolldatei") << u"Netzwerkkontrolldatei"_s << u"einstellungen.html"_s;
    QTest::newRow("Steuerdatensatz") << u"Steuerdatensatz"_s << u"export.html"_s;
    QTest::newRow("Zwischenablage") << u"Zwischenablage"_s << u"bearbeiten.html"_s;
}

void TestHelpWindow::theSearchFindsAWordOfAPage()
{
    QFETCH(QString, word);
    QFETCH(QString, page);
    // The first request sets up the help and starts indexing it in the background; a search
    // made before the index is complete finds nothing, so the user's search is repeated.
    m_help->viewer->showContents();
    QHelpSearchEngine *search = m_help->viewer->engine()->searchEngine();
    auto *query = window().findChild<QHelpSearchQueryWidget *>(u"HelpSearchQuery"_s);
    QVERIFY(query);
    query->setSearchInput(word);
    QList<QHelpSearchResult> results;
    // The limit is tested only between rounds. A round that starts just before 30 seconds may wait
    // up to 10 more for its signal, and a missing signal fails the test at once.
    QDeadlineTimer deadline(30000);
    while (results.isEmpty() && !deadline.hasExpired()) {
        // Created before the search starts, because a spy records only signals sent after it is
        // connected.
        QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
        emit query->search();
        QVERIFY(finished.wait(10000));
        results = search->searchResults(0, search->searchResultCount());
        // qWait() keeps the event loop running, so indexing can go on before the next try.
        if (results.isEmpty())
            QTest::qWait(100);
    }
    QVERIFY2(!results.isEmpty(), "nothing found");
    // Only the first hit counts, so the page must rank highest for its word, not merely be among
    // the results. Comparing the path leaves a fragment out of account.
    QCOMPARE(results.constFirst().url().path(), u"/doc/"_s + page);
    // Choosing the result shows the page.
    auto *list = window().findChild<QHelpSearchResultWidget *>(u"HelpSearchResults"_s);
    emit list->requestShowLink(results.constFirst().url());
    QCOMPARE(pageShown(), page);
}

void TestHelpWindow::backAndStartPage()
{
    m_help->viewer->showPage(u"email.html"_s);
    m_help->viewer->showPage(u"drucken.html#dialog"_s);
    QCOMPARE(pageShown(), u"drucken.html#dialog"_s);
    // One step back from the second page must reach the first, so both requests have to enter the
    // browser's history.
    window().browser()->backward();
    QCOMPARE(pageShown(), u"email.html"_s);
    QAction *home = nullptr;
    for (QAction *action : window().findChild<QToolBar *>(u"HelpToolBar"_s)->actions()) {
        // The action is found by its label, ampersand included. If the label changes, home stays
        // null and the check below fails before it is used.
        if (action->text() == u"&Startseite"_s)
            home = action;
    }
    QVERIFY(home);
    home->trigger();
    QCOMPARE(pageShown(), u"index.html"_s);
}

void TestHelpWindow::closeHidesTheWindowAndTheNextRequestShowsIt()
{
    m_help->viewer->showPage(u"info.html"_s);
    QVERIFY(window().isVisible());
    m_help->viewer->close();
    // window() is dereferenced after close(), so the viewer must hide its window and keep it
    // alive.
    QVERIFY(!window().isVisible());
    m_help->viewer->showIndex();
    QVERIFY(window().isVisible());
}

void TestHelpWindow::withoutTheHelpFileNothingOpens()
{
    QTemporaryDir folder;
    // Nothing creates fehlt.qch in the new temporary folder, so this separate viewer has no help
    // to load. The three requests must return normally and leave its window pointer null.
    platform::QtHelpViewer viewer(folder.filePath(u"fehlt.qch"_s), folder.path());
    viewer.showContents();
    viewer.showPage(u"info.html"_s);
    viewer.close();
    QVERIFY(!viewer.window());
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                         [](const QWidget *w) { return w->isVisible(); }));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
