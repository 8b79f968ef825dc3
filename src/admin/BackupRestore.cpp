/*
 * Runs the backup and restore commands from preparing the dialog to reporting the copy result.
 * Both fill state.gBackupRestore, show TBackupF and go on only if it set Confirmed; the file list
 * it returns holds the destination first and the sources after it. A backup flushes pending
 * changes and copies. A restore drops the sort index, closes the address data, copies over the
 * table, reconnects, and finally has the sort order applied again.
 */
#include "admin/BackupRestore.h"

#include "admin/BackupForm.h"
#include "admin/DatabaseManager.h"
#include "admin/FolderSide.h"
#include "platform/FileOperation.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QDir>

#include <exception>

using namespace Qt::StringLiterals;
using platform::PromptKind;

namespace admin {

namespace {

void say(const AddressTableHost &host, PromptKind kind, const QString &text)
{
    host.prompts->message({kind, {}, text});
}

// Shows the dialog with the data-folder side fixed; true when the user confirmed.
bool runDialog(AppState &state, QStringList &files, const AddressTableHost &host)
{
    TBackupF dialog(state, files, host, host.mainWindow);
    (state.gBackupRestore.Mode == 1 ? dialog.source() : dialog.target()).fixFolder();
    // The result of exec() is not used; Confirmed alone tells whether to go on.
    dialog.exec();
    QCoreApplication::processEvents();
    return state.gBackupRestore.Confirmed;
}

int copy(const QStringList &files, const AddressTableHost &host, const QString &title)
{
    platform::FileCopyRequest request;
    request.owner = host.mainWindow;
    // Splits the dialog's list: {"D:\b\", "C:\d\x", "C:\d\y"} copies x and y to D:\b\. The list
    // must not be empty, which the callers ensure by requiring two entries.
    request.sources = files.mid(1);
    request.destination = files.first();
    request.title = title;
    request.confirmReplace = true;
    return host.fileOperation->copyFiles(request);
}

void prepare(TBackupRestore &exchange, int mode, const QString &source, const QString &target)
{
    exchange.Mode = mode;
    // The exchange record lives on in the state between runs. Without this reset, cancelling after
    // an earlier confirmed run would count as confirmed.
    exchange.Confirmed = false;
    exchange.DialogCaption = mode == 1 ? u" Termello Rix-Backup"_s : u" Termello Rix-Restore"_s;
    exchange.ActionCaption = mode == 1 ? u"&Sichern "_s : u"&Rücksichern"_s;
    exchange.SourceDir = source;
    exchange.TargetDir = target;
}

// Copies the restore files into the data folder and reopens the table; the copy result.
int restoreFiles(AppState &state, const QStringList &files, const AddressTableHost &host)
{
    // The program's own data sets must let go of the table before exclusive access is tested and
    // its files are replaced.
    callIfSet(host.closeAddressData);
    int result = platform::CopyResult::InUse; // refused while another program holds the table
    {
        const platform::WaitCursor wait;
        // A host without this check is taken as permission to copy; a refusal leaves result at
        // InUse.
        if (!host.canOpenExclusive || host.canOpenExclusive())
            result = copy(files, host, u"Datenbank - Wiederherstellung"_s);
        QCoreApplication::processEvents();
    }
    // Runs after a refused, cancelled or failed copy too, because the data sets were closed above
    // and have to be reopened. The upgrade and the clearing of the read-only state come before the
    // reconnect that opens the table. reconnectAddressData is called without a test: an empty
    // function throws std::bad_function_call, which ends in message 170 as well.
    try {
        callIfSet(host.upgradeAddressTable);
        QCoreApplication::processEvents();
        ClearTableReadOnly(state.gDBPath);
        host.reconnectAddressData();
    } catch (const std::exception &) {
        say(host, PromptKind::Error,
            u"Termello Rix <170>: Fehler beim Verbinden mit der Datenbank.\rDatenbank nicht vorhanden oder "
            u"fehlerhaft."_s);
    }
    return result;
}

} // namespace

QString defaultBackupFolder()
{
    return QDir::toNativeSeparators(QDir::homePath());
}

void miBackupClick(AppState &state, const AddressTableHost &host)
{
    // The files are copied from disk, so pending changes must be written first or the backup would
    // lack them.
    callIfSet(host.flushAddressChanges);
    QStringList files;
    TBackupRestore &exchange = state.gBackupRestore;
    prepare(exchange, 1, state.gDBPath,
            exchange.BackupPath.isEmpty() ? defaultBackupFolder() : exchange.BackupPath);
    if (!runDialog(state, files, host))
        return;
    int result = platform::CopyResult::Success;
    if (files.size() >= 2) {
        const platform::WaitCursor wait;
        result = copy(files, host, u"Datenbank - Sicherung"_s);
        QCoreApplication::processEvents();
        // The chosen folder is remembered whatever the copy returned, and the next backup proposes
        // it.
        exchange.TargetDir = files.first();
        exchange.BackupPath = exchange.TargetDir;
    }
    // Cancelled and MediumFull are tested before the general range, so that they keep their own
    // texts. A result matching none of the branches shows no box.
    if (result == platform::CopyResult::Success)
        say(host, PromptKind::Information, u"Die Datensicherung wurde erfogreich durchgeführt."_s);
    else if (result == platform::CopyResult::Cancelled)
        say(host, PromptKind::Information, u"Termello Rix <140>: Datensicherung wurde abgebrochen."_s);
    else if (result == platform::CopyResult::MediumFull)
        say(host, PromptKind::Error,
            u"Termello Rix <150>: Der Datenträger ist voll oder schreibgeschützt.\rDatensicherung konnte "
            u"nicht "
            u"durchgeführt werden."_s);
    else if (result >= 1 && result <= 300)
        say(host, PromptKind::Error,
            u"Termello Rix <160>: Es ist ein Fehler aufgereten.\rDatensicherung konnte nicht durchgeführt "
            u"werden."_s);
    QCoreApplication::processEvents();
}

void miRestoreClick(AppState &state, const AddressTableHost &host)
{
    // The index is dropped before the dialog opens, so even a cancelled restore has to reach
    // applySortOrder at the end.
    callIfSet(host.dropSortIndex);
    QStringList files;
    TBackupRestore &exchange = state.gBackupRestore;
    prepare(exchange, 2, exchange.RestorePath.isEmpty() ? defaultBackupFolder() : exchange.RestorePath,
            state.gDBPath);
    if (runDialog(state, files, host)) {
        int result = platform::CopyResult::Success;
        if (files.size() >= 2)
            result = restoreFiles(state, files, host);
        if (result == platform::CopyResult::Success)
            say(host, PromptKind::Information,
                u"Die Datenwiederherstellung wurde erfolgreich durchgeführt."_s);
        else if (result == platform::CopyResult::Cancelled)
            say(host, PromptKind::Information,
                u"Termello Rix <180>: Datenrücksicherung wurde abgebrochen."_s);
        else if (result >= 1 && result <= 300)
            say(host, PromptKind::Information,
                u"Termello Rix <190>: Es ist ein Fehler aufgereten.\rDatenrücksicherung konnte nicht "
                u"durchgeführt werden."_s);
        QCoreApplication::processEvents();
    }
    // Stands outside the condition so that the sort order is applied again after a cancel as well
    // as after a restore.
    callIfSet(host.applySortOrder);
}

} // namespace admin
