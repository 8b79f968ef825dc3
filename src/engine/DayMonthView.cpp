#include "engine/DayMonthView.h"

namespace engine {

namespace {

// The number of two ASCII digits, or -1.
int twoDigits(QChar high, QChar low)
{
    const char16_t h = high.unicode();
    const char16_t l = low.unicode();
    if (h < u'0' || h > u'9' || l < u'0' || l > u'9')
        return -1;
    return (h - u'0') * 10 + (l - u'0');
}

bool inRange(int day, int month)
{
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

} // namespace

DayMonthView::DayMonthView(const std::vector<Value> &column)
{
    for (Row row = 0; row < Row(column.size()); ++row) {
        const auto *text = std::get_if<QString>(&column[row]);
        if (!text || text->isEmpty())
            continue;
        if (const std::optional<Key> key = keyOfText(*text))
            m_days[size_t(key->month * 32 + key->day)].push_back(row);
        else
            m_others.push_back(row);
    }
}

std::optional<DayMonthView::Key> DayMonthView::keyOfText(QStringView text)
{
    if (text.size() < 6 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    const Key key{twoDigits(text[0], text[1]), twoDigits(text[3], text[4])};
    if (!inRange(key.day, key.month))
        return std::nullopt;
    return key;
}

std::optional<DayMonthView::Key> DayMonthView::keyOf(QStringView pattern)
{
    if (pattern.startsWith(u"__.")) {
        if (pattern.size() < 6 || pattern[5] != u'.')
            return std::nullopt;
        const int month = twoDigits(pattern[3], pattern[4]);
        if (!inRange(1, month))
            return std::nullopt;
        return Key{0, month};
    }
    return keyOfText(pattern);
}

void DayMonthView::appendRows(Key key, std::vector<Row> &rows) const
{
    if (key.day != 0) {
        const std::vector<Row> &day = m_days[size_t(key.month * 32 + key.day)];
        rows.insert(rows.end(), day.begin(), day.end());
        return;
    }
    for (int d = 1; d <= 31; ++d) {
        const std::vector<Row> &day = m_days[size_t(key.month * 32 + d)];
        rows.insert(rows.end(), day.begin(), day.end());
    }
}

} // namespace engine
