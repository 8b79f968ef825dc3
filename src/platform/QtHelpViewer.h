#pragma once

#include "platform/HelpViewer.h"
#include "platform/HelpWindow.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QHelpEngine;

namespace platform {

// The help on Qt Help: the compiled help (a .qch file) is registered in a help collection of
// our own in a writable folder, and shown in a HelpWindow. Engine and window are made at the
// first request. Without a help file the requests do nothing.
class QtHelpViewer final : public HelpViewer {
public:
    // The name of the compiled help file.
    static constexpr char HelpFileName[] = "termello.qch";

    // helpFile: the compiled help; empty: the first of helpFileCandidates() that exists.
    // collectionFolder: where the collection and its search index are kept (made when
    // missing); empty: the user's cache folder.
    explicit QtHelpViewer(QString helpFile = {}, QString collectionFolder = {});
    ~QtHelpViewer() override;

    void showContents() override;
    void showIndex() override;
    void showPage(const QString &page) override;
    void close() override;

    // Where the compiled help is looked for: beside the executable, then in the shared data
    // folder of an installation ("../share/termello" and its "help" folder).
    [[nodiscard]] static QStringList helpFileCandidates();

    // The window, null before the first request and when there is no help.
    [[nodiscard]] HelpWindow *window() const { return m_window; }
    // The engine, null likewise.
    [[nodiscard]] QHelpEngine *engine() const { return m_engine.get(); }

private:
    [[nodiscard]] HelpWindow *ensureWindow();
    [[nodiscard]] bool setUpEngine();

    QString m_helpFile;
    QString m_collectionFolder;
    QString m_namespace;
    std::unique_ptr<QHelpEngine> m_engine;
    QPointer<HelpWindow> m_window;
    bool m_failed = false;
};

} // namespace platform
