#include "addresses/AddressData.h"

#include "addresses/AddressTable.h"
#include "engine/Database.h"
#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace addresses {

AddressData::AddressData(AppState &state, platform::Prompts &prompts, QObject *parent)
    : QObject(parent), m_state(state), m_prompts(prompts)
{
}

AddressData::~AddressData() = default;

std::shared_ptr<engine::Database> AddressData::database()
{
    if (!m_database || m_database->folder() != m_state.gDBPath)
        m_database = std::make_shared<engine::Database>(m_state.gDBPath);
    return m_database;
}

void AddressData::startupStepA()
{
    // The engine co-ordinates several users through locks on the table files themselves, so
    // the "NetDir" setting has no control directory to point at here.
    if (!QFileInfo::exists(addressTablePath(m_state.gDBPath)))
        CreateAddressTable(m_state.gDBPath);
    QCoreApplication::processEvents();
    UpgradeAddressTable();
}

void AddressData::CreateAddressTable(const QString &folder)
{
    try {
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
            const std::unique_ptr<engine::QueryCursor> query = database()->select(selectAllStatement());
            for (const engine::FieldDef &field : query->fields())
                names << field.name;
        }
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

void AddressData::showPlainMessage(const QString &text)
{
    m_prompts.message({platform::PromptKind::Information, u" Termello Rix"_s, text});
}

} // namespace addresses
