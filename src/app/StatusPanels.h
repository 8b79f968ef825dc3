#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

// The status bar StatusBar1 with its four panels, numbered 0 to 3 from the left. A panel of
// width 0 is hidden; the last panel takes the rest of the bar. The panels are labels named
// "StatusBar1Panel0" to "StatusBar1Panel3".
class StatusPanels : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int PanelCount = 4;
    static constexpr int HintPanel = 3;

    explicit StatusPanels(QWidget *parent = nullptr);

    // Precondition for all: 0 <= panel < PanelCount.
    void setPanelText(int panel, const QString &text);
    [[nodiscard]] QString panelText(int panel) const;
    void setPanelWidth(int panel, int width);
    [[nodiscard]] int panelWidth(int panel) const;

private:
    std::array<QLabel *, PanelCount> m_panels{};
    std::array<int, PanelCount> m_widths{50, 0, 50, 50};
};
