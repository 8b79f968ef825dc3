/*
 * Matches text against a LIKE pattern without recursion. The constructor splits off the literal
 * prefix, which matches() compares first; a prefix followed by "%" alone is decided there, and
 * other patterns go through a scan that backs up to the last "%".
 */
#include "engine/LikePattern.h"

namespace engine {

LikePattern::LikePattern(QString pattern) : m_pattern(std::move(pattern))
{
    qsizetype end = 0;
    while (end < m_pattern.size() && m_pattern[end] != u'%' && m_pattern[end] != u'_')
        ++end;
    m_prefix = m_pattern.left(end);
    // "ab%%" is prefix-only and "ab%c" is not. Neither is "ab", which has to match the whole text.
    m_prefixOnly = end < m_pattern.size();
    for (qsizetype i = end; i < m_pattern.size(); ++i)
        m_prefixOnly = m_prefixOnly && m_pattern[i] == u'%';
}

bool LikePattern::matches(QStringView text) const
{
    if (!text.startsWith(m_prefix))
        return false;
    if (m_prefixOnly)
        return true;
    const QStringView p(m_pattern);
    qsizetype t = 0;
    qsizetype j = 0;
    qsizetype star = -1; // position in p after the last "%" seen
    qsizetype mark = 0;  // position in text where that "%" began to match
    while (t < text.size()) {
        if (j < p.size() && (p[j] == u'_' || (p[j] != u'%' && p[j] == text[t]))) {
            ++t;
            ++j;
        } else if (j < p.size() && p[j] == u'%') {
            star = ++j;
            mark = t;
        } else if (star >= 0) {
            // The last "%" swallows one more character and matching restarts behind it: "%ab" on
            // "aab" fails at the second "a", then succeeds from there.
            j = star;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == u'%')
        ++j;
    return j == p.size();
}

} // namespace engine
