#pragma once

#include "platform/SpecialFolders.h"

namespace platform {

// Special folders of a freedesktop system, read from the environment on every call:
//   userAppData    XDG data home ($XDG_DATA_HOME, else ~/.local/share)
//   personal       XDG documents folder (user-dirs.dirs, else ~/Documents)
//   commonAppData  the first existing, writable folder of $XDG_DATA_DIRS
//                  (default /usr/local/share:/usr/share), else userAppData
class XdgSpecialFolders final : public SpecialFolders {
public:
    [[nodiscard]] QString userAppData() const override;
    [[nodiscard]] QString personal() const override;
    [[nodiscard]] QString commonAppData() const override;
};

} // namespace platform
