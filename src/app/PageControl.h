#pragma once

#include <QTabWidget>

// The page control of the main window: pages shown as flat buttons of one fixed width,
// whatever their captions.
class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(int tabWidth, QWidget *parent = nullptr);
};
