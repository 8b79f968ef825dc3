#pragma once

#include <QProxyStyle>

// The application style with the program's hint pause: a tool tip appears 400 ms after the
// mouse came to rest; a greyed menu item can be highlighted too, so that F1 explains it.
// Everything else is the base style's.
class HintStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int HintPauseMs = 400;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return HintPauseMs;
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
