/*
 * Copies files behind a window-modal progress dialog: copyFileSet() does the copying and gets a
 * step callback that updates the dialog and returns false once the user has cancelled.
 */
#include "platform/QtFileOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace platform {

int QtFileOperation::copyFiles(const FileCopyRequest &request)
{
    constexpr int kSteps = 1000;
    QProgressDialog progress(request.title, u"Abbrechen"_s, 0, kSteps, request.owner);
    progress.setObjectName(u"FileOperationProgress"_s);
    progress.setWindowTitle(request.title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto step = [&](qint64 done, qint64 total, const QString &file) {
        progress.setLabelText(request.title + u"\n"_s + QFileInfo(file).fileName());
        // Scaled to the dialog's int range of 0 to 1000: 3 of 4 gives 750. A total of 0 shows 0
        // instead of dividing by zero.
        progress.setValue(total > 0 ? int(done * kSteps / total) : 0);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    return copyFileSet(request, m_prompts, step);
}

} // namespace platform
