// Backup and restore of the address table (engine::FileSetCopy: temporary copies, synced, renamed
// into place under the table locks) beside the plain peer "cp FILES TARGET" followed by
// "sync FILES" (coreutils; syncs the copied files), on the same files in the same run. Address
// books of 100 000 records (1 000 when TERMELLO_BENCH_SMOKE is set).
//
//   BM_Backup    data folder -> backup folder that holds the previous backup
//   BM_Restore   backup folder -> data folder that holds the table
//   BM_CpSync    the same files, cp + sync

#include "AddressFixture.h"
#include "engine/FileSetCopy.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QStringList tableFiles(const QString &folder)
{
    return engine::FileSetCopy::matchingFiles(folder, QString::fromUtf16(engine::kBackupFileMask));
}

void copyOnce(benchmark::State &state, const QStringList &sources, const QString &target)
{
    const engine::FileSetCopy::Result result = engine::FileSetCopy(sources, target).run();
    if (result.outcome != engine::FileSetCopy::Outcome::Done)
        state.SkipWithError(result.message.toUtf8().constData());
}

void setBytes(benchmark::State &state, const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_Backup(benchmark::State &state)
{
    const QString data = bench::addressBookFolder(int(state.range(0)));
    const QStringList files = tableFiles(data);
    QTemporaryDir backup; // a real disk
    copyOnce(state, files, backup.path());
    for (auto _ : state)
        copyOnce(state, files, backup.path());
    setBytes(state, files);
}

void BM_Restore(benchmark::State &state)
{
    const QString data = bench::addressBookFolder(int(state.range(0)));
    QTemporaryDir backup;
    QTemporaryDir restored;
    copyOnce(state, tableFiles(data), backup.path());
    copyOnce(state, tableFiles(data), restored.path());
    const QStringList files = tableFiles(backup.path());
    for (auto _ : state)
        copyOnce(state, files, restored.path());
    setBytes(state, files);
}

void BM_CpSync(benchmark::State &state)
{
    const QString data = bench::addressBookFolder(int(state.range(0)));
    const QStringList files = tableFiles(data);
    QTemporaryDir target;
    QStringList copies;
    for (const QString &file : files)
        copies << QDir(target.path()).filePath(QFileInfo(file).fileName());
    const auto run = [&] {
        return QProcess::execute(QStringLiteral("cp"), files + QStringList{target.path()}) == 0 &&
               QProcess::execute(QStringLiteral("sync"), copies) == 0;
    };
    if (!run())
        state.SkipWithError("cp or sync failed");
    for (auto _ : state) {
        if (!run())
            state.SkipWithError("cp or sync failed");
    }
    setBytes(state, files);
}

const std::vector<int64_t> &sizes()
{
    static const std::vector<int64_t> s{qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE") ? 1000 : 100000};
    return s;
}

} // namespace

BENCHMARK(BM_Backup)->ArgsProduct({sizes()})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->ArgsProduct({sizes()})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpSync)->ArgsProduct({sizes()})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
