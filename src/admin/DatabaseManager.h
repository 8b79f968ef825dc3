#pragma once

#include "admin/AddressTableHost.h"

#include <QString>

struct AppState;

namespace admin {

// Clears the read-only mark of "KXAdressen.db" and "KXAdressen.px" in folder (ClearTableReadOnly);
// the memo file is left alone. Errors are ignored.
void ClearTableReadOnly(const QString &folder);

// The main window's menu item "Datenbank verwalten..." (Datenbankverwalten1Click): shows the
// database manager centred over host.mainWindow, then reopens the table when an action closed
// it — in the resulting gDBPath, or, when that fails, in the previous folder with message 760 —
// and refreshes the caption after OK (message 770 when that fails).
void Datenbankverwalten1Click(AppState &state, const AddressTableHost &host);

} // namespace admin
