/*
 * Shows the compiled help through a QHelpEngine and a HelpWindow, both made lazily. Each show
 * request goes through ensureWindow(), which sets up the engine first and then builds the window
 * on it. Setting up finds the help file, opens the collection, registers the file under its
 * namespace and starts the search index. That namespace then becomes the host of the qthelp URLs,
 * so no URL can be built before the engine is ready.
 */
#include "platform/QtHelpViewer.h"

#include "platform/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

constexpr char CollectionFileName[] = "termello.qhc";
constexpr char VirtualFolder[] = "doc";
constexpr char HomePage[] = "index.html";

} // namespace

QtHelpViewer::QtHelpViewer(QString helpFile, QString collectionFolder)
    : m_helpFile(std::move(helpFile)), m_collectionFolder(std::move(collectionFolder))
{
}

QtHelpViewer::~QtHelpViewer()
{
    // The engine's widgets sit in the window: the engine goes first, then the window.
    QPointer<HelpWindow> window = m_window;
    m_engine.reset();
    delete window.data();
}

QStringList QtHelpViewer::helpFileCandidates()
{
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(HelpFileName);
    return {exeFolder + u'/' + name, exeFolder + QStringLiteral("/../share/termello/") + name,
            exeFolder + QStringLiteral("/../share/termello/help/") + name};
}

bool QtHelpViewer::setUpEngine()
{
    if (m_helpFile.isEmpty()) {
        for (const QString &candidate : helpFileCandidates()) {
            if (QFileInfo(candidate).isFile()) {
                // The canonical path has no ".." or links left, so the same file gives the same
                // string when it is compared with the registered path below.
                m_helpFile = QFileInfo(candidate).canonicalFilePath();
                break;
            }
        }
    }
    if (m_helpFile.isEmpty() || !QFileInfo(m_helpFile).isFile())
        return false;
    if (m_collectionFolder.isEmpty())
        m_collectionFolder =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    if (!QDir().mkpath(m_collectionFolder))
        return false;
    m_engine =
        std::make_unique<QHelpEngine>(m_collectionFolder + u'/' + QString::fromLatin1(CollectionFileName));
    // Registering and unregistering change the collection file, which a read-only engine refuses.
    m_engine->setReadOnly(false);
    if (!m_engine->setupData())
        return false;
    // The collection names the help file by its path: a help file elsewhere (another build,
    // an installed copy) replaces the one registered before.
    m_namespace = QHelpEngineCore::namespaceName(m_helpFile);
    if (m_engine->documentationFileName(m_namespace) != m_helpFile) {
        (void)m_engine->unregisterDocumentation(m_namespace);
        if (!m_engine->registerDocumentation(m_helpFile))
            return false;
    }
    m_engine->searchEngine()->reindexDocumentation();
    return true;
}

HelpWindow *QtHelpViewer::ensureWindow()
{
    // The QPointer turns null when the window is destroyed; the next request then builds a new
    // window on the engine that still exists.
    if (m_window)
        return m_window;
    // A failed setup is remembered, so later requests return at once and do not search the disk
    // again.
    if (m_failed)
        return nullptr;
    if (!m_engine && !setUpEngine()) {
        // setUpEngine() can fail after making the engine; dropping it keeps engine() null when
        // there is no help.
        m_engine.reset();
        m_failed = true;
        return nullptr;
    }
    QUrl home;
    home.setScheme(QStringLiteral("qthelp"));
    home.setHost(m_namespace);
    home.setPath(u'/' + QString::fromLatin1(VirtualFolder) + u'/' + QString::fromLatin1(HomePage));
    m_window = new HelpWindow(*m_engine, home);
    return m_window;
}

void QtHelpViewer::showContents()
{
    if (HelpWindow *w = ensureWindow())
        w->showContents();
}

void QtHelpViewer::showIndex()
{
    if (HelpWindow *w = ensureWindow())
        w->showIndex();
}

void QtHelpViewer::showPage(const QString &page)
{
    HelpWindow *w = ensureWindow();
    if (!w)
        return;
    // The page may carry an anchor, so it is split as a URL: "print.html#margins" gives the path
    // "/doc/print.html" and the fragment "margins". Put into the path whole, the "#" would count
    // as part of the file name.
    const QUrl relative(page);
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(m_namespace);
    url.setPath(u'/' + QString::fromLatin1(VirtualFolder) + u'/' + relative.path());
    url.setFragment(relative.fragment(), QUrl::DecodedMode);
    w->showPage(url);
}

void QtHelpViewer::close()
{
    if (m_window)
        m_window->close();
}

} // namespace platform
