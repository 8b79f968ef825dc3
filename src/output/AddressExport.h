#pragma once

#include "state/AppState.h"

#include <QString>

#include <functional>

class QWidget;
class TKXExportF;

namespace dataset {
class DataSet;
}
namespace platform {
class Prompts;
}

namespace output {

// The address export of the data page, from the check for shown records to the closing message:
// the export dialog, the file dialog, the lines of QMain (all records, in its order) or of the
// current record of TMain, the file written atomically, and the message with the count.
// Everything given must outlive the object.
class AddressExport {
public:
    AddressExport(TKXExport &exp, platform::Prompts &prompts, QWidget *owner);

    // Runs the export dialog until it is closed; empty: modally. Tests answer it here.
    std::function<void(TKXExportF &dialog)> runDialog;
    // Receives the export dialog's help requests.
    std::function<void(int topic)> showHelpTopic;

    // Exports what the data page shows. QMain: the filtered query in record-number order;
    // TMain: the data set of the entry form; documentsFolder: where the file dialog starts.
    void run(dataset::DataSet &QMain, dataset::DataSet &TMain, const QString &documentsFolder);

private:
    [[nodiscard]] bool confirmDialog();
    void exportTo(const QString &path, dataset::DataSet &QMain, dataset::DataSet &TMain);

    TKXExport &m_exp;
    platform::Prompts &m_prompts;
    QWidget *m_owner;
};

} // namespace output
