#pragma once

#include "platform/HelpViewer.h"

#include <QStringList>

namespace platform {

// Help viewer for tests: records each request as "contents", "index", "page:<page>" or
// "close" and shows nothing.
class FakeHelpViewer final : public HelpViewer {
public:
    void showContents() override { m_calls.append(QStringLiteral("contents")); }
    void showIndex() override { m_calls.append(QStringLiteral("index")); }
    void showPage(const QString &page) override { m_calls.append(QStringLiteral("page:") + page); }
    void close() override { m_calls.append(QStringLiteral("close")); }

    [[nodiscard]] const QStringList &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QStringList m_calls;
};

} // namespace platform
