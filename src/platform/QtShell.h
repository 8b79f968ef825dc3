#pragma once

#include "platform/Shell.h"

namespace platform {

// Shell through QDesktopServices and QProcess.
class QtShell final : public Shell {
public:
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments = {}) override;
};

} // namespace platform
