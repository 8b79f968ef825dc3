/*
 * Runs the three option dialogs and carries accepted values into the open window. Each handler
 * gives its dialog values from the shared AppState, returns early if the dialog is not accepted,
 * and otherwise refreshes what depends on the change: labels, grids and markings for colours, the
 * searches for the look-ahead period, autostart, close timer and hints for the settings. New
 * colours must be in the state before the refresh, because ApplyLabelColors() reads the scheme
 * from there.
 */
#include "app/OptionsCommands.h"

#include "addresses/DataPage.h"
#include "addresses/SortOrder.h"
#include "app/MainMenu.h"
#include "app/TrayController.h"
#include "dataset/DBGrid.h"
#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "options/ColorSetupForm.h"
#include "options/InputForm.h"
#include "options/LabelColors.h"
#include "options/StartParForm.h"
#include "overview/OverviewPage.h"
#include "platform/WaitCursor.h"
#include "state/AppServices.h"
#include "state/AppState.h"
#include "state/Hints.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The QObject base is initialised before the members, so window.widget is read before the struct
// is moved into m_window.
OptionsCommands::OptionsCommands(Window window, MainMenu &menu, AppState &state, const AppServices &services)
    : QObject(window.widget), m_window(std::move(window)), m_state(state), m_services(services)
{
    connect(menu.miOberflaeche, &QAction::triggered, this, &OptionsCommands::miOberflaecheClick);
    connect(menu.miVorausschau, &QAction::triggered, this, &OptionsCommands::miVorausschauClick);
    connect(menu.TBVoraus, &QToolButton::clicked, this, &OptionsCommands::miVorausschauClick);
    connect(menu.miProgrammparameter, &QAction::triggered, this, &OptionsCommands::miProgrammparameterClick);
}

void OptionsCommands::ApplyLabelColors()
{
    const TColorSchema &schema = m_state.gColorSchema;
    (void)options::ApplyLabelColors(*m_window.widget, schema, schema.PColor, schema.FColor, schema.D3,
                                    *m_services.prompts);
}

void OptionsCommands::miOberflaecheClick()
{
    // Zeroed in the shared state before the dialog gets the scheme, so Cancel does not bring the
    // old value back.
    m_state.gColorSchema.Layout = 0;
    TColorSetupF dialog(m_state.gColorSchema, m_state.gGridColors, m_state.gShowHints, *m_services.prompts,
                        m_services.showHelpTopic, m_window.widget);
    dialog.exec();
    // OK alone is not enough: without Applied in the edited scheme nothing is copied back or
    // recoloured.
    if (dialog.result() != QDialog::Accepted || !dialog.schema().Applied)
        return;
    m_state.gColorSchema = dialog.schema();
    m_state.gGridColors = dialog.gridColors();
    ApplyLabelColors();
    colourGrids();
    m_window.dataPage->sortOrder().MarkSortColumn();
    m_window.dataPage->HighlightActiveEdit(m_window.widget->focusWidget());
}

// The overview grids by their hit counts, the month grid by its rows.
void OptionsCommands::colourGrids()
{
    overview::OverviewPage &page = *m_window.overview;
    const auto grid = [&page](const QString &name) { return page.findChild<dataset::DBGrid *>(name); };
    page.ColorGridColumns(grid(u"DBGrid1"_s), m_state.gStart.TodayCount);
    page.ColorGridColumns(grid(u"DBGrid2"_s), m_state.gStart.AheadCount);
    dataset::DBGrid *month = grid(u"DBGrid3"_s);
    // A missing data source, a missing data set and a closed one all count as 0 rows. DBGrid3
    // itself must exist on the page.
    const dataset::DataSet *rows = month->dataSource() ? month->dataSource()->dataSet() : nullptr;
    page.ColorGridColumns(month, rows && rows->isActive() ? int(rows->recordCount()) : 0);
}

void OptionsCommands::miVorausschauClick()
{
    // The page switch comes before the question, so it stays even if the user cancels.
    m_window.showOverviewPage();
    const std::optional<int> size = options::AskLookAheadDays(
        m_state.gVorausschauTage - 1, *m_services.prompts, m_services.showHelpTopic, m_window.widget);
    if (!size)
        return;
    // At least 2 is stored: an answer of 1 becomes 2, an answer of 8 stays 8.
    m_state.gVorausschauTage = std::max(*size, 2);
    const platform::WaitCursor wait;
    m_window.overview->Strintgeber();
    m_window.overview->SearchTodayAndAhead();
}

// The box on the "Start" tab shows whether the entry is there now, not a stored flag.
QCheckBox *OptionsCommands::addAutostartBox(TStartParF &dialog) const
{
    if (!m_window.autostartEnabled || !m_window.setAutostart)
        return nullptr;
    auto *box = new QCheckBox(u"Beim Anmelden starten"_s, &dialog);
    box->setObjectName(u"CBAutostart"_s);
    setHint(box, u"Termello Rix beim Anmelden im Infobereich starten"_s);
    box->setChecked(m_window.autostartEnabled());
    QVBoxLayout *tab = dialog.tabLayout(2);
    // Goes in before the tab's last layout item: with 4 items the box gets index 3 and the old
    // last one moves to 4.
    tab->insertWidget(tab->count() - 1, box);
    return box;
}

void OptionsCommands::miProgrammparameterClick()
{
    TStartParF dialog(m_state, *m_services.prompts, m_services.sound, m_services.showHelpTopic,
                      m_window.widget);
    QCheckBox *autostart = addAutostartBox(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Written only when the box differs from the entry's present state, so an unchanged box leaves
    // the file system alone.
    if (autostart && autostart->isChecked() != m_window.autostartEnabled())
        m_window.setAutostart(autostart->isChecked());
    m_window.tray->setCloseTime(m_state.gStart.CloseTime);
    m_window.setShowHints(m_state.gShowHints);
}
