#pragma once

#include "state/AppState.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

// Colours as the settings store them: 0x00BBGGRR, or a system colour 0xFF0000nn (nn the index
// of the system colour).

inline constexpr TColor clYellow = 0x0000FFFF;

// The QColor of a stored colour; a system colour becomes the matching colour of the
// application's palette (unknown indexes give an invalid colour: "the control's own").
[[nodiscard]] inline QColor toQColor(TColor color)
{
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QApplication::palette();
        switch (color & 0xFFu) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::Text);
        case 15: // button face
            return palette.color(QPalette::Button);
        default:
            return {};
        }
    }
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}
