/*
 * Logs each request in call order and returns the one preset result for both kinds.
 */
#include "platform/FakeShell.h"

namespace platform {

bool FakeShell::openUrl(const QUrl &url)
{
    m_urls.append(url);
    return m_result;
}

bool FakeShell::startProgram(const QString &program, const QStringList &arguments)
{
    m_programs.append({program, arguments});
    return m_result;
}

} // namespace platform
