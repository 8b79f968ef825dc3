#pragma once

#include "engine/FileSetCopy.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class Prompts;

// The outcomes of a file copy as the program's messages tell them apart.
namespace CopyResult {
inline constexpr int Success = 0;
inline constexpr int Cancelled = 7;    // the user cancelled (progress or replace question)
inline constexpr int InUse = 32;       // another program holds a table of the set open
inline constexpr int MediumFull = 117; // medium full, quota exceeded or write-protected
inline constexpr int OtherError = 1;
} // namespace CopyResult

// One copy of a file list into a folder; the files keep their names.
struct FileCopyRequest {
    // Window the progress and the questions belong to; may be null.
    QWidget *owner = nullptr;
    QStringList sources;
    QString destination;
    // Title of the progress display.
    QString title;
    // Ask before files that exist in the destination are replaced; otherwise they are replaced
    // without a question.
    bool confirmReplace = false;
};

// Copies a file list the way engine::FileSetCopy does (all files in place or none), with a
// progress display the user can cancel. Returns one of CopyResult. Nothing is owned.
class FileOperation {
public:
    virtual ~FileOperation() = default;
    virtual int copyFiles(const FileCopyRequest &request) = 0;
};

// The CopyResult of an outcome.
[[nodiscard]] int resultCode(engine::FileSetCopy::Outcome outcome);

// The replace question for files of one table (or one file) that exist in the destination.
[[nodiscard]] QString replaceQuestion(const QStringList &existingTargets);

// The shared run of every FileOperation: with request.confirmReplace, asks through prompts once
// for each group of existing destination files that share a name without extension (a table's
// .db, .px and .mb are replaced together or not at all): Yes replaces them, No leaves that
// group out, Cancel ends with CopyResult::Cancelled before anything is copied. Then copies the
// rest with progress and returns the CopyResult.
[[nodiscard]] int copyFileSet(const FileCopyRequest &request, Prompts &prompts,
                              const engine::FileSetCopy::Progress &progress);

} // namespace platform
