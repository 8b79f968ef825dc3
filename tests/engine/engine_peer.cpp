// A second process for the engine's multi-process tests. Two modes:
//
//   engine_peer burst <table> <ops> <seed>
//       Inserts, updates and removes records one by one, pausing 2 ms before every disk step; record contents
//       come from a tag number (taggedRecord). It prints "> I <tag>" / "< I <tag> <id>", "> U <id> <tag>" /
//       "< U <id> <tag>" and "> D <id>" / "< D <id>" before and after each write, flushing
//       stdout, so a parent that kills it knows which writes had returned.
//
//   engine_peer serve <table> <shared|exclusive>
//       Opens the table and prints "open" (or "locked" / "error <text>"), then answers one line
//       per command read from stdin: "count", "insert <n>", "update <id> <n>", "remove <id>",
//       "read <id> <column>", "lock <id>", "unlock <id>", "quit". Refusals answer "locked",
//       "notfound" or "error <text>".

#include "EngineTestSupport.h"

#include "engine/Error.h"
#include "engine/FaultyFileSystem.h"
#include "engine/Table.h"

#include <QRandomGenerator>

#include <cstdio>
#include <iostream>
#include <string>

using namespace engine;
using namespace enginetest;

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int burst(const QString &path, int ops, quint32 seed)
{
    // Every disk step is slowed down, so that a kill can land between any two of them.
    FaultyFileSystem paced(FileSystem::real());
    paced.setStepDelay(2);
    auto table = Table::open(paced, path);
    QRandomGenerator random(seed);
    std::vector<RecordId> live = table->recordIds();
    for (int i = 0; i < ops; ++i) {
        const int tag = int(seed) * 100000 + i;
        const int dice = int(random.bounded(10));
        if (live.empty() || dice < 6) {
            say(QStringLiteral("> I %1").arg(tag));
            const RecordId id = table->insert(taggedRecord(tag));
            live.push_back(id);
            say(QStringLiteral("< I %1 %2").arg(tag).arg(id));
        } else if (dice < 9) {
            const RecordId id = live[random.bounded(quint32(live.size()))];
            say(QStringLiteral("> U %1 %2").arg(id).arg(tag));
            table->update(id, taggedRecord(tag));
            say(QStringLiteral("< U %1 %2").arg(id).arg(tag));
        } else {
            const auto at = qsizetype(random.bounded(quint32(live.size())));
            const RecordId id = live[size_t(at)];
            say(QStringLiteral("> D %1").arg(id));
            table->remove(id);
            live.erase(live.begin() + at);
            say(QStringLiteral("< D %1").arg(id));
        }
    }
    return 0;
}

int serve(const QString &path, const QString &mode)
{
    std::unique_ptr<Table> table;
    try {
        table =
            Table::open(path, mode == QStringLiteral("exclusive") ? OpenMode::Exclusive : OpenMode::Shared);
    } catch (const Error &e) {
        say(e.category() == Error::Category::Locked ? QStringLiteral("locked")
                                                    : QStringLiteral("error ") + e.message());
        return 1;
    }
    say(QStringLiteral("open"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString &cmd = words[0];
        try {
            if (cmd == QStringLiteral("quit"))
                return 0;
            if (cmd == QStringLiteral("count"))
                say(QString::number(table->recordCount()));
            else if (cmd == QStringLiteral("insert"))
                say(QString::number(
                    table->insert(addressRecord(words.value(1).toInt(), memoText(words.value(1).toInt())))));
            else if (cmd == QStringLiteral("update")) {
                table->update(words.value(1).toLongLong(),
                              addressRecord(words.value(2).toInt(), memoText(words.value(2).toInt())));
                say(QStringLiteral("ok"));
            } else if (cmd == QStringLiteral("remove")) {
                table->remove(words.value(1).toLongLong());
                say(QStringLiteral("ok"));
            } else if (cmd == QStringLiteral("read")) {
                say(render(table->value(words.value(1).toLongLong(), words.value(2).toInt())));
            } else if (cmd == QStringLiteral("lock")) {
                table->lockRecord(words.value(1).toLongLong());
                say(QStringLiteral("ok"));
            } else if (cmd == QStringLiteral("unlock")) {
                table->unlockRecord(words.value(1).toLongLong());
                say(QStringLiteral("ok"));
            } else {
                say(QStringLiteral("error unknown command"));
            }
        } catch (const Error &e) {
            say(e.category() == Error::Category::NotFound ? QStringLiteral("notfound")
                : e.category() == Error::Category::Locked ? QStringLiteral("locked")
                                                          : QStringLiteral("error ") + e.message());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: engine_peer burst <table> <ops> <seed> | serve <table> <shared|exclusive>\n",
                   stderr);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    try {
        if (mode == QStringLiteral("burst"))
            return burst(path, QString::fromLocal8Bit(argv[3]).toInt(),
                         argc > 4 ? QString::fromLocal8Bit(argv[4]).toUInt() : 1);
        return serve(path, QString::fromLocal8Bit(argv[3]));
    } catch (const Error &e) {
        say(QStringLiteral("error ") + e.message());
        return 1;
    }
}
