/*
 * Turns the address table into a file, either as a text or vCard export or as a PDF list. Both
 * commands strip the bare flags from the arguments first, let parseArgs split the rest, and
 * translate option words into the numbers the exporter or list builder takes. Each then works on a
 * query in a session of its own and writes to the second positional argument. Wrong option values
 * leave as UsageError, failed writes of text and PDF files as engine::Error.
 */
#include "tools/OutputCommands.h"

#include "dataset/QueryDataSet.h"
#include "dataset/Session.h"
#include "engine/Error.h"
#include "output/KXExportU.h"
#include "output/ListPrintJob.h"
#include "report/FontResolver.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"
#include "tools/DbCommands.h"
#include "tools/ExchangeCommands.h"

#include <QDate>
#include <QDir>

using namespace Qt::StringLiterals;

namespace tools {

namespace {

UsageError usage(const QString &message)
{
    // The text travels as UTF-8 in the exception's std::string, and runTermelloDb() decodes it
    // with fromUtf8, so umlauts in a message survive.
    return UsageError(message.toStdString());
}

// Removes every "--name" from args; true when there was one.
bool takeFlag(QStringList &args, const QString &name)
{
    // The flags have to go before parseArgs runs, because they are not among the option names
    // handed to it. A repeated flag counts once.
    return args.removeAll(u"--"_s + name) > 0;
}

qint16 choice(const CommandArgs &parsed, const QString &option, const QStringList &values, qint16 fallback)
{
    if (!parsed.options.contains(option))
        return fallback;
    // The position in values is the code itself: with ";" and "," as the list, "," gives 1.
    // Reordering a list at a call therefore changes the setting that each word selects.
    const qsizetype index = values.indexOf(parsed.options.value(option));
    if (index < 0)
        throw usage(u"--"_s + option + u" must be one of "_s + values.join(u' '));
    return qint16(index);
}

// The field order of the data page's query, whose columns the export follows.
QStringList dataPageFieldOrder(const dataset::DataSet &dataSet)
{
    static const QStringList order{u"NR"_s,   u"Nachname"_s, u"Vorname"_s,    u"Vorname2"_s,
                                   u"Land"_s, u"PLZ"_s,      u"Ort"_s,        u"Strasse"_s,
                                   u"PTel"_s, u"Email"_s,    u"Geburtstag"_s, u"GBS"_s,
                                   u"GBSi"_s, u"Mobil"_s,    u"Bemerk"_s,     u"PFax"_s};
    QStringList names;
    // The field's own name goes into the result, not the spelling used in this list; entries
    // without a field are skipped.
    for (const QString &name : order)
        if (const dataset::Field *field = dataSet.findField(name))
            names << field->name();
    // Columns that the fixed order does not know are appended in the exporter's order. Ignoring
    // case here keeps a mere difference in spelling from listing a column twice.
    for (const QString &name : KXExportU::fieldNames(dataSet))
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

int number(const CommandArgs &parsed, const QString &option, int fallback, int low, int high)
{
    if (!parsed.options.contains(option))
        return fallback;
    bool ok = false;
    const int n = parsed.options.value(option).toInt(&ok);
    // Text that is no integer and a number out of range end alike: with 8 to 11 allowed, both
    // "ten" and "12" are refused. The fallback is returned without this check.
    if (!ok || n < low || n > high)
        throw usage(u"--%1 must be a whole number from %2 to %3"_s.arg(option).arg(low).arg(high));
    return n;
}

// Opens the data page's query over the table of FOLDER (the first argument) with the record filter
// of --filter when given: the addresses an export writes.
void openExportQuery(dataset::QueryDataSet &QMain, const CommandArgs &parsed)
{
    QMain.setDatabaseName(existingFolder(parsed.positional[0]));
    QMain.setSql({u"SELECT * FROM KXAdressen.db"_s});
    QMain.open();
    if (parsed.options.contains(u"filter"_s)) {
        QMain.setFilter(parsed.options.value(u"filter"_s));
        QMain.setFiltered(true);
    }
}

} // namespace

int runExport(const QStringList &args, CommandIo &io)
{
    QStringList rest = args;
    const bool excel = takeFlag(rest, u"excel"_s);
    const bool vCard = takeFlag(rest, u"vcard"_s);
    const CommandArgs parsed = parseArgs(
        rest, vCard ? QStringList{u"filter"_s} : QStringList{u"separator"_s, u"delimiter"_s, u"filter"_s}, 2);
    // Declared before the query built on it, so that it is destroyed after the query.
    dataset::Session session;
    dataset::QueryDataSet QMain(session);
    openExportQuery(QMain, parsed);
    if (vCard)
        return runVCardExport(QMain, parsed.positional[1], io);
    TKXExport exp;
    exp.Separator = choice(parsed, u"separator"_s, {u";"_s, u","_s}, 0);
    exp.Delimiter = choice(parsed, u"delimiter"_s, {u"none"_s, u"'"_s, u"\""_s}, 2);
    // The flag overrides both choices only after they were checked, so a bad --separator is still
    // refused. Separator code 2 cannot be reached through the option, whose list ends at 1.
    if (excel) {
        exp.Separator = 2;
        exp.Delimiter = 0;
    }
    const KXExportU::ExportFile file = KXExportU::exportAllRecords(exp, QMain, dataPageFieldOrder(QMain));
    const qint64 count = file.records;
    const QString path = parsed.positional[1];
    // An empty string means success; any other text is the reason and goes into the error.
    const QString failure = KXExportU::writeFileAtomically(path, file.bytes);
    if (!failure.isEmpty())
        throw engine::Error(engine::Error::Category::Io, u"cannot write "_s + path + u": "_s + failure);
    writeText(io.out, u"%1: %2 addresses exported\n"_s.arg(QDir::toNativeSeparators(path)).arg(count));
    return 0;
}

int runPrint(const QStringList &args, CommandIo &io)
{
    QStringList rest = args;
    const bool all = takeFlag(rest, u"all"_s);
    const bool a5 = takeFlag(rest, u"a5"_s);
    const CommandArgs parsed = parseArgs(rest, {u"list"_s, u"year"_s, u"font-size"_s}, 2);
    // Checked before choice() is called, whose fallback 0 would otherwise print the addresses when
    // --list is missing.
    if (!parsed.options.contains(u"list"_s))
        throw usage(u"--list addresses|birthdays is required"_s);
    TListPos listPos;
    listPos.Listenart = choice(parsed, u"list"_s, {u"addresses"_s, u"birthdays"_s}, 0);
    listPos.Datenauswahl = all ? 1 : 0;
    listPos.ListPosFormat = a5 ? 1 : 0;
    // Paper height in millimetres: 148 for A5 lying on its side, 297 for A4 upright.
    listPos.ListPosHeight = a5 ? 148 : 297;
    listPos.ListPosFontSize = number(parsed, u"font-size"_s, 10, 8, 11);
    // Read once, so that the default year and the date given to the layout agree even if the run
    // crosses midnight.
    const QDate today = QDate::currentDate();
    const int year = number(parsed, u"year"_s, today.year(), 1, 9999);
    dataset::Session session;
    dataset::QueryDataSet QPrint(session);
    const report::Report r =
        output::buildListReport(QPrint, existingFolder(parsed.positional[0]), listPos, year);
    const report::FontResolver fonts;
    const report::Layout layout = report::ReportLayout(fonts).layout(r, today);
    const QString path = parsed.positional[1];
    if (!report::ReportRenderer(layout).writePdf(path))
        throw engine::Error(engine::Error::Category::Io, u"cannot write "_s + path);
    writeText(io.out, u"%1: %2 page(s), %3 line(s)\n"_s.arg(QDir::toNativeSeparators(path))
                          .arg(layout.pages.size())
                          .arg(r.details.size()));
    return 0;
}

} // namespace tools
