#pragma once

#include "platform/FileOperation.h"

#include <QList>

#include <deque>
#include <optional>

namespace platform {

// FileOperation for tests. Each call is recorded. By default it copies for real through
// copyFileSet() (questions through the given prompts, no progress display). A scripted result
// is returned instead, without touching any file; cancelAfterFiles(n) lets the next real copy
// cancel as soon as its (n+1)-th file begins.
class FakeFileOperation final : public FileOperation {
public:
    explicit FakeFileOperation(Prompts &prompts) : m_prompts(prompts) {}

    void answer(int result) { m_script.push_back(result); }
    void cancelAfterFiles(int files) { m_cancelAfter = files; }

    [[nodiscard]] const QList<FileCopyRequest> &requests() const { return m_requests; }
    [[nodiscard]] qsizetype pendingAnswers() const { return qsizetype(m_script.size()); }

    int copyFiles(const FileCopyRequest &request) override;

private:
    Prompts &m_prompts;
    std::deque<int> m_script;
    std::optional<int> m_cancelAfter;
    QList<FileCopyRequest> m_requests;
};

} // namespace platform
