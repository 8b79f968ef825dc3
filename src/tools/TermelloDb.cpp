/*
 * Looks up the first command-line word in a fixed table, runs its handler and turns whatever that
 * throws into one error text and exit code 1. The same table feeds the lookup and the usage texts,
 * so one new entry makes a command both callable and listed. Handlers receive the words after the
 * command name and write through the CommandIo they are given.
 */
#include "tools/TermelloDb.h"

#include "engine/Error.h"
#include "tools/BackupCommands.h"
#include "tools/DbCommands.h"
#include "tools/ExchangeCommands.h"
#include "tools/OutputCommands.h"
#include "tools/SqlCommands.h"

using namespace Qt::StringLiterals;

namespace tools {

namespace {

QString usageText()
{
    QString text = u"usage:\n"_s;
    for (const Command &c : commands())
        text += u"  termello-db "_s + c.name + u' ' + c.usage + u'\n';
    return text;
}

const Command *findCommand(const QString &name)
{
    // Names are compared exactly, letter case included, so "Dump" is unknown. The returned pointer
    // stays valid because commands() hands out one static vector.
    for (const Command &c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

int fail(CommandIo &io, const QString &message)
{
    writeText(io.err, u"termello-db: "_s + message + u'\n');
    return 1;
}

} // namespace

void writeText(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

const std::vector<Command> &commands()
{
    static const std::vector<Command> list{
        {u"backup"_s, u"FOLDER TARGET [--replace]"_s, &runBackup},
        {u"check"_s, u"FOLDER"_s, &runCheck},
        {u"dump"_s, u"FOLDER [--table NAME] [--filter FILTER]"_s, &runDump},
        {u"export"_s,
         u"FOLDER FILE [--excel] [--separator ';'|','] [--delimiter none|\"'\"|'\"'] [--filter F] | FOLDER FILE --vcard [--filter F]"_s,
         &runExport},
        {u"generate"_s, u"FOLDER N [--seed S]"_s, &runGenerate},
        {u"ics"_s, u"FOLDER OUT.ics [--alarm N]"_s, &runIcs},
        {u"import"_s, u"FOLDER FILE [--dry-run] [--merge] [--no-replace]"_s, &runImport},
        {u"imports"_s, u"FOLDER"_s, &runImports},
        {u"restore"_s, u"SOURCE FOLDER [--replace]"_s, &runRestore},
        {u"print"_s, u"FOLDER OUT.pdf --list addresses|birthdays [--year Y] [--all] [--a5] [--font-size N]"_s,
         &runPrint},
        {u"sql"_s, u"FOLDER STATEMENT"_s, &runSql},
        {u"undo-import"_s, u"FOLDER [ID]"_s, &runUndoImport},
    };
    return list;
}

int runTermelloDb(const QStringList &arguments, CommandIo &io)
{
    if (arguments.isEmpty())
        return fail(io, u"no command given\n"_s + usageText());
    const Command *command = findCommand(arguments.first());
    if (!command)
        return fail(io, u"unknown command \""_s + arguments.first() + u"\"\n"_s + usageText());
    // The order of the catch blocks matters: UsageError derives from std::exception through
    // std::runtime_error, so behind that block it would lose its usage line. The command is looked
    // up before the try because the first block needs its name and usage.
    try {
        return command->handler(arguments.mid(1), io);
    } catch (const UsageError &e) {
        return fail(io, QString::fromUtf8(e.what()) + u"\nusage: termello-db "_s + command->name + u' ' +
                            command->usage);
    } catch (const engine::Error &e) {
        return fail(io, e.message());
    } catch (const std::exception &e) {
        return fail(io, QString::fromUtf8(e.what()));
    } catch (...) {
        return fail(io, u"unexpected failure"_s);
    }
}

} // namespace tools
