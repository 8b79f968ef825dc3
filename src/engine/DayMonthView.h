#pragma once

#include "engine/Value.h"

#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace engine {

using Row = quint32;

// The rows of a text column grouped by the day and month their text begins with, as in a date
// "dd.mm.yyyy", so that LIKE "dd.mm.%" and "__.mm.%" find their rows without looking at every
// record. A text begins with a day and month when its first six characters are two digits, a
// dot, two digits and a dot, forming a day 1..31 and a month 1..12. Every other text (a
// pattern's "_" stands for any character, so some of them may still match) is kept in a list of
// its own that each lookup hands out as well. Blank values and empty texts match no such
// pattern and are left out.
class DayMonthView {
public:
    // What a LIKE pattern asks for: a day (0 when the pattern leaves it open with "__") and a
    // month.
    struct Key {
        int day = 0;
        int month = 0;
    };

    // An empty view; add() fills it.
    DayMonthView() = default;
    // Builds the view over one value per row. Never fails.
    explicit DayMonthView(const std::vector<Value> &column);

    // Adds one row's value: a text, or the bytes a table stores for it (a code page agrees with
    // ASCII on digits and dots; empty bytes are a blank). Rows must be added in ascending order.
    void add(Row row, const Value &value);
    void add(Row row, QByteArrayView stored);

    // The key of a pattern that begins "dd.mm." or "__.mm." (with a day and month as above);
    // nullopt for any other pattern.
    [[nodiscard]] static std::optional<Key> keyOf(QStringView pattern);
    // The key of a pattern that is exactly "dd.mm.%" or "__.mm.%": whether a text of a known key
    // matches it is decided by the keys alone (matches()). nullopt for any other pattern.
    [[nodiscard]] static std::optional<Key> wholeKeyOf(QStringView pattern);
    // Whether a text that begins with the day and month of `text` matches the pattern `whole`.
    [[nodiscard]] static bool matches(Key whole, Key text)
    {
        return text.month == whole.month && (whole.day == 0 || text.day == whole.day);
    }
    // The key the text of a row begins with; nullopt for rows of other texts, blanks and rows
    // not added.
    [[nodiscard]] std::optional<Key> keyOfRow(Row row) const
    {
        if (row >= m_keyOfRow.size() || m_keyOfRow[row] == 0)
            return std::nullopt;
        return Key{m_keyOfRow[row] % 32, m_keyOfRow[row] / 32};
    }

    // Appends the rows whose text begins with the key's day (any day when 0) and month,
    // ascending within one day.
    void appendRows(Key key, std::vector<Row> &rows) const;
    // Appends the rows holding texts of any other form, ascending.
    void appendOtherRows(std::vector<Row> &rows) const
    {
        rows.insert(rows.end(), m_others.begin(), m_others.end());
    }

private:
    template <typename Text> [[nodiscard]] static std::optional<Key> keyOfText(const Text &text);
    template <typename Text> void addText(Row row, const Text &text);

    std::array<std::vector<Row>, 13 * 32> m_days; // by month * 32 + day
    std::vector<quint16> m_keyOfRow;              // month * 32 + day by row, 0 for none
    std::vector<Row> m_others;
};

} // namespace engine
