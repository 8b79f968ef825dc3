/*
 * Turns the address count, sort order and filter state into status bar texts and computes how wide
 * a panel must be for its text.
 */
#include "addresses/DataStatus.h"

#include "addresses/SortColumns.h"
#include "calendar/ExtrWork.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace addresses {

QString addressCountText(qint64 count)
{
    return u" Datenverwaltung:  "_s + QString::number(count) +
           (count == 1 ? u"  Adresse"_s : u"  Adressen"_s);
}

QString sortStatusText(const QString &column, bool ascending)
{
    const QString word = sortStatusWord(column);
    const QString direction = ascending ? u" -> Aufsteigend"_s : u" -> Absteigend"_s;
    if (word.isEmpty())
        return direction;
    return u" Sortierung:  "_s + ExtrWork::UpperCaseDE(word) + direction;
}

QString filterStatusText(bool filtered)
{
    return filtered ? u" Suchilter: Aktiv"_s : QString();
}

int statusPanelWidth(int textWidth, int barHeight)
{
    // Calculating in double keeps the fraction until the rounding: 100 pixels of text in a bar 24
    // high give 126.3, so the width is 126 + 20 = 146.
    return int(std::lround(double(textWidth) * barHeight / 19.0)) + 20;
}

} // namespace addresses
