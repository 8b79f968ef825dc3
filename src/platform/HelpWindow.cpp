/*
 * Ties the widgets supplied by a QHelpEngine to one page view. Links from the contents, the index
 * and the search all end in showPage(), which sets the browser's source and brings the window
 * forward. The browser's sourceChanged signal then leads to selectInContents(), so the contents
 * follow every change of page, also by back and forward.
 */
#include "platform/HelpWindow.h"

#include "platform/HelpBrowser.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform {

namespace {

// Returns the widget in its own type, so that it can be named while it is being created or
// fetched. The name is read as Latin-1.
template <typename W> W *named(W *widget, const char *name, const QString &accessibleName)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

HelpWindow::HelpWindow(QHelpEngine &engine, QUrl homePage, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_engine(engine), m_homePage(std::move(homePage))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral(" Termello Rix - Hilfe"));
    // Closing then only hides the window; the page and its history are still there when it is
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(900, 620);
    m_browser = new HelpBrowser(engine, this);
    m_tabs = named(new QTabWidget(this), "HelpTabs", QStringLiteral("Hilfe-Navigation"));
    auto *contents = named(engine.contentWidget(), "HelpContents", QStringLiteral("Inhalt"));
    // The order of the tabs counts: showContents() selects position 0 and showIndex() position 1.
    m_tabs->addTab(contents, QStringLiteral("&Inhalt"));
    m_tabs->addTab(createIndexPage(), QStringLiteral("I&ndex"));
    m_tabs->addTab(createSearchPage(), QStringLiteral("&Suche"));
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // Extra width goes to the page, while the navigation keeps its own. The sizes below add up to
    // the 900 of the window.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    setCentralWidget(splitter);
    createToolBar();
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // Once the contents are read, the top level is open and the page shown is marked.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        contents->expandToDepth(0);
        // A page may be set before the contents are read. Its own lookup found nothing then, so it
        // is repeated here.
        selectInContents(m_browser->source());
    });
}

void HelpWindow::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    bar->setMovable(false);
    QAction *back = bar->addAction(QStringLiteral("&Zurück"), m_browser, &QTextBrowser::backward);
    QAction *forward = bar->addAction(QStringLiteral("&Vorwärts"), m_browser, &QTextBrowser::forward);
    bar->addAction(QStringLiteral("&Startseite"), this, [this] { showPage(m_homePage); });
    // A new browser has no history; the two signals below switch the buttons from then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::selectInContents);
}

QWidget *HelpWindow::createIndexPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(QStringLiteral("Zu suchendes &Stichwort:"), page);
    m_indexInput = named(new QLineEdit(page), "HelpIndexInput", QStringLiteral("Stichwort"));
    label->setBuddy(m_indexInput);
    QHelpIndexWidget *index = named(m_engine.indexWidget(), "HelpIndex", QStringLiteral("Index"));
    layout->addWidget(label);
    layout->addWidget(m_indexInput);
    layout->addWidget(index);
    // A lambda, because filterIndices() has a second parameter with a default value, which a
    // direct connection could not fill in.
    connect(m_indexInput, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text); });
    connect(m_indexInput, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    // A keyword can lead to one document or to several, and the index widget has a signal for each
    // case.
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link) { showPage(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &links) { showLinks(links); });
    return page;
}

QWidget *HelpWindow::createSearchPage()
{
    QHelpSearchEngine *search = m_engine.searchEngine();
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *query = named(search->queryWidget(), "HelpSearchQuery", QStringLiteral("Suchbegriff"));
    auto *results = named(search->resultWidget(), "HelpSearchResults", QStringLiteral("Suchergebnisse"));
    layout->addWidget(query);
    layout->addWidget(results, 1);
    // The signal carries no text, so the search input is fetched from the query widget at that
    // moment.
    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);
    return page;
}

// Opens the first of several documents without asking which one is meant; an empty list changes
// nothing.
void HelpWindow::showLinks(const QList<QHelpLink> &links)
{
    if (!links.isEmpty())
        showPage(links.constFirst().url);
}

void HelpWindow::showContents()
{
    m_tabs->setCurrentIndex(0);
    // The start page fills only an empty view; a page already open stays.
    if (m_browser->source().isEmpty())
        showPage(m_homePage);
    // Not covered by showPage(), which is skipped when a page is open.
    present();
    m_tabs->currentWidget()->setFocus();
}

void HelpWindow::showIndex()
{
    m_tabs->setCurrentIndex(1);
    if (m_browser->source().isEmpty())
        showPage(m_homePage);
    present();
    m_indexInput->setFocus();
    // With the old keyword selected, typing replaces it at once.
    m_indexInput->selectAll();
}

void HelpWindow::showPage(const QUrl &page)
{
    m_browser->setSource(page);
    present();
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}

void HelpWindow::present()
{
    // show() alone would leave a minimised window minimised. raise() and activateWindow() are for
    // a window that is visible but behind others.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Looks the page up without its anchor, so "sicherung.html#restore" marks the entry of
// "sicherung.html". When nothing is found, the old mark stays. Setting the current index does not
// activate the link, so this never leads back into showPage().
void HelpWindow::selectInContents(const QUrl &page)
{
    QHelpContentWidget *contents = m_engine.contentWidget();
    QUrl withoutAnchor = page;
    withoutAnchor.setFragment({});
    const QModelIndex index = contents->indexOf(withoutAnchor);
    if (index.isValid())
        contents->setCurrentIndex(index);
}

} // namespace platform
