// The printed birthday list and the address export on generated address books of 10 000 and
// 100 000 records (1 000 when TERMELLO_BENCH_SMOKE is set):
//  - BirthdayListPdf: the print query opened, the report built and laid out, and the PDF written,
//    against BarePainterPdf: the same number of lines of seven texts drawn by a plain QPainter
//    loop into QPdfWriter (new page every 30 lines), the floor of any report drawn with Qt;
//  - ExportAll: the export of all records from the open data page query (lines built from the
//    data set, encoded, written atomically), against WriteSameBytes: the same bytes written with
//    one write; ExportWithOpen: the same with the table opened first, as "termello-db export" does.
// Files go to the folder of the generated address books (a RAM disk where there is one).

#include "engine/AddressFixture.h"

#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "output/KXExportU.h"
#include "output/ListPrintJob.h"
#include "report/FontResolver.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

bool smoke()
{
    return qEnvironmentVariableIsSet("TERMELLO_BENCH_SMOKE");
}

int records(const benchmark::State &state)
{
    return smoke() ? 1000 : int(state.range(0));
}

QString outputPath(int count, const QString &name)
{
    return QDir(bench::addressBookFolder(count)).filePath(u"../"_s + name);
}

void BirthdayListPdf(benchmark::State &state)
{
    const int count = records(state);
    const QString folder = bench::addressBookFolder(count);
    const QString path = outputPath(count, u"birthdays.pdf"_s);
    TListPos listPos;
    listPos.Listenart = 1;
    listPos.Datenauswahl = 1;
    std::size_t pages = 0;
    for (auto _ : state) {
        dataset::Session session;
        dataset::QueryDataSet QPrint(session);
        const report::Report r = output::buildListReport(QPrint, folder, listPos, 2026);
        const report::FontResolver fonts;
        const report::Layout layout = report::ReportLayout(fonts).layout(r, QDate(2026, 12, 14));
        if (!report::ReportRenderer(layout).writePdf(path))
            state.SkipWithError("cannot write the PDF");
        pages = layout.pages.size();
    }
    state.counters["pages"] = double(pages);
    state.counters["lines"] = count;
}

void BarePainterPdf(benchmark::State &state)
{
    const int count = records(state);
    const QString path = outputPath(count, u"bare.pdf"_s);
    const QString texts[] = {
        u"15.03.1960"_s,    u"->"_s,     u"66."_s, u"Hans Peter MÜLLER"_s, u"Hauptstraße 1"_s,
        u"80331 München"_s, u"089 123"_s};
    const double lefts[] = {0, 23.8, 28, 42.3, 82.5, 122.8, 167.2};
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(report::FontResolver().font({}));
        const double dotsPerMm = 1200 / 25.4;
        for (int line = 0; line < count; ++line) {
            if (line > 0 && line % 30 == 0)
                writer.newPage();
            const double y = (32 + (line % 30) * 8.5) * dotsPerMm;
            for (int i = 0; i < 7; ++i)
                painter.drawText(QRectF((10 + lefts[i]) * dotsPerMm, y, 40 * dotsPerMm, 5 * dotsPerMm),
                                 Qt::AlignLeft | Qt::TextSingleLine, texts[i]);
        }
        painter.end();
    }
    state.counters["lines"] = count;
}

// The data page's query over an address book, open.
void openQMain(dataset::QueryDataSet &QMain, const QString &folder)
{
    QMain.setDatabaseName(folder);
    QMain.setSql({u"SELECT * FROM KXAdressen.db"_s});
    QMain.open();
}

QByteArray exportBytes(int count)
{
    dataset::Session session;
    dataset::QueryDataSet QMain(session);
    openQMain(QMain, bench::addressBookFolder(count));
    TKXExport exp;
    return KXExportU::exportAllRecords(exp, QMain).bytes;
}

// What the export dialog does once the user has chosen the file: the data page's query is open.
void ExportAll(benchmark::State &state)
{
    const int count = records(state);
    const QString path = outputPath(count, u"export.csv"_s);
    dataset::Session session;
    dataset::QueryDataSet QMain(session);
    openQMain(QMain, bench::addressBookFolder(count));
    qint64 bytes = 0;
    for (auto _ : state) {
        TKXExport exp;
        const KXExportU::ExportFile file = KXExportU::exportAllRecords(exp, QMain);
        if (!KXExportU::writeFileAtomically(path, file.bytes).isEmpty())
            state.SkipWithError("cannot write the export");
        bytes = file.bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// What "termello-db export" does: the table opened (read into memory) first.
void ExportWithOpen(benchmark::State &state)
{
    const int count = records(state);
    const QString folder = bench::addressBookFolder(count);
    const QString path = outputPath(count, u"export.csv"_s);
    for (auto _ : state) {
        dataset::Session session;
        dataset::QueryDataSet QMain(session);
        openQMain(QMain, folder);
        TKXExport exp;
        if (!KXExportU::writeFileAtomically(path, KXExportU::exportAllRecords(exp, QMain).bytes).isEmpty())
            state.SkipWithError("cannot write the export");
    }
}

void WriteSameBytes(benchmark::State &state)
{
    const int count = records(state);
    const QString path = outputPath(count, u"same.csv"_s);
    const QByteArray data = exportBytes(count);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

} // namespace

BENCHMARK(BirthdayListPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BarePainterPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportWithOpen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteSameBytes)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QApplication app(argc, argv); // fonts for the PDF
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
