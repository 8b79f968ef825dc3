#pragma once

#include "engine/TableSnapshot.h"

#include <optional>

namespace engine {

// A cheap superset of the rows a condition can match, found in a view of one text column
// instead of testing every row: the rows whose text begins with one of a few prefixes. The
// condition is still tested on each candidate, unless the plan says that its rows are exactly
// the condition's (complete()).
//  - Exact: the text begins with the prefix, letter case included (LIKE "abc%"), found by
//    binary search in a view sorted by text.
//  - Folded: the text begins with the prefix when letter case is ignored (filter 'abc*'), as
//    Collation::upper folds it.
//  - DayMonth: the prefixes are LIKE patterns "dd.mm.…" or "__.mm.…" (DayMonthView::keyOf);
//    the candidates are the rows of those days and months in a DayMonthView, plus the rows whose
//    text has no day and month.
// Blank values (and empty texts) are never candidates.
class CandidatePlan {
public:
    enum class Match { Exact, Folded, DayMonth };

    // complete: the rows found are exactly the rows the condition matches.
    CandidatePlan(int field, Match match, QString prefix, bool complete = false);

    // OR: the union when every part has a plan on the same field and match; else none.
    [[nodiscard]] static std::optional<CandidatePlan>
    anyOf(const std::vector<std::optional<CandidatePlan>> &parts);
    // AND: any part's plan will do; the one with the fewest prefixes.
    [[nodiscard]] static std::optional<CandidatePlan>
    allOf(const std::vector<std::optional<CandidatePlan>> &parts);

    [[nodiscard]] int field() const { return m_field; }
    [[nodiscard]] Match match() const { return m_match; }
    [[nodiscard]] bool complete() const { return m_complete; }
    // The same plan on another field index (when a cursor's fields are not the table's).
    [[nodiscard]] CandidatePlan onField(int field) const;
    // The candidate rows, ascending (table order), each once.
    [[nodiscard]] std::vector<Row> rows(TableSnapshot &snapshot) const;
    // Sets marks[row] for every candidate row (marks has snapshot.size() entries).
    void mark(TableSnapshot &snapshot, std::vector<bool> &marks) const;

private:
    // Appends the rows of every prefix, unsorted, possibly repeated.
    void collect(TableSnapshot &snapshot, std::vector<Row> &rows) const;

    int m_field;
    Match m_match;
    std::vector<QString> m_prefixes;
    bool m_complete = false;
};

} // namespace engine
