#pragma once

#include "overview/BirthdayList.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;

namespace overview {

// The "Verpasst" bar above today's grid: the birthdays that fell while the program did not run,
// with the birthday e-mail for the chosen one and a button that closes the bar. Hidden while it
// holds nothing.
class MissedBirthdaysBar : public QFrame {
    Q_OBJECT

public:
    explicit MissedBirthdaysBar(QWidget *parent = nullptr);

    // Shows these birthdays (hides the bar when there are none); the first one is chosen.
    void setBirthdays(const QList<Birthday> &birthdays);

    // "Verpasst: 3 Geburtstage seit dem letzten Start" and the like.
    [[nodiscard]] static QString headingText(int count);

signals:
    // The e-mail button or a double click: a birthday e-mail to this address.
    void mailRequested(const QString &address);

private:
    void updateMailButton();
    void requestMail();

    QLabel *LabelVerpasst = nullptr;
    QListWidget *ListVerpasst = nullptr;
    QPushButton *BBVerpasstMail = nullptr;
    QPushButton *BBVerpasstSchliessen = nullptr;
};

} // namespace overview
