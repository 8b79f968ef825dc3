#pragma once

#include "state/AppState.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <iterator>

// Colours as the settings store them: 0x00BBGGRR, or a system colour 0xFF0000nn (nn the index
// of the system colour).

inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clWindow = 0xFF000005;

// The palette colour that stands for a system colour index; false for an index without one.
[[nodiscard]] inline bool systemColorRole(unsigned index, QPalette::ColorGroup &group,
                                          QPalette::ColorRole &role)
{
    struct Entry {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    using G = QPalette::ColorGroup;
    using R = QPalette::ColorRole;
    static constexpr Entry table[] = {
        {G::Active, R::Button},            // 0 scroll bar
        {G::Active, R::Window},            // 1 desktop
        {G::Active, R::Highlight},         // 2 active caption
        {G::Inactive, R::Highlight},       // 3 inactive caption
        {G::Active, R::Window},            // 4 menu
        {G::Active, R::Base},              // 5 window background
        {G::Active, R::Shadow},            // 6 window frame
        {G::Active, R::WindowText},        // 7 menu text
        {G::Active, R::Text},              // 8 window text
        {G::Active, R::HighlightedText},   // 9 caption text
        {G::Active, R::Window},            // 10 active border
        {G::Inactive, R::Window},          // 11 inactive border
        {G::Active, R::Dark},              // 12 application work space
        {G::Active, R::Highlight},         // 13 selection
        {G::Active, R::HighlightedText},   // 14 selected text
        {G::Active, R::Button},            // 15 button face
        {G::Active, R::Dark},              // 16 button shadow
        {G::Disabled, R::Text},            // 17 grey text
        {G::Active, R::ButtonText},        // 18 button text
        {G::Inactive, R::HighlightedText}, // 19 inactive caption text
        {G::Active, R::Light},             // 20 button highlight
        {G::Active, R::Shadow},            // 21 dark 3D shadow
        {G::Active, R::Midlight},          // 22 3D light
        {G::Active, R::ToolTipText},       // 23 hint text
        {G::Active, R::ToolTipBase},       // 24 hint background
        {G::Active, R::NoRole},            // 25 (unused)
        {G::Active, R::Link},              // 26 hot-tracked item
        {G::Active, R::Highlight},         // 27 active caption gradient
        {G::Inactive, R::Highlight},       // 28 inactive caption gradient
        {G::Active, R::Highlight},         // 29 menu highlight
        {G::Active, R::Window},            // 30 menu bar
    };
    if (index >= std::size(table) || table[index].role == R::NoRole)
        return false;
    group = table[index].group;
    role = table[index].role;
    return true;
}

// The QColor of a stored colour; a system colour becomes the matching colour of the
// application's palette (unknown indexes give an invalid colour: "the control's own").
[[nodiscard]] inline QColor toQColor(TColor color)
{
    if ((color & 0xFF000000u) == 0xFF000000u) {
        QPalette::ColorGroup group{};
        QPalette::ColorRole role{};
        if (!systemColorRole(color & 0xFFu, group, role))
            return {};
        return QApplication::palette().color(group, role);
    }
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

// The stored form of an explicit colour (0x00BBGGRR); an invalid colour gives black.
[[nodiscard]] inline TColor fromQColor(const QColor &color)
{
    if (!color.isValid())
        return 0;
    const QColor rgb = color.toRgb();
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}
