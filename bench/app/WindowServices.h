#pragma once

// What the window benchmarks share: the sizes they run at, and the main window's services with
// a fake for every one of them and a private settings file naming the data folder.

#include "calendar/Clock.h"
#include "platform/FakePrompts.h"
#include "platform/FakeShell.h"
#include "platform/FakeSound.h"
#include "platform/FakeSpecialFolders.h"
#include "platform/FakeTrayIcon.h"
#include "platform/SettingsKey.h"
#include "state/AppServices.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench {

// 1 000, 10 000 and 100 000 addresses; only 1 000 for the smoke run of the test suite.
inline void windowSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
    if (!qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE"))
        b->Arg(10000)->Arg(100000);
    b->Unit(benchmark::kMillisecond);
}

struct WindowServices {
    explicit WindowServices(const QString &dataFolder)
    {
        services.prompts = &prompts;
        services.shell = &shell;
        services.sound = &sound;
        services.trayIcon = &tray;
        services.specialFolders = &folders;
        services.clock = &clock;
        services.settingsFile = dir.filePath(QStringLiteral("Termello_Rix.conf"));
        services.programFolder = dir.path() + QDir::separator();
        platform::SettingsKey key(services.settingsFile);
        key.setText(QStringLiteral("DBPath"), dataFolder);
        (void)key.save();
    }

    QTemporaryDir dir;
    platform::FakePrompts prompts;
    platform::FakeShell shell;
    platform::FakeSound sound;
    platform::FakeTrayIcon tray;
    platform::FakeSpecialFolders folders;
    calendar::FixedClock clock{QDate(2026, 12, 13)};
    AppServices services;
};

} // namespace bench
