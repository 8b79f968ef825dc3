// Second process for the single-instance test.
//   singleinstance_helper primary <name>          become the first instance, print "ready" and
//                                                 every message received as "<message> <code>"
//   singleinstance_helper secondary <name> <code> start as a later instance; the exit code
//                                                 tells the role: 1 primary, 2 secondary, 3 failed
#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

using platform::SingleInstance;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 64;
    SingleInstance instance(args[2]);
    if (args[1] == u"secondary") {
        switch (instance.start(args.value(3).toInt())) {
        case SingleInstance::Role::Primary:
            return 1;
        case SingleInstance::Role::Secondary:
            return 2;
        default:
            return 3;
        }
    }
    if (instance.start() != SingleInstance::Role::Primary)
        return 3;
    QObject::connect(&instance, &SingleInstance::messageReceived, [](int message, int code) {
        std::printf("%d %d\n", message, code);
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
