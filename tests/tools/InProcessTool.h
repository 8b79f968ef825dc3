#pragma once

#include "tools/TermelloDb.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

namespace testsupport {

// What one command of termello-db, run in this process, printed and returned.
struct ToolRun {
    int code = -1;
    QByteArray bytes; // standard output as written
    QString out;      // the same as UTF-8 text
    QString err;
};

[[nodiscard]] inline ToolRun termelloDb(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    tools::CommandIo io{out, err};
    const int code = tools::runTermelloDb(arguments, io);
    return {code, out.data(), QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

// The bytes of the file; empty when it cannot be read.
[[nodiscard]] inline QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
