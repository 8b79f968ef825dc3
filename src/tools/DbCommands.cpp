/*
 * Parses command lines, locates and opens tables, and runs the check, dump and generate commands.
 * A handler first splits its words with parseArgs, then resolves the folder and table path, and
 * only then touches the table. Bad input travels as an exception, with UsageError for wrong words
 * and engine::Error for missing folders or tables. The return value is left for results: 1 means
 * that a check ran and found problems.
 */
#include "tools/DbCommands.h"

#include "engine/FileSetCopy.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"
#include "tools/AddressBookWriter.h"
#include "tools/CsvFormat.h"
#include "tools/KXAdressenLayout.h"
#include "tools/SqlCommands.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tools {

namespace {

UsageError usage(const QString &message)
{
    return UsageError(message.toStdString());
}

int nonNegativeNumber(const QString &text, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt also clears ok for empty text and for values beyond int, so 2147483648 is refused
    // rather than wrapped.
    if (!ok || n < 0)
        throw usage(what + u" must be a whole number from 0 on, not \""_s + text + u'"');
    return n;
}

} // namespace

// Options and positional words may be mixed in any order: "F 10 --seed 7" and "--seed 7 F 10" both
// give the positionals F and 10 and seed = 7. Options without a value don't fit this scheme;
// callers must remove them from args first.
CommandArgs parseArgs(const QStringList &args, const QStringList &allowedOptions, int positionalCount)
{
    CommandArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!args[i].startsWith(u"--"_s)) {
            parsed.positional << args[i];
            continue;
        }
        const QString name = args[i].mid(2);
        if (!allowedOptions.contains(name))
            throw usage(u"unknown option "_s + args[i]);
        if (i + 1 >= args.size())
            throw usage(u"option "_s + args[i] + u" needs a value"_s);
        // The next word is consumed as the value even if it begins with "--". An option given
        // twice keeps its last value, since insert replaces the earlier one.
        parsed.options.insert(name, args[++i]);
    }
    if (parsed.positional.size() != positionalCount)
        throw usage(u"expected %1 argument(s), got %2"_s.arg(positionalCount).arg(parsed.positional.size()));
    return parsed;
}

QString existingFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        throw engine::Error(engine::Error::Category::NotFound, u"folder not found: "_s + folder);
    return folder;
}

QString tablePathIn(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo(name).suffix().isEmpty())
        return dir.filePath(name);
    // Tables made on Windows often carry an upper-case extension.
    const QString upper = dir.filePath(name + u".DB"_s);
    const QString lower = dir.filePath(name + u".db"_s);
    // The lower-case path wins when both files exist and also when neither does, so an error about
    // a missing table names the ".db" file.
    return !QFileInfo::exists(lower) && QFileInfo::exists(upper) ? upper : lower;
}

std::unique_ptr<engine::Table> openExisting(const QString &path)
{
    if (!engine::Table::exists(path))
        throw engine::Error(engine::Error::Category::NotFound, u"table not found: "_s + path);
    return engine::Table::open(path, engine::OpenMode::Shared);
}

void dumpTable(engine::Table &table, QIODevice &out)
{
    QStringList names;
    for (const engine::FieldDef &f : table.fields())
        names << f.name;
    writeText(out, csvLine(names));
    // Records are read and written one at a time, so the text of the whole table is never held in
    // memory.
    for (const engine::RecordId id : table.recordIds()) {
        QStringList texts;
        for (const engine::Value &v : table.read(id))
            texts << dumpText(v);
        writeText(out, csvLine(texts));
    }
}

int runCheck(const QStringList &args, CommandIo &io)
{
    const CommandArgs parsed = parseArgs(args, {}, 1);
    const QString path = kxAdressenPath(existingFolder(parsed.positional[0]));
    // Like any open of the table, the check first finishes a copy that was cut off.
    (void)engine::FileSetCopy::finishInterrupted(parsed.positional[0]);
    // Tested only after the interrupted copy is finished, because that step can change which files
    // the folder holds.
    if (!engine::Table::exists(path))
        throw engine::Error(engine::Error::Category::NotFound, u"table not found: "_s + path);
    const QStringList problems = engine::checkTable(path);
    const QString name = QDir::toNativeSeparators(path);
    if (problems.isEmpty()) {
        writeText(io.out, name + u": OK\n"_s);
        return 0;
    }
    for (const QString &problem : problems)
        writeText(io.out, name + u": "_s + problem + u'\n');
    // The problems themselves go to io.out and the total to io.err, so redirected output holds
    // nothing but one line per problem.
    writeText(io.err, u"termello-db: %1 problem(s) found in %2\n"_s.arg(problems.size()).arg(name));
    return 1;
}

int runDump(const QStringList &args, CommandIo &io)
{
    const CommandArgs parsed = parseArgs(args, {u"table"_s, u"filter"_s}, 1);
    const QString folder = existingFolder(parsed.positional[0]);
    const QString name = parsed.options.value(u"table"_s, QString::fromUtf16(kxAdressenFileName));
    // Asks whether the option was given, not whether its value is empty; an empty filter still
    // takes the dumpFiltered path.
    if (parsed.options.contains(u"filter"_s)) {
        dumpFiltered(folder, name, parsed.options.value(u"filter"_s), io.out);
        return 0;
    }
    const auto table = openExisting(tablePathIn(folder, name));
    dumpTable(*table, io.out);
    return 0;
}

int runGenerate(const QStringList &args, CommandIo &io)
{
    const CommandArgs parsed = parseArgs(args, {u"seed"_s}, 2);
    const QString folder = parsed.positional[0];
    const int count = nonNegativeNumber(parsed.positional[1], u"N"_s);
    // The default runs through the same check as a typed seed. The result lies between 0 and
    // 2147483647, so the later cast to quint32 keeps its value.
    const int seed = nonNegativeNumber(parsed.options.value(u"seed"_s, u"1"_s), u"the seed"_s);
    // writeAddressBook needs an existing folder; mkpath also creates missing parents and succeeds
    // when the folder is already there. Both numbers are checked before this, so a mistyped one
    // leaves no new folder behind.
    if (!QDir().mkpath(folder))
        throw engine::Error(engine::Error::Category::Io, u"cannot create folder "_s + folder);
    const QString path = writeAddressBook(folder, count, quint32(seed));
    writeText(io.out, u"%1: %2 addresses written\n"_s.arg(QDir::toNativeSeparators(path)).arg(count));
    return 0;
}

} // namespace tools
