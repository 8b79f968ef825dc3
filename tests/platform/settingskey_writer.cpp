// Second process for the settings crash test: saves the store at its path over and over,
// each time as a new generation in which every value names that generation, and prints
// "saved" after the first save. It runs until it is killed.
//   settingskey_writer <path>
#include "platform/SettingsKey.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 64;
    platform::SettingsKey key(args[1]);
    for (qint32 generation = 1;; ++generation) {
        key.setInteger(QStringLiteral("Generation"), generation);
        for (int i = 0; i < 300; ++i)
            key.setText(QStringLiteral("Wert%1").arg(i, 3, 10, QLatin1Char('0')),
                        QString(200, QLatin1Char(char('a' + generation % 26))) + QString::number(generation));
        if (!key.save())
            return 1;
        if (generation == 1) {
            std::printf("saved\n");
            std::fflush(stdout);
        }
    }
}
