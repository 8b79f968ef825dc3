#pragma once

#include "state/AppState.h"

#include <QObject>
#include <QString>

#include <memory>

namespace dataset {
class ChangeWatch;
class DataSet;
class DataSource;
class QueryDataSet;
class Session;
class TableDataSet;
} // namespace dataset
namespace engine {
class Database;
class TableCursor;
} // namespace engine
namespace platform {
class Prompts;
}

namespace addresses {

// The address table of the data folder as the main window uses it: creating it when it is
// missing, upgrading an older layout, the exclusive-open test, and the data page's data sets
// TMain (the table), QMain (the live query over it, in record-number order) and SMain (the
// data source of the page, always showing TMain).
// Works on state.gDBPath through session; every failure it reports itself goes through
// prompts as the message box the program shows. state, session and prompts must outlive this
// object.
class AddressData : public QObject {
    Q_OBJECT

public:
    AddressData(AppState &state, dataset::Session &session, platform::Prompts &prompts,
                QObject *parent = nullptr);
    ~AddressData() override;

    // The engine's view of the data folder state.gDBPath, shared with every data set on it.
    [[nodiscard]] std::shared_ptr<engine::Database> database();

    // Keeps the address table open while the result lives, so that the start-up steps and the
    // first searches read its files once. nullptr when the table cannot be opened now (the
    // steps report that themselves).
    [[nodiscard]] std::unique_ptr<engine::TableCursor> holdTableOpen();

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

    // Start-up step B: opens TMain on the data folder (a failure is thrown, unreported), then
    // QMain; a failure there shows "Fehler beim Verbinden mit der Datenbank" and leaves the
    // sort order alone, otherwise the sort order becomes "nachname" from the first record.
    void startupStepB();

    // Closes TMain (dropping its index name) and QMain. The overview's queries are the
    // caller's business.
    void CloseAddressData();

    // Opens TMain and QMain again on the data folder after it changed; a failure to open TMain
    // is thrown, one of QMain is reported as in startupStepB().
    void ReconnectAddressData();

    // Makes sure the table files hold every posted change of the data set SMain shows. The
    // engine writes each post through before it returns, so nothing is left to do; the call
    // stays for the backup, which relies on it.
    void FlushAddressChanges();

    // Leaves edit or insert mode of the data set SMain shows before an operation that needs
    // browse mode: typed text is taken in, a changed record is posted (with the post question
    // of the editing rules), an unchanged one is left without writing. false while the record
    // stays in edit or insert mode (Cancel in the question, or a failure, which goes to SMain's
    // error reporter).
    [[nodiscard]] bool postPendingEdit();

    // Makes the record with this number current in the data set SMain shows. false (and no
    // move) when it is not there, for example because a filter hides it.
    bool locateRecord(qint64 nr);

    // The data set SMain shows (TMain).
    [[nodiscard]] dataset::DataSet *shownDataSet() const;

    // Follows other users' changes of the table in TMain and QMain while they are in browse
    // mode (about once a second).
    [[nodiscard]] dataset::ChangeWatch &changeWatch() const { return *m_watch; }

    dataset::TableDataSet *TMain = nullptr;
    dataset::QueryDataSet *QMain = nullptr;
    dataset::DataSource *SMain = nullptr;

signals:
    // TMain or QMain took in changes that others made to the table.
    void changedElsewhere();

private:
    void createDataSets();
    void openTMain();
    void openQMain();
    void showPlainMessage(const QString &text);

    AppState &m_state;
    dataset::Session &m_session;
    platform::Prompts &m_prompts;
    dataset::ChangeWatch *m_watch = nullptr;
};

} // namespace addresses
