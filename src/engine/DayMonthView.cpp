/*
 * Groups rows by the day and month their text starts with, so that a LIKE on such a prefix picks
 * whole groups. Texts and patterns with a fixed day go through the same parser, so both agree on
 * what a valid prefix is.
 */
#include "engine/DayMonthView.h"

namespace engine {

namespace {

// The code of one character of a QStringView or a QByteArrayView (ASCII agrees in both).
char16_t codeOf(QChar c)
{
    return c.unicode();
}

char16_t codeOf(char c)
{
    // Going through quint8 keeps bytes from 0x80 up from being sign-extended where char is signed.
    return char16_t(quint8(c));
}

// The number of two ASCII digits, or -1.
template <typename Char> int twoDigits(Char high, Char low)
{
    const char16_t h = codeOf(high);
    const char16_t l = codeOf(low);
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
    for (Row row = 0; row < Row(column.size()); ++row)
        add(row, column[row]);
}

void DayMonthView::add(Row row, const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        addText(row, QStringView(*text));
}

void DayMonthView::add(Row row, QByteArrayView stored)
{
    addText(row, stored);
}

template <typename Text> void DayMonthView::addText(Row row, const Text &text)
{
    if (text.isEmpty())
        return;
    const std::optional<Key> key = keyOfText(text);
    if (!key) {
        m_others.push_back(row);
        return;
    }
    // No day reaches 32, so keys cannot collide: 24 December gives 12 * 32 + 24 = 408. The
    // smallest key is 33, which leaves 0 free to mean none.
    const auto index = quint16(key->month * 32 + key->day);
    m_days[index].push_back(row);
    // Rows skipped in between get 0 from the resize.
    if (m_keyOfRow.size() <= row)
        m_keyOfRow.resize(size_t(row) + 1);
    m_keyOfRow[row] = index;
}

template <typename Text> std::optional<DayMonthView::Key> DayMonthView::keyOfText(const Text &text)
{
    // The size is tested first because positions up to 5 are read.
    if (text.size() < 6 || codeOf(text[2]) != u'.' || codeOf(text[5]) != u'.')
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
        // Day 1 is only a filler here, so that the month alone decides.
        if (!inRange(1, month))
            return std::nullopt;
        return Key{0, month};
    }
    return keyOfText(pattern);
}

std::optional<DayMonthView::Key> DayMonthView::wholeKeyOf(QStringView pattern)
{
    // With nothing but % after the prefix, the key settles the match.
    if (pattern.size() != 7 || pattern[6] != u'%')
        return std::nullopt;
    return keyOf(pattern);
}

void DayMonthView::appendRows(Key key, std::vector<Row> &rows) const
{
    if (key.day != 0) {
        const std::vector<Row> &day = m_days[size_t(key.month * 32 + key.day)];
        rows.insert(rows.end(), day.begin(), day.end());
        return;
    }
    // Rows come out day by day, so the whole result is not in ascending order.
    for (int d = 1; d <= 31; ++d) {
        const std::vector<Row> &day = m_days[size_t(key.month * 32 + d)];
        rows.insert(rows.end(), day.begin(), day.end());
    }
}

} // namespace engine
