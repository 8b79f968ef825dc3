#pragma once

#include <QString>

#include <optional>

namespace platform {

// The per-user folder for files that tell other processes of this user that the program runs
// (the single-instance socket and its start lock). It must be a folder that only this user can
// write to: in a folder all users share, another user could take the names first.
//
// $XDG_RUNTIME_DIR when it is a private folder (see isPrivateFolder); otherwise
// <temp folder>/termello-rix-<user id>, created with mode 0700 when it is missing. Nothing when
// neither is a private folder (for example when a folder of that name belongs to another user
// or others may write to it): such a folder is not used and not repaired.
// On systems without user ids (Windows): nothing; the caller keeps the platform's own
// per-session names.
[[nodiscard]] std::optional<QString> userRuntimeFolder();

// True when path is a folder itself (not a symbolic link to one) that belongs to this user and
// grants nothing to group or others.
[[nodiscard]] bool isPrivateFolder(const QString &path);

} // namespace platform
