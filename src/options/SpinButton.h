#pragma once

#include <QWidget>

class QToolButton;

namespace options {

// A spin button: an up and a down arrow one above the other, beside the edit they step. It
// only signals the clicks; what a step does is the dialog's business. The arrows are named
// "<name>Up" and "<name>Down" once the button has its name (setButtonNames).
class SpinButton : public QWidget {
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);

    // Names the arrows after the button's object name.
    void setButtonNames();

    [[nodiscard]] QToolButton *upButton() const { return m_up; }
    [[nodiscard]] QToolButton *downButton() const { return m_down; }

signals:
    void upClicked();
    void downClicked();

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace options
