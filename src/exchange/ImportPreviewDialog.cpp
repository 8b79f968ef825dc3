/*
 * Shows what an import would write and lets two choices be changed before it is accepted. The path
 * is a loop: options() reads the choices from the widgets, replan() hands them to the planner,
 * keeps the returned plan in m_plan and redraws the summary, the list and the state of BBImport
 * from it. The constructor runs that loop once, and each toggle of a choice runs it again.
 */
#include "exchange/ImportPreviewDialog.h"

#include "platform/Named.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace exchange {

using platform::named;

// There is no default case, so a compiler that checks enum switches can point out a kind added to
// WarningKind but not here. A value outside the enumeration gives an empty text.
QString warningKindText(WarningKind kind)
{
    switch (kind) {
    case WarningKind::NoYear:
        return u"Ohne Geburtsjahr"_s;
    case WarningKind::InvalidDate:
        return u"Ungültiges Datum"_s;
    case WarningKind::PlaceholderYear:
        return u"Platzhalterjahr"_s;
    case WarningKind::TooLong:
        return u"Zu lang"_s;
    case WarningKind::Characters:
        return u"Zeichen ersetzt"_s;
    case WarningKind::Duplicate:
        return u"Doppelt"_s;
    case WarningKind::NoName:
        return u"Ohne Namen"_s;
    }
    return {};
}

ImportPreviewDialog::ImportPreviewDialog(const QString &fileName, Planner planner, QWidget *parent)
    : QDialog(parent), m_planner(std::move(planner))
{
    setObjectName(u"ImportPreviewF"_s);
    setWindowTitle(u" Adressen-Import - "_s + QFileInfo(fileName).fileName());
    auto *layout = new QVBoxLayout(this);
    LSummary = named(new QLabel(this), u"LSummary"_s);
    layout->addWidget(LSummary);
    LVHinweise = named(new QTreeWidget(this), u"LVHinweise"_s);
    LVHinweise->setHeaderLabels({u"Stelle"_s, u"Name"_s, u"Art"_s, u"Hinweis"_s});
    LVHinweise->setRootIsDecorated(false);
    LVHinweise->header()->setStretchLastSection(true);
    layout->addWidget(LVHinweise, 1);
    auto *duplicates = new QGroupBox(u" Doppelte Adressen (gleicher Name und Geburtstag)  "_s, this);
    auto *duplicateLayout = new QVBoxLayout(duplicates);
    RBSkip = named(new QRadioButton(u"Ü&berspringen"_s, duplicates), u"RBSkip"_s);
    RBMerge = named(new QRadioButton(u"&Leere Felder der vorhandenen Adresse ergänzen"_s, duplicates),
                    u"RBMerge"_s);
    // Set before the signals are connected below, so the default does not run replan() while
    // BBImport is still null.
    RBSkip->setChecked(true);
    duplicateLayout->addWidget(RBSkip);
    duplicateLayout->addWidget(RBMerge);
    layout->addWidget(duplicates);
    CBReplace = named(
        new QCheckBox(u"Zeichen, die nicht gespeichert werden können, durch die &nächstliegenden ersetzen "
                      "(sonst die Adresse auslassen)"_s,
                      this),
        u"CBReplace"_s);
    CBReplace->setChecked(true);
    layout->addWidget(CBReplace);
    auto *buttons = new QDialogButtonBox(this);
    BBImport = named(buttons->addButton(u" &Importieren"_s, QDialogButtonBox::AcceptRole), u"BBImport"_s);
    named(buttons->addButton(u" &Abbrechen"_s, QDialogButtonBox::RejectRole), u"BBCancel"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both radio buttons have the same parent and exclude each other, so a switch in either
    // direction toggles RBMerge once; connecting RBSkip as well would plan twice per click.
    connect(RBMerge, &QRadioButton::toggled, this, &ImportPreviewDialog::replan);
    connect(CBReplace, &QCheckBox::toggled, this, &ImportPreviewDialog::replan);
    resize(760, 480);
    // Comes last because replan() uses LSummary, LVHinweise and BBImport.
    replan();
}

ImportOptions ImportPreviewDialog::options() const
{
    ImportOptions o;
    o.duplicates = RBMerge->isChecked() ? DuplicateChoice::Merge : DuplicateChoice::Skip;
    o.replaceCharacters = CBReplace->isChecked();
    return o;
}

void ImportPreviewDialog::replan()
{
    m_plan = m_planner(options());
    // Each arg() fills the lowest place number still open, so the calls must stay in the order of
    // %1 to %4.
    LSummary->setText(
        u"%1 Adressen werden neu angelegt, %2 vorhandene ergänzt, %3 ausgelassen. %4 Hinweise."_s
            .arg(m_plan.inserts.size())
            .arg(m_plan.merges.size())
            .arg(m_plan.skipped)
            .arg(m_plan.warnings.size()));
    // Deletes the rows of the previous plan, which would otherwise stay above the new ones.
    LVHinweise->clear();
    for (const ImportWarning &w : m_plan.warnings)
        LVHinweise->addTopLevelItem(
            new QTreeWidgetItem({QString::number(w.position), w.who, warningKindText(w.kind), w.text}));
    // A plan with 5 skipped addresses but 0 inserts and 0 merges leaves the button disabled.
    BBImport->setEnabled(!m_plan.inserts.empty() || !m_plan.merges.empty());
}

} // namespace exchange
