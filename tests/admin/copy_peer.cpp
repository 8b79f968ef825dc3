// A second process for the file-copy tests. Two modes:
//
//   copy_peer post <folder> <count>
//       Adds addresses with the surnames "P1", "P2", ... to KXAdressen in folder, one durable
//       write each, printing "posted <i>" after each one returned.
//
//   copy_peer copy <target folder> <source files...>
//       Copies the files with engine::FileSetCopy, printing "file <name>" as each file begins
//       and pausing 300 ms there (so a parent can kill it midway), and "done <outcome>" at the end.

#include "engine/FileSetCopy.h"
#include "engine/Table.h"
#include "tools/KXAdressenLayout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int post(const QString &folder, int count)
{
    auto table = engine::Table::open(tools::kxAdressenPath(folder));
    for (int i = 1; i <= count; ++i) {
        engine::Record record(tools::KXColumnCount);
        record[tools::ColNachname] = QStringLiteral("P%1").arg(i);
        (void)table->insert(record);
        say(QStringLiteral("posted %1").arg(i));
    }
    return 0;
}

int copy(const QString &target, const QStringList &sources)
{
    engine::FileSetCopy copy(sources, target);
    QString current;
    copy.setProgress([&](qint64, qint64, const QString &file) {
        if (file != current) {
            current = file;
            say(QStringLiteral("file ") + QFileInfo(file).fileName());
            QThread::msleep(300);
        }
        return true;
    });
    const engine::FileSetCopy::Result result = copy.run();
    say(QStringLiteral("done %1").arg(int(result.outcome)));
    return result.outcome == engine::FileSetCopy::Outcome::Done ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QStringLiteral("post"))
        return post(args[1], args[2].toInt());
    if (args.size() >= 3 && args[0] == QStringLiteral("copy"))
        return copy(args[1], args.mid(2));
    std::fputs("usage: copy_peer post FOLDER COUNT | copy TARGET FILES...\n", stderr);
    return 2;
}
