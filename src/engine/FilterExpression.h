#pragma once

#include "engine/BoundExpression.h"
#include "engine/CandidatePlan.h"

namespace engine {

// A record filter: comparisons of a column with a constant in single quotes by =, >= or <=,
// each optionally in parentheses, joined by AND and OR (AND binds first), e.g.
//   (Nachname = 'Mül*')   (GBS = '01.05*') OR (GBS = '1*.5*')
//   (Geburtstag >= '14.12.1995') AND (Geburtstag <= '13.12.1996')
// A doubled quote inside a constant stands for one. Rules of evaluation:
// - text columns compare without letter case (ä equals Ä; ß stays ß); >= and <= on text
//   follow the German dictionary order of Collation (ä between a and b);
// - with "=", a constant of at least two characters whose last character is "*" matches the
//   values that begin with the characters before it; any other "*" is an ordinary character,
//   so the constant "*" matches only the text "*";
// - a blank value matches no comparison, except "=" with the empty constant '';
// - a constant compared with a date column is read as "dd.mm.yyyy", with a number column as a
//   number.
class FilterExpression {
public:
    // Parses text for a data set with these fields. Error(Syntax) with the position for bad
    // text or a constant that does not fit its column, Error(NotFound) for an unknown column.
    FilterExpression(const QString &text, const std::vector<FieldDef> &fields);
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    [[nodiscard]] bool matches(RowAccess &row) const;
    // Appends the index of every field the filter reads.
    void collectFields(std::vector<int> &fields) const;
    // A superset of the rows the filter can match, when one can be found cheaply.
    [[nodiscard]] std::optional<CandidatePlan> candidatePlan() const;

    class Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace engine
