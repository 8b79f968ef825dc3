/*
 * Carries one address export from the check for records through two dialogs to a written file and
 * a closing message. run() lets confirmDialog() fill the shared settings in m_exp, then asks for a
 * path and passes it to exportTo(), which collects the bytes and writes them. The settings are the
 * only link between the steps: the dialog stores Format, Selection and Confirmed there, so they
 * may be read only after it has closed. Cancelling either dialog ends the run before any file is
 * touched.
 */
#include "output/AddressExport.h"

#include "dataset/DataSet.h"
#include "output/KXExportForm.h"
#include "output/KXExportU.h"
#include "output/RadioGroup.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace output {

namespace {

struct FileChoice {
    QString suffix;
    QString filter;
    QString title;
    // Starts with a blank because exportTo() puts it straight after " ins".
    QString formatWord;
};

// Only 0 means CSV; every other value gives the Excel texts, the same split that the dialog's OK
// handler makes when it sets separator and delimiter.
FileChoice fileChoice(int format)
{
    if (format == 0)
        return {u"csv"_s, u"Allgemeines Textformat  (*.csv)|*.csv"_s,
                u"Exportdatei im allgemeinem Textformat speichern unter..."_s, u" CSV-Format"_s};
    return {u"txt"_s, u"Excel-Format  (*.txt)|*.txt"_s, u"Exportdatei im Excel-Format speichern unter..."_s,
            u" Excel-Format"_s};
}

// Display updates of a data set off for the lifetime of the object.
class ControlsOff {
public:
    explicit ControlsOff(dataset::DataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    // Being in the destructor, this also runs on the early return after a failed write.
    ~ControlsOff() { m_dataSet.enableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    dataset::DataSet &m_dataSet;
};

} // namespace

AddressExport::AddressExport(TKXExport &exp, platform::Prompts &prompts, QWidget *owner)
    : m_exp(exp), m_prompts(prompts), m_owner(owner)
{
}

void AddressExport::run(dataset::DataSet &QMain, dataset::DataSet &TMain, const QString &documentsFolder)
{
    // QMain is checked even though the user may later pick the current record of TMain, because
    // that choice is not known before the dialog.
    if (!QMain.isActive() || QMain.isEmpty()) {
        m_prompts.message({platform::PromptKind::Information,
                           {},
                           u"Es werden keine Datensätze zum exportieren angezeigt"_s});
        return;
    }
    if (!confirmDialog())
        return;
    // Must follow confirmDialog(), which may have changed Format.
    const FileChoice choice = fileChoice(m_exp.Format);
    platform::FileRequest request{choice.title, documentsFolder, {}, choice.filter, choice.suffix, false};
    const std::optional<QString> path = m_prompts.saveFileName(request);
    if (!path)
        return;
    exportTo(*path, QMain, TMain);
}

bool AddressExport::confirmDialog()
{
    TKXExportF dialog(m_exp, m_owner);
    if (m_owner)
        centreOver(dialog, *m_owner);
    // An empty std::function must not be connected, since calling it would throw. With the dialog
    // as context, the connection ends together with the dialog.
    if (showHelpTopic)
        QObject::connect(&dialog, &TKXExportF::helpTopicRequested, &dialog, showHelpTopic);
    if (runDialog)
        runDialog(dialog);
    else
        dialog.exec();
    QCoreApplication::processEvents();
    // The dialog's constructor clears Confirmed and only its OK handler sets it, so a cancelled
    // dialog gives false even after an earlier confirmed export. It also works when runDialog
    // closes the dialog without exec().
    return m_exp.Confirmed;
}

void AddressExport::exportTo(const QString &path, dataset::DataSet &QMain, dataset::DataSet &TMain)
{
    const FileChoice choice = fileChoice(m_exp.Format);
    // Declared outside the block so that the success message appears after the controls are back
    // on and the wait cursor is gone.
    QString message;
    {
        ControlsOff off(QMain);
        QCoreApplication::processEvents();
        const platform::WaitCursor wait;
        m_exp.FieldNames.clear();
        // AddHeaderLine() appends, so lines left in the settings would end up ahead of the new
        // header.
        m_exp.Lines.clear();
        KXExportU::ExportFile file;
        if (m_exp.Selection == 1) {
            m_exp.FieldNames = KXExportU::fieldNames(QMain);
            // Has to precede AddRecordLine(): it stores the column names in m_exp.Fields, by which
            // the values are then looked up in TMain. A column that TMain lacks becomes an empty
            // item.
            KXExportU::AddHeaderLine(m_exp);
            KXExportU::AddRecordLine(m_exp, TMain);
            // The count covers records only, so the header line is left out.
            file = {KXExportU::fileBytes(m_exp.Lines), 1};
        } else {
            file = KXExportU::exportAllRecords(m_exp, QMain);
        }
        const qint64 count = file.records;
        const QString failure = KXExportU::writeFileAtomically(path, file.bytes);
        m_exp.FieldNames.clear();
        m_exp.Lines.clear();
        if (!failure.isEmpty()) {
            m_prompts.message({platform::PromptKind::Error,
                               {},
                               u"Die Exportdatei konnte nicht geschrieben werden.\rDatei:  \""_s +
                                   QDir::toNativeSeparators(path) + u"\"\r"_s + failure});
            return;
        }
        // With a count of 1 and format 0 this reads "1 Datensatz ins CSV-Format exportiert.", with
        // any other count "Datensätze".
        message = QString::number(count) + (count == 1 ? u" Datensatz"_s : u" Datensätze"_s) + u" ins"_s +
                  choice.formatWord + u" exportiert.\rDatei:  \""_s + QDir::toNativeSeparators(path) +
                  u"\"."_s;
    }
    m_prompts.message({platform::PromptKind::Information, {}, message});
}

} // namespace output
