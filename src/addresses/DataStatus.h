#pragma once

#include <QString>

// The texts and widths of the three status bar panels that describe the data page: the
// number of addresses, the sort order and the filter state. Pure functions.
namespace addresses {

// " Datenverwaltung:  " + count + "  Adressen" ("  Adresse" for one).
[[nodiscard]] QString addressCountText(qint64 count);

// " Sortierung:  " + the sort column's word in upper case + " -> Aufsteigend" or
// " -> Absteigend"; only the direction for a column without a word.
[[nodiscard]] QString sortStatusText(const QString &column, bool ascending);

// " Suchilter: Aktiv" while filtered, else empty.
[[nodiscard]] QString filterStatusText(bool filtered);

// The width of a panel for a text of textWidth pixels in a bar of barHeight pixels: scaled
// from the design height 19, rounded, plus 20.
[[nodiscard]] int statusPanelWidth(int textWidth, int barHeight);

} // namespace addresses
