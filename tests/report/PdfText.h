#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// The text of a PDF file as `pdftotext -layout` (poppler-utils) reads it, pages separated by form
// feeds; empty when the tool is missing or fails.
[[nodiscard]] inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of pdfText(), without the empty piece after the last form feed.
[[nodiscard]] inline QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testsupport
