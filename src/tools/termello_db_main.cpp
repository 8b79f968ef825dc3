// termello-db: command-line access to the program's tables for support and scripts.
#include "tools/TermelloDb.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Printing a list measures and draws text, which needs the fonts of a GUI application; no
    // window is ever shown, so no display is needed either. The other commands stay console-only.
    const bool drawsText = argc > 1 && std::strcmp(argv[1], "print") == 0;
    if (drawsText && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = drawsText ? std::make_unique<QGuiApplication>(argc, argv)
                                                            : std::make_unique<QCoreApplication>(argc, argv);
    QFile out;
    QFile err;
    // Unbuffered stderr keeps message order; stdout is written without newline translation.
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    tools::CommandIo io{out, err};
    const int code = tools::runTermelloDb(QCoreApplication::arguments().mid(1), io);
    out.flush();
    return code;
}
