/*
 * Owns the data sets behind the address page and keeps the table file ready for them. Construction
 * only builds and wires the objects; startupStepA then creates and upgrades the table through the
 * engine, and startupStepB opens the data sets on the result, so the steps run in that order.
 * CloseAddressData and ReconnectAddressData enclose work that needs the table closed or the folder
 * changed. The folder is read from the shared state at each use, so a new path takes effect at the
 * next open.
 */
#include "addresses/AddressData.h"

#include "addresses/AddressTable.h"
#include "dataset/ChangeWatch.h"
#include "dataset/DataSource.h"
#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "dataset/TableDataSet.h"
#include "engine/Database.h"
#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

// One row of the field lists below, filled by position. A calculated field without a length must
// still spell out the size, as in {"Alter", Long, 0, true}, because the flag comes fourth.
struct FieldSpec {
    // Read as Latin-1, so names stay within that character set.
    const char *name;
    engine::FieldType type;
    int size = 0;
    bool calculated = false;
};

constexpr engine::FieldType Alpha = engine::FieldType::Alpha;

// Fields are added in list order, and fieldByName() can find them only after this has run.
void addFields(dataset::DataSet &set, std::initializer_list<FieldSpec> fields)
{
    for (const FieldSpec &f : fields) {
        const QString name = QString::fromLatin1(f.name);
        if (f.calculated)
            set.addCalculatedField(name, f.type, f.size);
        else
            set.addField(name, f.type, f.size);
    }
}

} // namespace

// No data set is opened here, so the object can be built before the table exists.
AddressData::AddressData(AppState &state, dataset::Session &session, platform::Prompts &prompts,
                         QObject *parent)
    : QObject(parent), m_state(state), m_session(session), m_prompts(prompts)
{
    createDataSets();
}

// The data sets, the source and the watch are QObject children of this object, which deletes them;
// the raw pointers need no cleanup.
AddressData::~AddressData() = default;

// Runs once, from the constructor; a second call would replace the pointers while the earlier
// objects lived on as children.
void AddressData::createDataSets()
{
    TMain = new dataset::TableDataSet(m_session, this);
    TMain->setObjectName(u"TMain"_s);
    addFields(*TMain, {{"NR", engine::FieldType::AutoInc},
                       {"Nachname", Alpha, 40},
                       {"Vorname", Alpha, 40},
                       {"Vorname2", Alpha, 30},
                       {"Land", Alpha, 3},
                       {"PLZ", Alpha, 6},
                       {"Ort", Alpha, 50},
                       {"Strasse", Alpha, 50},
                       {"PTel", Alpha, 30},
                       {"Email", Alpha, 80},
                       {"Geburtstag", engine::FieldType::Date},
                       {"GBS", Alpha, 10},
                       {"GBSi", engine::FieldType::Long},
                       {"Vornamen", Alpha, 70, true},
                       {"Alter", engine::FieldType::Long, 0, true},
                       {"Wochentag", Alpha, 2, true},
                       {"Mobil", Alpha, 30},
                       {"Bemerk", engine::FieldType::Memo, 40},
                       {"PFax", Alpha, 30}});
    TMain->fieldByName(u"NR"_s).setReadOnly(true);
    TMain->fieldByName(u"Wochentag"_s).setAlignment(Qt::AlignCenter);

    QMain = new dataset::QueryDataSet(m_session, this);
    QMain->setObjectName(u"QMain"_s);
    QMain->setRequestLive(true);
    // Holds the same field names as TMain, but NR is a plain Long and Alter comes before Vornamen.
    // A new column has to be entered in both lists to appear in both data sets.
    addFields(*QMain, {{"NR", engine::FieldType::Long},
                       {"Nachname", Alpha, 40},
                       {"Vorname", Alpha, 40},
                       {"Vorname2", Alpha, 30},
                       {"Land", Alpha, 3},
                       {"PLZ", Alpha, 6},
                       {"Ort", Alpha, 50},
                       {"Strasse", Alpha, 50},
                       {"PTel", Alpha, 30},
                       {"Email", Alpha, 80},
                       {"Geburtstag", engine::FieldType::Date},
                       {"GBS", Alpha, 10},
                       {"GBSi", engine::FieldType::Long},
                       {"Alter", engine::FieldType::Long, 0, true},
                       {"Vornamen", Alpha, 70, true},
                       {"Wochentag", Alpha, 2, true},
                       {"Mobil", Alpha, 30},
                       {"Bemerk", engine::FieldType::Memo, 40},
                       {"PFax", Alpha, 30}});
    QMain->fieldByName(u"Wochentag"_s).setAlignment(Qt::AlignCenter);

    SMain = new dataset::DataSource(this);
    SMain->setObjectName(u"SMain"_s);
    SMain->setDataSet(TMain);

    m_watch = new dataset::ChangeWatch(this);
    m_watch->watch(TMain);
    m_watch->watch(QMain);
    // Signal connected to signal: the watch's notice is passed on without a slot in between.
    connect(m_watch, &dataset::ChangeWatch::changed, this, &AddressData::changedElsewhere);
}

std::shared_ptr<engine::Database> AddressData::database()
{
    return m_session.database(m_state.gDBPath);
}

