// termello-db: command-line access to the program's tables for support and scripts.
#include "tools/TermelloDb.h"

#include <QGuiApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The printed lists measure and draw text, which needs the fonts of a GUI application; no
    // window is ever shown, so no display is needed either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile out;
    QFile err;
    // Unbuffered stderr keeps message order; stdout is written without newline translation.
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    tools::CommandIo io{out, err};
    const int code = tools::runTermelloDb(app.arguments().mid(1), io);
    out.flush();
    return code;
}
