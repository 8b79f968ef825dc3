#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {
class FileOperation;
class Prompts;
class SpecialFolders;
} // namespace platform

namespace admin {

// What the database manager, backup and restore need of the main window and the platform.
// The main window fills it; tests fill it with fakes. Every pointer must outlive the dialogs;
// empty functions are skipped.
struct AddressTableHost {
    platform::Prompts *prompts = nullptr;
    platform::FileOperation *fileOperation = nullptr;
    platform::SpecialFolders *specialFolders = nullptr;
    // The main window, owner of the dialogs; may be null.
    QWidget *mainWindow = nullptr;

    // CloseAddressData: no data set of the program holds the table open afterwards (the
    // overview's queries included).
    std::function<void()> closeAddressData;
    // Whether the data page's table TMain is open.
    std::function<bool()> addressDataOpen;
    // ReconnectAddressData: opens the data sets on gDBPath and searches again; throws when the
    // table cannot be opened.
    std::function<void()> reconnectAddressData;
    // CanOpenExclusive: false after its own message when another program holds the table.
    std::function<bool()> canOpenExclusive;
    // CreateAddressTable in a folder; reports its own failure.
    std::function<void(const QString &folder)> createAddressTable;
    // UpgradeAddressTable of the table in gDBPath; reports its own failure.
    std::function<void()> upgradeAddressTable;
    std::function<void()> flushAddressChanges;
    std::function<void()> dropSortIndex;
    std::function<void()> applySortOrder;
    std::function<void()> updateCaption;
    std::function<void(int topic)> showHelpTopic;
};

// Calls f when it is set.
template <typename F, typename... Args> void callIfSet(const F &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}

} // namespace admin
