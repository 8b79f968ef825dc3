/*
 * Runs the exchange of addresses with files: import with its undo, vCard export and the birthday
 * calendar. The import reads the file, has unknown headers mapped, previews a plan and commits
 * just that plan; a cancelled dialog ends it before anything is written. Import and undo work on
 * an address table opened for the command, then afterTableChange() refreshes the two data sets of
 * the data page and rewrites the calendar. The vCard export takes its rows from the page's query
 * instead. Files are written through KXExportU::writeFileAtomically(), which reports a failure as
 * a text and success as an empty one.
 */
#include "app/ExchangeCommands.h"

#include "addresses/AddressData.h"
#include "addresses/AddressTable.h"
#include "app/MainMenu.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "engine/Error.h"
#include "engine/Table.h"
#include "exchange/AddressImport.h"
#include "exchange/AddressRecord.h"
#include "exchange/BirthdayCalendar.h"
#include "exchange/ColumnMappingDialog.h"
#include "exchange/ImportPreviewDialog.h"
#include "exchange/ShownAddresses.h"
#include "exchange/VCardWriter.h"
#include "options/HelpKeyFilter.h"
#include "output/KXExportU.h"
#include "platform/Prompts.h"
#include "platform/SpecialFolders.h"
#include "state/AppServices.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QDialog>

using namespace Qt::StringLiterals;

namespace {

// The help topics of the import's dialogs (F1).
constexpr int kMappingHelpTopic = 194;
constexpr int kPreviewHelpTopic = 195;

// The caller owns the table, which stays open until the end of the caller's block.
// afterTableChange() therefore runs while it is still open, and updateCalendar() opens a second
// one for itself.
std::unique_ptr<engine::Table> openAddressTable(const AppState &state)
{
    return engine::Table::open(addresses::addressTablePath(state.gDBPath));
}

// The filter holds pairs of label and patterns split by "|", the patterns within a pair by ";".
// The import passes two such pairs, the contact files and all files.
platform::FileRequest fileRequest(const QString &caption, const QString &folder, const QString &fileName,
                                  const QString &filter, const QString &suffix)
{
    platform::FileRequest request;
    request.caption = caption;
    request.folder = folder;
    request.fileName = fileName;
    request.filter = filter;
    request.defaultSuffix = suffix;
    return request;
}

platform::Message message(platform::PromptKind kind, const QString &text,
                          platform::PromptButtons buttons = platform::PromptButtons::Ok)
{
    platform::Message m;
    m.kind = kind;
    m.text = text;
    m.buttons = buttons;
    return m;
}

} // namespace

ExchangeCommands::ExchangeCommands(QWidget &window, MainMenu &menu, AppState &state,
                                   addresses::AddressData &data, const AppServices &services,
                                   std::function<void()> showDataPage)
    : QObject(&window), m_window(window), m_menu(menu), m_state(state), m_data(data), m_services(services),
      m_showDataPage(std::move(showDataPage))
{
    connect(menu.miImport1, &QAction::triggered, this, &ExchangeCommands::miImport1Click);
    connect(menu.miImportUndo, &QAction::triggered, this, &ExchangeCommands::miImportUndoClick);
    connect(menu.miVCardExport, &QAction::triggered, this, &ExchangeCommands::miVCardExportClick);
    connect(menu.miKalender, &QAction::triggered, this, &ExchangeCommands::miKalenderClick);
    // Changes that come from elsewhere reach the calendar this way; the commands here get there
    // through afterTableChange().
    connect(&data, &addresses::AddressData::changedElsewhere, this, &ExchangeCommands::updateCalendar);
    // setChecked() does not emit triggered, so showing the stored setting at the start does not
    // run miKalenderClick().
    menu.miKalender->setChecked(!state.gKalenderDatei.isEmpty());
}

bool ExchangeCommands::runDialog(QDialog &dialog, int helpTopic) const
{
    // Has to be set before the dialog runs, or F1 would find no topic in it.
    dialog.setProperty(options::HelpTopicProperty, helpTopic);
    if (m_services.runImportDialog)
        m_services.runImportDialog(dialog);
    else
        dialog.exec();
    // The answer is read from the dialog and not from exec(), so that it is the same for both
    // ways. A runner set in the services must therefore finish the dialog with accept or reject.
    return dialog.result() == QDialog::Accepted;
}

void ExchangeCommands::showError(const QString &text) const
{
    m_services.prompts->message(message(platform::PromptKind::Error, text));
}

void ExchangeCommands::showInfo(const QString &text) const
{
    m_services.prompts->message(message(platform::PromptKind::Information, text));
}

