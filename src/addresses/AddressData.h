#pragma once

#include "app/AppState.h"

#include <QObject>
#include <QString>

#include <memory>

namespace engine {
class Database;
}
namespace platform {
class Prompts;
}

namespace addresses {

// The address table of the data folder as the main window uses it: creating it when it is
// missing, upgrading an older layout, the exclusive-open test and, once opened, the data page's
// data sets. Works on state.gDBPath; every failure it reports itself goes through prompts as
// the message box the program shows. state and prompts must outlive this object.
class AddressData : public QObject {
    Q_OBJECT

public:
    AddressData(AppState &state, platform::Prompts &prompts, QObject *parent = nullptr);
    ~AddressData() override;

    // The engine's view of the data folder state.gDBPath (one per folder, shared by every data
    // set on it); a new one after the folder changed.
    [[nodiscard]] std::shared_ptr<engine::Database> database();

    // Start-up step A: creates the table when "KXAdressen.db" is missing in the data folder,
    // lets pending window messages be processed once, then upgrades the layout. Failures are
    // reported by the two routines; the start goes on.
    void startupStepA();

    // Runs the creation statement in the data folder. A failure shows message 1020 and is not
    // passed on.
    void CreateAddressTable(const QString &folder);

    // Adds the columns Mobil, PFax and Bemerk that the table lacks (names compared exactly).
    // Any failure shows "Fehler beim Updaten der Datenbank auf Version 2.1" and skips the
    // statements not yet run.
    void UpgradeAddressTable();

    // Opens and closes the table exclusively. false, after the exclusive-mode message (help
    // context 420), when the engine refuses; the caller must have closed its own data sets.
    [[nodiscard]] bool CanOpenExclusive();

private:
    void showPlainMessage(const QString &text);

    AppState &m_state;
    platform::Prompts &m_prompts;
    std::shared_ptr<engine::Database> m_database;
};

} // namespace addresses
