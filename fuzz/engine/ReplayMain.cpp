// main() for builds without libFuzzer: runs the fuzz target once on every file in the folders
// (or on the files) given as arguments, so the seed corpus doubles as a regression test.

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

bool runOne(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray input = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                           std::size_t(input.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QDir dir(arg);
        if (!dir.exists()) {
            inputs << arg;
            continue;
        }
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            inputs << dir.filePath(name);
    }
    int ok = 0;
    for (const QString &input : inputs)
        ok += runOne(input) ? 1 : 0;
    std::printf("ran %d of %lld inputs\n", ok, static_cast<long long>(inputs.size()));
    return !inputs.isEmpty() && ok == inputs.size() ? 0 : 1;
}
