#pragma once

#include "exchange/ImportPlan.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace exchange {

// The preview of an import, shown before anything is written: what will be inserted and merged,
// every finding of the checks (LVHinweise: place in the file, name, finding), the choice for
// duplicates (RBSkip / RBMerge) and for characters Windows-1252 lacks (CBReplace). Each change of a
// choice works the plan out anew. Accepted with BBImport; plan() is then what to write.
class ImportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    using Planner = std::function<ImportPlan(const ImportOptions &options)>;

    ImportPreviewDialog(const QString &fileName, Planner planner, QWidget *parent = nullptr);

    [[nodiscard]] const ImportPlan &plan() const { return m_plan; }
    [[nodiscard]] ImportOptions options() const;

private:
    void replan();

    Planner m_planner;
    ImportPlan m_plan;
    QLabel *LSummary = nullptr;
    QTreeWidget *LVHinweise = nullptr;
    QRadioButton *RBSkip = nullptr;
    QRadioButton *RBMerge = nullptr;
    QCheckBox *CBReplace = nullptr;
    QPushButton *BBImport = nullptr;
};

// The German name of a kind of finding, for the preview's list.
[[nodiscard]] QString warningKindText(WarningKind kind);

} // namespace exchange
