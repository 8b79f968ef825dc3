#pragma once

#include "admin/AddressTableHost.h"

#include <QString>

struct AppState;

namespace admin {

// The start folder of a dialog side when no folder is stored: the home folder (where older
// systems started at the first drive's root).
[[nodiscard]] QString defaultBackupFolder();

// The main window's "Datenbank-Backup..." (miBackupClick): the dialog collects the files of the
// data folder and a backup folder; a confirmed copy goes there (replace questions for existing
// files), BackupPath remembers the folder, and the outcome is reported (messages 140-160).
void miBackupClick(AppState &state, const AddressTableHost &host);

// The main window's "Datenbank-Restore..." (miRestoreClick): drops the sort index, lets the user
// pick backup files, closes the data sets, refuses when another program holds the table, copies
// the files into the data folder, upgrades and reopens the table (message 170 when that fails),
// reports the outcome (messages 180, 190) and applies the sort order again in every case.
void miRestoreClick(AppState &state, const AddressTableHost &host);

} // namespace admin
