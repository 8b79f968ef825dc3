/*
 * Runs the database manager dialog and afterwards brings the address table back into use. The
 * click handler keeps gDBPath from before the dialog, because the dialog works on the same state.
 * If the table is found closed, reopen tries the resulting folder first and the kept one second.
 * Exceptions derived from std::exception end as messages through host.prompts, which must
 * therefore be set.
 */
#include "admin/DatabaseManager.h"

#include "admin/DBChangeForm.h"
#include "calendar/ExtrWork.h"
#include "platform/DialogPlacement.h"
#include "platform/Prompts.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QDir>

#include <exception>

using namespace Qt::StringLiterals;

namespace admin {

void ClearTableReadOnly(const QString &folder)
{
    for (const QString &name : {u"KXAdressen.db"_s, u"KXAdressen.px"_s})
        ExtrWork::ClearReadOnly(ExtrWork::CleanPath(folder + QDir::separator() + name));
}

namespace {

void showError(const AddressTableHost &host, const QString &text)
{
    host.prompts->message({platform::PromptKind::Error, {}, text});
}

// Both attempts make the same call and differ only in gDBPath, so the old value must be back in
// place before the second one. It then stays the current folder.
void reopen(AppState &state, const AddressTableHost &host, const QString &previous)
{
    ClearTableReadOnly(state.gDBPath);
    try {
        host.reconnectAddressData();
        return;
    } catch (const std::exception &) {
        state.gDBPath = previous;
    }
    try {
        host.reconnectAddressData();
    } catch (const std::exception &error) {
        showError(host, QString::fromUtf8(error.what()));
    }
    showError(host,
              u"Fehlercode <760>: Die neue Datenbank konnte nicht geöffnet werden.\rEs wird deshalb die "
              u"bisherige Datenbank weiterverwendet."_s);
}

} // namespace

void Datenbankverwalten1Click(AppState &state, const AddressTableHost &host)
{
    const QString previous = state.gDBPath;
    bool dbChangeOk = false;
    {
        // The inner block destroys the dialog before pending events are processed and the table is
        // reopened.
        TDBChangeF dialog(state, host, host.mainWindow);
        platform::centreOver(dialog, host.mainWindow);
        dbChangeOk = dialog.exec() == QDialog::Accepted;
    }
    QCoreApplication::processEvents();
    // Checked after a cancel too, since an action may have closed the table without OK. Without an
    // addressDataOpen callback nothing is reopened.
    if (host.addressDataOpen && !host.addressDataOpen())
        reopen(state, host, previous);
    if (dbChangeOk) {
        try {
            callIfSet(host.updateCaption);
        } catch (const std::exception &) {
            showError(host, u"Fehlercode <770>: Fehler beim Initialisieren der neuen Datenbank."_s);
        }
    }
}

} // namespace admin
