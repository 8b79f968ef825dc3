#pragma once

#include <QMainWindow>

class QTabWidget;
class QWidget;

// The main window of the program and its composition root: it owns the two pages and,
// as the program grows, the data sets, timers and menus.
class TTMFRIX : public QMainWindow {
    Q_OBJECT

public:
    explicit TTMFRIX(QWidget *parent = nullptr);

    // The product caption without the data folder.
    static QString productCaption();

private:
    QTabWidget *PageControl1 = nullptr;
    QWidget *TABAusgabe = nullptr;
    QWidget *TABEingabe = nullptr;
};
