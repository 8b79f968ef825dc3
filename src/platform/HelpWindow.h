#pragma once

#include <QMainWindow>
#include <QUrl>

class QHelpEngine;
class QHelpLink;
class QLineEdit;
class QTabWidget;

namespace platform {

class HelpBrowser;

// The help window: contents, keyword index and full-text search of the compiled help on the
// left, the page on the right, with back, forward and start page in its tool bar.
// engine: set up, not owned, must outlive the window.
class HelpWindow : public QMainWindow {
    Q_OBJECT

public:
    // homePage: the page the contents start with.
    HelpWindow(QHelpEngine &engine, QUrl homePage, QWidget *parent = nullptr);

    void showContents();
    void showIndex();
    void showPage(const QUrl &page);

    // The page shown (with its anchor); empty before the first.
    [[nodiscard]] QUrl currentPage() const;
    [[nodiscard]] HelpBrowser *browser() const { return m_browser; }
    [[nodiscard]] QLineEdit *indexInput() const { return m_indexInput; }

private:
    void createToolBar();
    [[nodiscard]] QWidget *createIndexPage();
    [[nodiscard]] QWidget *createSearchPage();
    void showLinks(const QList<QHelpLink> &links);
    void present();
    void selectInContents(const QUrl &page);

    QHelpEngine &m_engine;
    QUrl m_homePage;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_indexInput = nullptr;
    HelpBrowser *m_browser = nullptr;
};

} // namespace platform