std::unique_ptr<engine::TableCursor> AddressData::holdTableOpen()
{
    try {
        // A missing file gives nullptr without an attempt to open it.
        if (QFileInfo::exists(addressTablePath(m_state.gDBPath)))
            return database()->openTable(addressTableName());
    } catch (const engine::Error &) {
        // reported by the step that needs the table
    }
    return nullptr;
}

void AddressData::startupStepA()
{
    // The engine co-ordinates several users through locks on the table files themselves, so
    // the "NetDir" setting has no control directory to point at here.
    if (!QFileInfo::exists(addressTablePath(m_state.gDBPath)))
        CreateAddressTable(m_state.gDBPath);
    // Handlers that run here can meet a table that still lacks the later columns.
    QCoreApplication::processEvents();
    // Runs even after a failed creation, since CreateAddressTable reports the failure but returns
    // nothing.
    UpgradeAddressTable();
}

void AddressData::CreateAddressTable(const QString &folder)
{
    try {
        // Uses a temporary Database on the given folder, not the one shared through the session.
        engine::Database(folder).execute(createTableStatement());
    } catch (const engine::Error &) {
        m_prompts.message({platform::PromptKind::Error,
                           {},
                           u"Fehlercode <1020>: Unerwarteter Fehler beim Erstellen der neuen Tabelle "
                           u"KXAdressen.db."_s});
    }
}

void AddressData::UpgradeAddressTable()
{
    try {
        QStringList names;
        {
            // The inner block destroys this query before the statements below change the layout of
            // the table it reads.
            const std::unique_ptr<engine::QueryCursor> query = database()->select(selectAllStatement());
            for (const engine::FieldDef &field : query->fields())
                names << field.name;
        }
        // If the second statement fails, the column added by the first stays; the next start reads
        // the names afresh and asks only for what is still lacking.
        for (const QString &statement : upgradeStatements(names))
            database()->execute(statement);
    } catch (const engine::Error &) {
        showPlainMessage(u"Fehler beim Updaten der Datenbank auf Version 2.1"_s);
    }
}

bool AddressData::CanOpenExclusive()
{
    try {
        (void)engine::Database(m_state.gDBPath).openTable(addressTableName(), engine::OpenMode::Exclusive);
        // The cursor was a temporary and is already gone, so true means the table was free a
        // moment ago, not that it is still held.
        return true;
    } catch (const engine::Error &) {
        m_prompts.message(
            {platform::PromptKind::Error,
             {},
             u"Die Datenbank kann für diese Bearbeitung\rnicht im Exklusive-Modus geöffnet werden.\r"
             u"Beenden Sie zuerst alle anderen Programme,\rdie auf die Daten von Termello Rix "
             u"zugreifen\rund führen Sie die Funktion erneut aus."_s,
             platform::PromptButtons::Ok,
             420});
        return false;
    }
}

void AddressData::startupStepB()
{
    // Stands outside the try block so that its failure reaches the caller and QMain is not opened.
    openTMain();
    try {
        openQMain();
        // Reached only once QMain is open, so a failed open keeps the previous sort order.
        m_state.gSortierung.GoFirst = true;
        m_state.gSortierung.Column = u"nachname"_s;
    } catch (const std::exception &) {
        showPlainMessage(u"Fehler beim Verbinden mit der Datenbank"_s);
    }
}

void AddressData::openTMain()
{
    // Closing first lets the same routine serve the first opening and a later move to another
    // folder.
    TMain->close();
    TMain->setDatabaseName(m_state.gDBPath);
    TMain->setTableName(addressTableName());
    TMain->open();
}

void AddressData::openQMain()
{
    QMain->close();
    QMain->setDatabaseName(m_state.gDBPath);
    QMain->setSql({selectAllStatement()});
    QMain->open();
}

void AddressData::CloseAddressData()
{
    TMain->close();
    // openTMain sets no index name, so one left here would still apply at the next open.
    TMain->setIndexName(QString());
    QMain->close();
}

// Unlike startupStepB, leaves gSortierung as it is.
void AddressData::ReconnectAddressData()
{
    openTMain();
    try {
        openQMain();
        // The sort order of the data page is applied here once the page has its sort orders.
    } catch (const std::exception &) {
        showPlainMessage(u"Fehler beim Verbinden mit der Datenbank"_s);
    }
}

void AddressData::FlushAddressChanges() {}

bool AddressData::postPendingEdit()
{
    dataset::DataSet *set = shownDataSet();
    // With no data set, a closed one or one in browse mode, nothing is pending and the caller may
    // go on.
    if (!set || !set->isActive() || !set->isEditing())
        return true;
    // Both tests count: the guarded call must succeed and the record must really have left edit
    // mode, otherwise the caller has to stop.
    return dataset::runGuarded(SMain, [set] { set->checkBrowseMode(); }) && !set->isEditing();
}

bool AddressData::locateRecord(qint64 nr)
{
    dataset::DataSet *set = shownDataSet();
    return set && set->isActive() && set->locate(u"NR"_s, nr);
}

// Asks SMain instead of naming TMain, so postPendingEdit and locateRecord act on whatever data set
// the source holds.
dataset::DataSet *AddressData::shownDataSet() const
{
    return SMain->dataSet();
}

// Shows kind Information even for failures, whereas the creation and exclusive-mode messages use
// kind Error.
void AddressData::showPlainMessage(const QString &text)
{
    m_prompts.message({platform::PromptKind::Information, u" Termello Rix"_s, text});
}

} // namespace addresses
