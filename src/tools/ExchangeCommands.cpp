/*
 * Connects the command line to the exchange code for importing, undoing and listing imports, and
 * for writing vCard and calendar files. An import goes through three stages: the file is read, a
 * plan is made against the open table, and the plan is committed. The report is printed between
 * the last two, which is where a dry run ends. Undo and the listing work from the folder's
 * recorded imports. Both exports build their bytes in memory and share one function for writing
 * them out.
 */
#include "tools/ExchangeCommands.h"

#include "engine/Error.h"
#include "engine/Table.h"
#include "exchange/AddressImport.h"
#include "exchange/AddressRecord.h"
#include "exchange/BirthdayCalendar.h"
#include "exchange/ImportJournal.h"
#include "exchange/ShownAddresses.h"
#include "exchange/VCardWriter.h"
#include "output/KXExportU.h"
#include "tools/DbCommands.h"
#include "tools/KXAdressenLayout.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tools {

namespace {

// Removes every occurrence, so a repeated flag is harmless. It has to run before parseArgs, which
// would take the flag for an option that needs a value.
bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(u"--"_s + name) > 0;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // An empty string means success; otherwise it holds the reason, which becomes an Io error
    // together with the path.
    const QString failure = KXExportU::writeFileAtomically(path, bytes);
    if (!failure.isEmpty())
        throw engine::Error(engine::Error::Category::Io, u"cannot write "_s + path + u": "_s + failure);
}

void reportPlan(const exchange::ImportPlan &plan, const exchange::ImportFile &file, CommandIo &io)
{
    for (const QString &header : file.unknownHeaders())
        writeText(io.out, u"column \"%1\": unknown, ignored\n"_s.arg(header));
    // The name and the text are filled in by one arg call, so a "%4" inside the name is printed as
    // it stands and not replaced by the text.
    for (const exchange::ImportWarning &w : plan.warnings)
        writeText(io.out, u"%1 %2 (%3): %4\n"_s.arg(file.isVCard ? u"card"_s : u"line"_s)
                              .arg(w.position)
                              .arg(w.who, w.text));
    writeText(io.out, u"%1 to insert, %2 to merge, %3 left out\n"_s.arg(plan.inserts.size())
                          .arg(plan.merges.size())
                          .arg(plan.skipped));
}

} // namespace

int runImport(const QStringList &args, CommandIo &io)
{
    QStringList rest = args;
    const bool dryRun = takeFlag(rest, u"dry-run"_s);
    exchange::ImportOptions options;
    if (takeFlag(rest, u"merge"_s))
        options.duplicates = exchange::DuplicateChoice::Merge;
    // The flag is negative and the option positive, hence the inversion: replacing is on unless
    // --no-replace is given.
    options.replaceCharacters = !takeFlag(rest, u"no-replace"_s);
    const CommandArgs parsed = parseArgs(rest, {}, 2);
    const QString folder = existingFolder(parsed.positional[0]);
    const exchange::ImportFile file = exchange::readImportFile(parsed.positional[1]);
    const auto table = openExisting(kxAdressenPath(folder));
    const exchange::ImportPlan plan = exchange::planImport(file.addresses(), *table, options);
    reportPlan(plan, file, io);
    // Up to here a dry run and a real one take the same path, so the same file and table give the
    // same report. Only the commit below is left out.
    if (dryRun)
        return 0;
    // The source is passed as an absolute path, so it names the same file whatever the working
    // directory of a later command is.
    const exchange::ImportOutcome outcome =
        exchange::commitImport(*table, plan, folder, QFileInfo(parsed.positional[1]).absoluteFilePath(),
                               QDateTime::currentDateTime());
    writeText(io.out, u"import %1: %2 inserted, %3 merged\n"_s.arg(outcome.importId)
                          .arg(outcome.inserted)
                          .arg(outcome.merged));
    return 0;
}

int runUndoImport(const QStringList &args, CommandIo &io)
{
    // The expected count follows the number of words, because the ID is optional. No words still
    // fail as 0 instead of 1, and three fail as 3 instead of 2.
    const CommandArgs parsed = parseArgs(args, {}, args.size() > 1 ? 2 : 1);
    const QString folder = existingFolder(parsed.positional[0]);
    // 0 stands for "no ID given". A typed ID must be at least 1, so the two cases can't be
    // confused.
    int id = 0;
    if (parsed.positional.size() > 1) {
        bool ok = false;
        id = parsed.positional[1].toInt(&ok);
        if (!ok || id < 1)
            throw UsageError("ID must be the positive number of an import");
    }
    const auto table = openExisting(kxAdressenPath(folder));
    const exchange::UndoOutcome outcome = exchange::undoImport(*table, folder, id);
    writeText(io.out, u"import %1 undone: %2 removed, %3 restored, %4 already gone\n"_s.arg(outcome.importId)
                          .arg(outcome.removed)
                          .arg(outcome.restored)
                          .arg(outcome.missing));
    return 0;
}

int runImports(const QStringList &args, CommandIo &io)
{
    const CommandArgs parsed = parseArgs(args, {}, 1);
    const exchange::ImportJournal journal(existingFolder(parsed.positional[0]));
    // Tabs separate the columns. State and source go into one arg call, so a percent sign followed
    // by a digit in the source path is left alone.
    for (const exchange::ImportEntry &e : journal.entries())
        writeText(io.out, u"%1\t%2\t%3 inserted\t%4 merged\t%5\t%6\n"_s.arg(e.id)
                              .arg(e.time.toString(Qt::ISODate))
                              .arg(e.inserted.size())
                              .arg(e.mergedBefore.size())
                              .arg(e.undone ? u"undone"_s : u"active"_s, e.source));
    return 0;
}

// The caller opens and filters the data set; this function takes its addresses as they are shown
// and does no selection of its own.
int runVCardExport(dataset::DataSet &shown, const QString &path, CommandIo &io)
{
    const std::vector<exchange::ImportAddress> addresses = exchange::shownAddresses(shown);
    writeFile(path, exchange::writeVCards(addresses));
    writeText(io.out,
              u"%1: %2 addresses exported\n"_s.arg(QDir::toNativeSeparators(path)).arg(addresses.size()));
    return 0;
}

int runIcs(const QStringList &args, CommandIo &io)
{
    const CommandArgs parsed = parseArgs(args, {u"alarm"_s}, 2);
    exchange::CalendarOptions options;
    // Without --alarm the option keeps its default. The range is checked before the table is
    // opened, and 0 is a valid value of its own, not the same as leaving the option out.
    if (parsed.options.contains(u"alarm"_s)) {
        bool ok = false;
        const int days = parsed.options.value(u"alarm"_s).toInt(&ok);
        if (!ok || days < 0 || days > 365)
            throw UsageError("--alarm must be a whole number from 0 to 365");
        options.alarmDaysAhead = days;
    }
    const auto table = openExisting(kxAdressenPath(existingFolder(parsed.positional[0])));
    const std::vector<exchange::ImportAddress> addresses = exchange::readAddresses(*table);
    const QString path = parsed.positional[1];
    writeFile(path, exchange::writeBirthdayCalendar(addresses, calendar::systemClock(), options));
    qsizetype events = 0;
    // isValid() counts as 1 or 0, so the total is the number of addresses with a valid birthday,
    // not of all addresses read.
    for (const exchange::ImportAddress &a : addresses)
        events += a.birthday.isValid();
    writeText(io.out, u"%1: %2 birthdays\n"_s.arg(QDir::toNativeSeparators(path)).arg(events));
    return 0;
}

} // namespace tools