void ExchangeCommands::miImport1Click()
{
    if (m_showDataPage) {
        m_showDataPage();
        // Lets the events of the page change be handled before the file dialog opens.
        QCoreApplication::processEvents();
    }
    m_data.TMain->checkBrowseMode();
    const QString documents = m_services.specialFolders ? m_services.specialFolders->personal() : QString();
    const auto path = m_services.prompts->openFileName(fileRequest(
        u"Adressen importieren"_s, documents, {},
        u"Kontakte (*.vcf;*.vcard;*.csv;*.txt)|*.vcf;*.vcard;*.csv;*.txt|Alle Dateien (*.*)|*.*"_s, {}));
    if (!path)
        return;
    try {
        exchange::ImportFile file = exchange::readImportFile(*path);
        // Files whose headers are all known skip the mapping dialog. The chosen columns go back
        // into file before addresses() is called on it.
        if (!file.unknownHeaders().isEmpty()) {
            exchange::ColumnMappingDialog mapping(file.columns, &m_window);
            if (!runDialog(mapping, kMappingHelpTopic))
                return;
            file.columns = mapping.columns();
        }
        const auto table = openAddressTable(m_state);
        const std::vector<exchange::ImportAddress> addresses = file.addresses();
        // The preview can plan again when its options change: the callback takes the options and
        // computes a new plan from the same addresses and table. It holds both by reference, so
        // they are declared before the dialog and outlive it.
        exchange::ImportPreviewDialog preview(
            *path,
            [&](const exchange::ImportOptions &o) { return exchange::planImport(addresses, *table, o); },
            &m_window);
        if (!runDialog(preview, kPreviewHelpTopic))
            return;
        // Writes the plan the preview holds when it is accepted, so what is stored matches the
        // options chosen last.
        const auto outcome =
            exchange::commitImport(*table, preview.plan(), m_state.gDBPath, *path, m_services.clock->now());
        // Comes before the message, so the page and the calendar are already up to date while the
        // user reads the counts.
        afterTableChange();
        showInfo(u"%1 Adressen importiert, %2 ergänzt."_s.arg(outcome.inserted).arg(outcome.merged));
    } catch (const engine::Error &e) {
        showError(u"Der Import ist fehlgeschlagen; es wurde nichts geändert.\r"_s + e.message());
    }
}

void ExchangeCommands::miImportUndoClick()
{
    if (m_showDataPage)
        m_showDataPage();
    m_data.TMain->checkBrowseMode();
    const platform::Message question{platform::PromptKind::Confirmation,
                                     {},
                                     u"Den letzten Adressen-Import rückgängig machen?"_s,
                                     platform::PromptButtons::YesNo};
    // Anything but a clear yes, closing the question included, leaves the table alone.
    if (m_services.prompts->message(question) != platform::PromptAnswer::Yes)
        return;
    try {
        const auto table = openAddressTable(m_state);
        const auto outcome = exchange::undoImport(*table, m_state.gDBPath);
        afterTableChange();
        showInfo(
            u"Import rückgängig gemacht: %1 Adressen entfernt, %2 wiederhergestellt."_s.arg(outcome.removed)
                .arg(outcome.restored));
    } catch (const engine::Error &e) {
        showError(e.message());
    }
}

void ExchangeCommands::miVCardExportClick()
{
    if (m_showDataPage)
        m_showDataPage();
    const QString documents = m_services.specialFolders ? m_services.specialFolders->personal() : QString();
    const auto path = m_services.prompts->saveFileName(fileRequest(
        u"Adressen als vCard speichern unter..."_s, documents, {}, u"vCard  (*.vcf)|*.vcf"_s, u"vcf"_s));
    if (!path)
        return;
    // Taken from QMain, the rows the data page shows, whereas the calendar below reads its
    // addresses from the table.
    const std::vector<exchange::ImportAddress> addresses = exchange::shownAddresses(*m_data.QMain);
    const QString failure = KXExportU::writeFileAtomically(*path, exchange::writeVCards(addresses));
    if (!failure.isEmpty())
        return showError(failure);
    showInfo(u"%1 Adressen als vCard exportiert.\rDatei:  \"%2\"."_s.arg(addresses.size()).arg(*path));
}

void ExchangeCommands::miKalenderClick()
{
    // The command works as a switch. Switching off forgets the path and clears the mark; the
    // calendar file already written stays on disk.
    if (!m_state.gKalenderDatei.isEmpty()) {
        m_state.gKalenderDatei.clear();
        m_menu.miKalender->setChecked(false);
        return;
    }
    const QString documents = m_services.specialFolders ? m_services.specialFolders->personal() : QString();
    const auto path = m_services.prompts->saveFileName(
        fileRequest(u"Geburtstagskalender speichern unter..."_s, documents, u"Geburtstage.ics"_s,
                    u"iCalendar  (*.ics)|*.ics"_s, u"ics"_s));
    // Qt has already flipped the mark of the checkable item when the click arrives here. After a
    // cancelled file dialog it must be taken back, or the menu would show a calendar that is not
    // kept.
    m_menu.miKalender->setChecked(path.has_value());
    if (!path)
        return;
    // The path must be set first, since updateCalendar() returns at once while it is empty. If
    // writing fails the path stays, and the next change of the addresses tries again.
    m_state.gKalenderDatei = *path;
    updateCalendar();
}

void ExchangeCommands::updateCalendar()
{
    if (m_state.gKalenderDatei.isEmpty())
        return;
    try {
        const auto table = openAddressTable(m_state);
        const QByteArray ics =
            exchange::writeBirthdayCalendar(exchange::readAddresses(*table), *m_services.clock);
        const QString failure = KXExportU::writeFileAtomically(m_state.gKalenderDatei, ics);
        if (!failure.isEmpty())
            showError(u"Der Geburtstagskalender konnte nicht geschrieben werden:\r"_s + failure);
    } catch (const engine::Error &e) {
        // Both kinds of failure, a table that cannot be read and a file that cannot be written,
        // end in a message and not in an exception for the caller.
        showError(u"Der Geburtstagskalender konnte nicht geschrieben werden:\r"_s + e.message());
    }
}

void ExchangeCommands::afterTableChange()
{
    (void)m_data.TMain->refreshIfChanged();
    (void)m_data.QMain->refreshIfChanged();
    // Called after the data sets are refreshed; it does nothing while no calendar file is set.
    updateCalendar();
}
