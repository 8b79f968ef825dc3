/*
 * Connects the search row with the record filters of TMain and QMain. A change of value or field
 * goes through Edit1Change to SetSearchFilter or ClearSearchFilter, and the two buttons call these
 * directly. SetSearchFilter checks the value, gets the filter text from searchFilterText and lets
 * applyFilter set it on both data sets; buttons and listeners are told only after that has worked.
 * Whether a filter is on is read from TMain, not kept here.
 */
#include "addresses/SearchFilter.h"

#include "addresses/AddressData.h"
#include "addresses/FilterTexts.h"
#include "calendar/Clock.h"
#include "dataset/DBGrid.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "platform/Prompts.h"
#include "state/Hints.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace addresses {

QString unfilteredGridHint()
{
    return u"Übersicht aller Adressen"_s;
}

SearchFilter::SearchFilter(AddressData &data, platform::Prompts &prompts, const calendar::Clock &clock,
                           const Controls &controls, QObject *parent)
    : QObject(parent), m_data(data), m_prompts(prompts), m_clock(clock), m_controls(controls)
{
    connect(controls.Edit1, &QLineEdit::textChanged, this, &SearchFilter::Edit1Change);
    connect(controls.ComboBox1, &QComboBox::currentTextChanged, this, &SearchFilter::Edit1Change);
    // The lambda reads m_controls and not the parameter controls, which is a reference that need
    // not outlive the constructor.
    connect(controls.SPFiltern, &QToolButton::clicked, this,
            [this] { SetSearchFilter(m_controls.Edit1->text(), m_controls.ComboBox1->currentText()); });
    connect(controls.SPUndoFiltern, &QToolButton::clicked, this, &SearchFilter::ClearSearchFilter);
}

void SearchFilter::Edit1Change()
{
    const QString value = m_controls.Edit1->text();
    if (value.isEmpty())
        ClearSearchFilter();
    else
        SetSearchFilter(value, m_controls.ComboBox1->currentText());
}

void SearchFilter::SetSearchFilter(const QString &value, const QString &entry)
{
    // Twenty characters pass, 21 are refused before hint or filter is touched.
    if (value.size() >= 21) {
        m_prompts.message({platform::PromptKind::Error, {}, valueTooLongMessage()});
        return;
    }
    if (value.isEmpty()) {
        ClearSearchFilter();
        return;
    }
    setGridHint(filteredGridHint(value, entry));
    const FilterText text = searchFilterText(value, entry, m_clock.today());
    if (!text.ok()) {
        m_prompts.message({platform::PromptKind::Error, {}, text.message});
        return;
    }
    try {
        applyFilter(text.filter);
    } catch (const dataset::Abort &) {
        return; // the post question was cancelled: the filter stays as it was
    } catch (const std::exception &) {
        filterFailed();
        return;
    }
    UpdateFilterButtons();
    emit statusUpdateNeeded();
    emit mailButtonUpdateNeeded();
}

void SearchFilter::applyFilter(const QString &filter)
{
    // The casts give both pointers the common type that the braced list needs.
    for (dataset::DataSet *set :
         {static_cast<dataset::DataSet *>(m_data.TMain), static_cast<dataset::DataSet *>(m_data.QMain)}) {
        // A closed set has no edit to settle and no record to move to; it only takes over the
        // filter settings.
        if (!set->isActive()) {
            set->setFilter(filter);
            set->setFiltered(true);
            continue;
        }
        // Must come before setFilter: it settles a pending edit and may throw Abort, and then this
        // set still has its old filter.
        set->checkBrowseMode();
        set->setFilter(filter);
        set->setFiltered(true);
        set->first();
    }
}

void SearchFilter::ClearSearchFilter()
{
    try {
        // Only the switch is turned off, so the filter text is still there afterwards. An
        // exception leaves the function before buttons and hint change.
        for (dataset::DataSet *set :
             {static_cast<dataset::DataSet *>(m_data.TMain), static_cast<dataset::DataSet *>(m_data.QMain)})
            set->setFiltered(false);
    } catch (const dataset::Abort &) {
        return;
    } catch (const std::exception &) {
        filterFailed();
        return;
    }
    UpdateFilterButtons();
    emit statusUpdateNeeded();
    setGridHint(unfilteredGridHint());
    emit mailButtonUpdateNeeded();
}

void SearchFilter::UpdateFilterButtons()
{
    const bool filtered = m_data.TMain->isFiltered();
    // Filtering is offered only while it is off, so with text in Edit1 exactly one of the two
    // buttons is enabled.
    m_controls.SPFiltern->setEnabled(!m_controls.Edit1->text().isEmpty() && !filtered);
    m_controls.SPUndoFiltern->setEnabled(filtered);
}

void SearchFilter::setGridHint(const QString &hint)
{
    QWidget *grid = m_controls.DBGrid4;
    // Read before the new hint is written, so that a grid without a tool tip stays without one and
    // a grid showing one gets the new text.
    const bool showsTip = !grid->toolTip().isEmpty();
    setHint(grid, hint);
    showHintAsToolTip(grid, showsTip);
}

void SearchFilter::filterFailed()
{
    m_prompts.message(
        {platform::PromptKind::Error, {}, u"Termello Rix <130>: Fehler beim Setzen des Filters."_s});
}

} // namespace addresses
