#pragma once

#include <QLabel>

namespace options {

// A label that shows a link: blue, underlined, with the hand cursor; a click with the left
// mouse button, or Space while it has the focus, emits clicked().
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace options
