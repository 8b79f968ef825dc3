/*
 * Puts the replace questions in front of an engine copy. copyFileSet() gets the target paths, asks
 * once for each group of existing files, drops the declined sources and only then runs the copy;
 * resultCode() turns its outcome into the number the caller gets.
 */
#include "platform/FileOperation.h"

#include "platform/Prompts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The lower-cased name up to its last dot, without the folder: "Kunden.DB" and "kunden.px" both
// give "kunden".
QString groupKey(const QString &path)
{
    return QFileInfo(path).completeBaseName().toLower();
}

} // namespace

int resultCode(engine::FileSetCopy::Outcome outcome)
{
    using O = engine::FileSetCopy::Outcome;
    switch (outcome) {
    case O::Done:
        return CopyResult::Success;
    case O::Cancelled:
        return CopyResult::Cancelled;
    case O::MediumFull:
        return CopyResult::MediumFull;
    case O::InUse:
        return CopyResult::InUse;
    case O::Failed:
        break;
    }
    return CopyResult::OtherError;
}

QString replaceQuestion(const QStringList &existingTargets)
{
    return u"Im Zielordner sind bereits vorhanden:\r"_s + existingTargets.join(u'\r') +
           u"\rMöchten Sie diese Dateien ersetzen?"_s;
}

int copyFileSet(const FileCopyRequest &request, Prompts &prompts,
                const engine::FileSetCopy::Progress &progress)
{
    QStringList sources = request.sources;
    if (request.confirmReplace) {
        // This object only supplies the target paths; the copy that runs is built below from the
        // reduced list.
        const QStringList targets = engine::FileSetCopy(sources, request.destination).targets();
        QStringList asked;
        QStringList declined;
        for (const QString &target : targets) {
            const QString key = groupKey(target);
            // The first existing file of a group asks for all of it; the others are skipped,
            // whatever the answer was.
            if (asked.contains(key) || !QFileInfo::exists(target))
                continue;
            asked << key;
            QStringList existing;
            for (const QString &other : targets)
                if (groupKey(other) == key && QFileInfo::exists(other))
                    existing << QDir::toNativeSeparators(other);
            const PromptAnswer answer = prompts.message(
                {PromptKind::Confirmation, {}, replaceQuestion(existing), PromptButtons::YesNoCancel});
            if (answer == PromptAnswer::Cancel)
                return CopyResult::Cancelled;
            if (answer == PromptAnswer::No)
                declined << key;
        }
        // Works by group, not by file: after No for an existing "kunden.db", a "kunden.px" that is
        // new to the folder is left out as well.
        sources.removeIf([&](const QString &source) { return declined.contains(groupKey(source)); });
    }
    engine::FileSetCopy copy(sources, request.destination);
    copy.setProgress(progress);
    return resultCode(copy.run().outcome);
}

} // namespace platform
