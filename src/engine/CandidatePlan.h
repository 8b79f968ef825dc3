#pragma once

#include "engine/TableSnapshot.h"

#include <optional>

namespace engine {

// A cheap superset of the rows a condition can match, found by binary search in a sorted view
// of one text column instead of testing every row: the rows whose text begins with one of a
// few prefixes. The condition itself is still tested on each candidate.
//  - Exact: the text begins with the prefix, letter case included (LIKE "abc%").
//  - Folded: the text begins with the prefix when letter case is ignored (filter 'abc*');
//    found through the dictionary sort keys, which fold at least as much.
// Blank values are never candidates.
class CandidatePlan {
public:
    enum class Match { Exact, Folded };

    CandidatePlan(int field, Match match, QString prefix);

    // OR: the union when every part has a plan on the same field and match; else none.
    [[nodiscard]] static std::optional<CandidatePlan>
    anyOf(const std::vector<std::optional<CandidatePlan>> &parts);
    // AND: any part's plan will do; the one with the fewest prefixes.
    [[nodiscard]] static std::optional<CandidatePlan>
    allOf(const std::vector<std::optional<CandidatePlan>> &parts);

    [[nodiscard]] int field() const { return m_field; }
    // The same plan on another field index (when a cursor's fields are not the table's).
    [[nodiscard]] CandidatePlan onField(int field) const;
    // The candidate rows, ascending (table order), each once.
    [[nodiscard]] std::vector<Row> rows(TableSnapshot &snapshot) const;

private:
    int m_field;
    Match m_match;
    std::vector<QString> m_prefixes;
};

} // namespace engine
