/*
 * Copies the table files of one folder into another for both backup and restore. The two handlers
 * differ only in a flag that selects the wording when no file matches; argument parsing, the
 * search by file mask, the copy and the report all run in copyFolder. A failure leaves as an
 * exception, so the handlers themselves return only 0.
 */
#include "tools/BackupCommands.h"

#include "engine/Error.h"
#include "engine/FileSetCopy.h"
#include "tools/DbCommands.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tools {

namespace {

// The reason of a failed copy in one line.
QString failureText(const engine::FileSetCopy::Result &result)
{
    using O = engine::FileSetCopy::Outcome;
    QString reason;
    switch (result.outcome) {
    case O::MediumFull:
        reason = u"medium full or write-protected"_s;
        break;
    case O::InUse:
        reason = u"a table is in use by another program"_s;
        break;
    case O::Cancelled:
        reason = u"cancelled"_s;
        break;
    // Done shares this branch to complete the switch; copyFolder asks for a text only when the
    // outcome is something else.
    case O::Done:
    case O::Failed:
        reason = u"copy failed"_s;
        break;
    }
    QString detail = result.message;
    // The message may span several lines, and the result has to stay on one.
    detail.replace(u'\n', u' ');
    return reason + u" (nothing was replaced): "_s + detail;
}

int copyFolder(const QStringList &args, CommandIo &io, bool toDataFolder)
{
    QStringList words = args;
    // Taken out before parseArgs, which would reject it as an unknown option because the list of
    // allowed options is empty.
    const bool replace = words.removeAll(u"--replace"_s) > 0;
    const CommandArgs parsed = parseArgs(words, {}, 2);
    const QString from = existingFolder(parsed.positional[0]);
    const QString to = existingFolder(parsed.positional[1]);
    const QStringList files =
        engine::FileSetCopy::matchingFiles(from, QString::fromUtf16(engine::kBackupFileMask));
    if (files.isEmpty())
        throw engine::Error(engine::Error::Category::NotFound,
                            (toDataFolder ? u"no backup files in "_s : u"no table files in "_s) + from);
    engine::FileSetCopy copy(files, to);
    // Every target is looked at before run() starts, so one existing file refuses the whole
    // command before anything is copied.
    if (!replace) {
        for (const QString &target : copy.targets()) {
            if (QFileInfo::exists(target))
                throw std::runtime_error(
                    QString(target + u" exists already (use --replace to replace it)"_s).toStdString());
        }
    }
    const engine::FileSetCopy::Result result = copy.run();
    if (result.outcome != engine::FileSetCopy::Outcome::Done)
        throw std::runtime_error(failureText(result).toStdString());
    for (const QString &target : result.copied)
        writeText(io.out, u"copied "_s + QDir::toNativeSeparators(target) + u'\n');
    return 0;
}

} // namespace

int runBackup(const QStringList &args, CommandIo &io)
{
    return copyFolder(args, io, false);
}

int runRestore(const QStringList &args, CommandIo &io)
{
    return copyFolder(args, io, true);
}

} // namespace tools
