#pragma once

#include <QIODevice>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The command-line table tool termello-db: a dispatcher over small command handlers.
namespace tools {

// Where a command writes: out receives its result, err its messages (both UTF-8 text).
struct CommandIo {
    QIODevice &out;
    QIODevice &err;
};

// Writes text to device as UTF-8.
void writeText(QIODevice &device, const QString &text);

// Thrown by a handler for wrong arguments; the dispatcher adds the usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One sub-command. args are the words after the command name. Returns the exit code; may
// throw engine::Error, UsageError or any std::exception.
using CommandHandler = int (*)(const QStringList &args, CommandIo &io);

struct Command {
    QString name;
    QString usage; // arguments after the name, e.g. "FOLDER [--table NAME]"
    CommandHandler handler;
};

// The known commands, in the order of the usage text.
[[nodiscard]] const std::vector<Command> &commands();

// Runs termello-db with arguments (program name excluded). Never throws: a failure is written
// to io.err as "termello-db: <message>" and gives exit code 1; so do unknown commands.
[[nodiscard]] int runTermelloDb(const QStringList &arguments, CommandIo &io);

} // namespace tools
