/*
 * Merges the prefix plans of a condition's parts and turns the resulting plan into table rows.
 * anyOf() and allOf() work on the plans alone; the snapshot comes in when rows() or mark() calls
 * collect(). That appends the hits prefix by prefix, so a row found under both "ab" and "abc"
 * comes twice. mark() can ignore such repeats because it only sets flags, while rows() has to
 * remove them.
 */
#include "engine/CandidatePlan.h"

#include "engine/Collation.h"

#include <algorithm>

namespace engine {

CandidatePlan::CandidatePlan(int field, Match match, QString prefix, bool complete)
    : m_field(field), m_match(match), m_complete(complete)
{
    m_prefixes.push_back(std::move(prefix));
}

std::optional<CandidatePlan> CandidatePlan::anyOf(const std::vector<std::optional<CandidatePlan>> &parts)
{
    // A part without a plan may match rows no prefix finds, so it leaves the whole OR without one.
    if (parts.empty() || !parts.front())
        return std::nullopt;
    CandidatePlan result = *parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        const auto &part = parts[i];
        if (!part || part->m_field != result.m_field || part->m_match != result.m_match)
            return std::nullopt;
        result.m_prefixes.insert(result.m_prefixes.end(), part->m_prefixes.begin(), part->m_prefixes.end());
        // One inexact part makes the union inexact, and its rows must then be tested.
        result.m_complete = result.m_complete && part->m_complete;
    }
    return result;
}

std::optional<CandidatePlan> CandidatePlan::allOf(const std::vector<std::optional<CandidatePlan>> &parts)
{
    std::optional<CandidatePlan> best;
    for (const auto &part : parts) {
        // The number of prefixes stands in for the cost, as the rows are not counted here; on a
        // tie the earlier part stays.
        if (part && (!best || part->m_prefixes.size() < best->m_prefixes.size()))
            best = part;
    }
    if (best && parts.size() > 1)
        best->m_complete = false; // the other parts still decide
    return best;
}

CandidatePlan CandidatePlan::onField(int field) const
{
    CandidatePlan plan = *this;
    plan.m_field = field;
    return plan;
}

void CandidatePlan::collect(TableSnapshot &snapshot, std::vector<Row> &rows) const
{
    if (m_match == Match::DayMonth) {
        const DayMonthView &view = snapshot.dayMonthView(m_field);
        // The result is dereferenced unchecked, so a DayMonth plan may only hold patterns that
        // keyOf() accepts.
        for (const QString &pattern : m_prefixes)
            view.appendRows(*DayMonthView::keyOf(pattern), rows);
        view.appendOtherRows(rows);
        return;
    }
    for (const QString &prefix : m_prefixes) {
        if (m_match == Match::Exact)
            snapshot.appendRowsWithPrefix(m_field, prefix, rows);
        else
            snapshot.appendRowsWithFoldedPrefix(m_field, Collation::upper(prefix), rows);
    }
}

void CandidatePlan::mark(TableSnapshot &snapshot, std::vector<bool> &marks) const
{
    std::vector<Row> found;
    collect(snapshot, found);
    for (const Row row : found)
        marks[row] = true;
}

std::vector<Row> CandidatePlan::rows(TableSnapshot &snapshot) const
{
    std::vector<Row> result;
    collect(snapshot, result);
    // In a table of 3200 rows, 99 hits are sorted (3168 < 3200) and 100 are marked.
    if (result.size() * 32 < snapshot.size()) {
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    }
    // Many rows: marking them costs less than sorting them.
    std::vector<bool> marks(snapshot.size());
    for (const Row row : result)
        marks[row] = true;
    result.clear();
    for (Row row = 0; row < snapshot.size(); ++row) {
        if (marks[row])
            result.push_back(row);
    }
    return result;
}

} // namespace engine
