#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace platform {

// The page view of the help window: a text browser that reads "qthelp:" pages, their images
// and style sheets from the compiled help. Links to other schemes are not followed.
// engine: not owned, must outlive the browser.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpBrowser(QHelpEngineCore &engine, QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngineCore &m_engine;
};

} // namespace platform
