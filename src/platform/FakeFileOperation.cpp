/*
 * Records the request first, then lets a scripted result win; only with an empty script does
 * copyFileSet() really copy.
 */
#include "platform/FakeFileOperation.h"

namespace platform {

int FakeFileOperation::copyFiles(const FileCopyRequest &request)
{
    m_requests.append(request);
    if (!m_script.empty()) {
        const int result = m_script.front();
        m_script.pop_front();
        return result;
    }
    // Taken out here, so the limit serves one real copy; a scripted result above leaves it
    // pending.
    const std::optional<int> cancelAfter = std::exchange(m_cancelAfter, std::nullopt);
    QStringList started;
    const auto step = [&](qint64, qint64, const QString &file) {
        if (!started.contains(file))
            started << file;
        return !cancelAfter || started.size() <= *cancelAfter;
    };
    return copyFileSet(request, m_prompts, step);
}

} // namespace platform
