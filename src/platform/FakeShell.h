#pragma once

#include "platform/Shell.h"

#include <QList>

namespace platform {

// Shell for tests: records every request and answers with a settable result
// (true by default). Opens and starts nothing.
class FakeShell final : public Shell {
public:
    struct ProgramStart {
        QString program;
        QStringList arguments;
    };

    void setResult(bool succeeds) { m_result = succeeds; }

    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments = {}) override;

    [[nodiscard]] const QList<QUrl> &openedUrls() const { return m_urls; }
    [[nodiscard]] const QList<ProgramStart> &startedPrograms() const { return m_programs; }

private:
    bool m_result = true;
    QList<QUrl> m_urls;
    QList<ProgramStart> m_programs;
};

} // namespace platform
