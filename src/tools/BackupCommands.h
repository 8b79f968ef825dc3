#pragma once

#include "tools/TermelloDb.h"

// termello-db backup and restore: the copy of the dialogs (engine::FileSetCopy) for scripts.
namespace tools {

// termello-db backup FOLDER TARGET [--replace]: copies the files of the data folder FOLDER that a
// backup takes (engine::kBackupFileMask) into the existing folder TARGET, all or none.
int runBackup(const QStringList &args, CommandIo &io);
// termello-db restore SOURCE FOLDER [--replace]: copies those files of the backup folder SOURCE
// back into the data folder FOLDER; refused while another process has a table of it open.
int runRestore(const QStringList &args, CommandIo &io);

} // namespace tools
