// The printed birthday list and the address export on generated address books of 10 000 and
// 100 000 records (1 000 when TERMELLO_BENCH_SMOKE is set):
//  - BirthdayListPdf: the print query opened, the report built and laid out, and the PDF written,
//    against BarePainterPdf: the same number of lines of seven texts drawn by a plain QPainter
//    loop into QPdfWriter (new page every 30 lines), and SameTextsPdf: the very texts of the
//    list's computed layout (its page headers, wrapped lines and summary included) drawn by a
//    plain QPainter loop, the floor of any report drawn with Qt;
//  - ExportAll: the export of all records from the open data page query (lines built from the
//    data set, encoded, written atomically), against WriteSameBytes: the same bytes written with
//    one write; ExportWithOpen: the same with the table opened first, as "termello-db export" does.
// Files go to the folder of the generated address books (a RAM disk where there is one).

#include "engine/AddressFixture.h"

#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "engine/CodePage.h"
#include "output/KXExportU.h"
#include "output/ListPrintJob.h"
#include "report/FontResolver.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <cstring>
#include <optional>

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

report::Layout birthdayList(const QString &folder)
{
    TListPos listPos;
    listPos.Listenart = 1;
    listPos.Datenauswahl = 1;
    dataset::Session session;
    dataset::QueryDataSet QPrint(session);
    const report::Report r = output::buildListReport(QPrint, folder, listPos, 2026);
    const report::FontResolver fonts;
    return report::ReportLayout(fonts).layout(r, QDate(2026, 12, 14));
}

double textCount(const report::Layout &layout)
{
    double texts = 0;
    for (const report::Page &page : layout.pages)
        texts += double(page.texts.size());
    return texts;
}

void BirthdayListPdf(benchmark::State &state)
{
    const int count = records(state);
    const QString folder = bench::addressBookFolder(count);
    const QString path = outputPath(count, u"birthdays.pdf"_s);
    std::size_t pages = 0;
    double texts = 0;
    for (auto _ : state) {
        const report::Layout layout = birthdayList(folder);
        if (!report::ReportRenderer(layout).writePdf(path))
            state.SkipWithError("cannot write the PDF");
        pages = layout.pages.size();
        texts = textCount(layout);
    }
    state.counters["pages"] = double(pages);
    state.counters["lines"] = count;
    state.counters["texts"] = texts;
}

// The floor of the list: the texts of its computed layout (the same strings, fonts and places, and
// the page breaks) drawn by a plain QPainter loop into QPdfWriter, in layout order, the font set
// whenever it changes; left-aligned lines at their baseline, the others aligned in their box.
void SameTextsPdf(benchmark::State &state)
{
    const int count = records(state);
    const report::Layout layout = birthdayList(bench::addressBookFolder(count));
    const QString path = outputPath(count, u"same-texts.pdf"_s);
    const report::FontResolver fonts;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QSizeF(layout.page.width, layout.page.height), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter(&writer);
        const double dotsPerMm = 1200 / 25.4;
        for (std::size_t p = 0; p < layout.pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            std::optional<report::FontStyle> font;
            double ascent = 0;
            for (const report::PlacedText &text : layout.pages[p].texts) {
                if (!font || !(*font == text.font)) {
                    painter.setFont(fonts.font(text.font));
                    painter.setPen(text.font.color);
                    ascent = QFontMetricsF(painter.font(), &writer).ascent();
                    font = text.font;
                }
                const QRectF r(text.rect.left() * dotsPerMm, text.rect.top() * dotsPerMm,
                               text.rect.width() * dotsPerMm, text.rect.height() * dotsPerMm);
                if (text.align == report::TextAlign::Left)
                    painter.drawText(QPointF(r.left(), r.top() + ascent), text.text);
                else
                    painter.drawText(
                        r,
                        (text.align == report::TextAlign::Right ? Qt::AlignRight : Qt::AlignHCenter) |
                            Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                        text.text);
            }
        }
        painter.end();
    }
    state.counters["pages"] = double(layout.pages.size());
    state.counters["texts"] = textCount(layout);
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
    state.counters["texts"] = 7.0 * count;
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

// The file's bytes alone, built from the open query, not written.
void ExportBytesOnly(benchmark::State &state)
{
    const int count = records(state);
    dataset::Session session;
    dataset::QueryDataSet QMain(session);
    openQMain(QMain, bench::addressBookFolder(count));
    for (auto _ : state) {
        TKXExport exp;
        benchmark::DoNotOptimize(KXExportU::exportAllRecords(exp, QMain).bytes.size());
    }
}

// The least any export from the table must do: the stored bytes of the 13 columns of every record
// copied into one buffer with a separator after each and CR LF after each record (no quoting, no
// code page), and that buffer written with one write.
void StoredTextCopy(benchmark::State &state)
{
    const int count = records(state);
    dataset::Session session;
    dataset::QueryDataSet QMain(session);
    openQMain(QMain, bench::addressBookFolder(count));
    std::vector<int> fields;
    for (const QString &name :
         {u"Nachname"_s, u"Vorname"_s, u"Vorname2"_s, u"Land"_s, u"PLZ"_s, u"Ort"_s, u"Strasse"_s, u"PTel"_s,
          u"Email"_s, u"GBS"_s, u"Mobil"_s, u"Bemerk"_s, u"PFax"_s})
        fields.push_back(QMain.fieldByName(name).index());
    const QString path = outputPath(count, u"copy.csv"_s);
    for (auto _ : state) {
        QByteArray bytes(qsizetype(count) * 320, Qt::Uninitialized);
        char *to = bytes.data();
        QMain.visitStoredText(
            fields, [&to](std::size_t, const std::vector<QByteArrayView> &texts, const engine::CodePage &) {
                for (const QByteArrayView text : texts) {
                    std::memcpy(to, text.data(), std::size_t(text.size()));
                    to += text.size();
                    *to++ = ';';
                }
                *to++ = '\r';
                *to++ = '\n';
            });
        bytes.resize(to - bytes.data());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            state.SkipWithError("cannot write");
    }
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

// The same bytes written atomically (temporary file, sync, rename), as the export writes them.
void WriteSameBytesAtomically(benchmark::State &state)
{
    const int count = records(state);
    const QString path = outputPath(count, u"same.csv"_s);
    const QByteArray data = exportBytes(count);
    for (auto _ : state) {
        if (!KXExportU::writeFileAtomically(path, data).isEmpty())
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

} // namespace

BENCHMARK(BirthdayListPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BarePainterPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SameTextsPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportWithOpen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportBytesOnly)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StoredTextCopy)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteSameBytes)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteSameBytesAtomically)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
