#include "engine/CandidatePlan.h"

#include "engine/Collation.h"

#include <algorithm>

namespace engine {

CandidatePlan::CandidatePlan(int field, Match match, QString prefix) : m_field(field), m_match(match)
{
    m_prefixes.push_back(std::move(prefix));
}

std::optional<CandidatePlan> CandidatePlan::anyOf(const std::vector<std::optional<CandidatePlan>> &parts)
{
    if (parts.empty() || !parts.front())
        return std::nullopt;
    CandidatePlan result = *parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        const auto &part = parts[i];
        if (!part || part->m_field != result.m_field || part->m_match != result.m_match)
            return std::nullopt;
        result.m_prefixes.insert(result.m_prefixes.end(), part->m_prefixes.begin(), part->m_prefixes.end());
    }
    return result;
}

std::optional<CandidatePlan> CandidatePlan::allOf(const std::vector<std::optional<CandidatePlan>> &parts)
{
    std::optional<CandidatePlan> best;
    for (const auto &part : parts) {
        if (part && (!best || part->m_prefixes.size() < best->m_prefixes.size()))
            best = part;
    }
    return best;
}

CandidatePlan CandidatePlan::onField(int field) const
{
    CandidatePlan plan = *this;
    plan.m_field = field;
    return plan;
}

std::vector<Row> CandidatePlan::rows(TableSnapshot &snapshot) const
{
    std::vector<Row> result;
    for (const QString &prefix : m_prefixes) {
        if (m_match == Match::Exact)
            snapshot.appendRowsWithPrefix(m_field, prefix, result);
        else
            snapshot.appendRowsWithKeyPrefix(m_field, Collation::sortKey(prefix), result);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

} // namespace engine
