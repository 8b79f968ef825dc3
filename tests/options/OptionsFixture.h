#pragma once

#include "app/MainWindowFixture.h"
#include "app/TTMFRIX.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QtTest>

#include <functional>

// Shared pieces of the option dialog tests: the main window with birthdays around the fixture's
// today (13.12.2026) and a driver for the modal dialogs its commands open.
namespace optionstest {

// A birthday today, one in two days, one in ten days (beyond the default six-day look-ahead)
// and one in summer.
inline QList<FixturePerson> birthdayPeople()
{
    return {{QStringLiteral("Heute"), QStringLiteral("Anna"), QDate(1980, 12, 13)},
            {QStringLiteral("Bald"), QStringLiteral("Clara"), QDate(1975, 12, 15)},
            {QStringLiteral("Spaet"), QStringLiteral("Emil"), QDate(1969, 12, 23)},
            {QStringLiteral("Sommer"), QStringLiteral("Dora"), QDate(1990, 6, 1)}};
}

// Runs drive on the next modal dialog of type Dialog once it is shown; a dialog the driver
// left open is closed by Escape and then rejected, so a failing driver never blocks the test.
// Returns a flag that tells afterwards whether the dialog came up.
template <typename Dialog> std::shared_ptr<bool> whenShown(std::function<void(Dialog &)> drive)
{
    auto shown = std::make_shared<bool>(false);
    QTimer::singleShot(0, [drive, shown] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("whenShown: the expected dialog is not shown");
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        *shown = true;
        drive(*dialog);
        if (dialog->isVisible())
            QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->reject();
    });
    return shown;
}

// Chooses an item of a closed combo box with the arrow keys, as a user does.
inline void chooseItem(QComboBox *box, int index)
{
    box->setCurrentIndex(index == 0 ? 1 : index - 1);
    QTest::keyClick(box, index == 0 ? Qt::Key_Up : Qt::Key_Down);
}

// The colour a stored 0x00BBGGRR value shows, written out independently of the program.
inline QColor bgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A window started from the fixture and shown, with its menu command by name.
struct ShownWindow {
    explicit ShownWindow(MainWindowFixture &f) : w(f.start()) { w->show(); }
    [[nodiscard]] QAction *command(const QString &name) const { return w->findChild<QAction *>(name); }
    template <typename T = QWidget> [[nodiscard]] T *part(const QString &name) const
    {
        return w->findChild<T *>(name);
    }
    std::unique_ptr<TTMFRIX> w;
};

} // namespace optionstest
