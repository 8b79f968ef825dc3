#pragma once

#include <QString>

namespace engine {
class FileSystem;
}

namespace admin {

// The file name of the probe table the write test creates and deletes.
[[nodiscard]] QString probeTableName();

// Proves whether a table can be created in folder: creates the one-field table "AL.db" (field
// "Nr", auto-increment, no key) there through the table engine, replacing a table of that name,
// and deletes it again. Returns true (not writable) when the creation fails for any reason,
// including a missing folder; false when it succeeded. A failure of the final deletion is
// ignored and leaves the table behind. Never throws. The second form works on the given file
// system (tests inject faults), which must stay usable for the call.
[[nodiscard]] bool FolderNotWritable(const QString &folder);
[[nodiscard]] bool FolderNotWritable(const QString &folder, engine::FileSystem &fs);

} // namespace admin
