/*
 * Checks the tray icon wrapper in two ways: the mapping from an activation reason to a mouse code
 * is tested as a pure function, and a real icon is driven by emitting the signals of the system
 * tray object inside it. No test needs a user to click or a tray to answer.
 */
#include "platform/MouseMessage.h"
#include "platform/QtTrayIcon.h"

#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using namespace platform;

Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

class TstTrayIcon : public QObject {
    Q_OBJECT

private slots:
    void mouseCodes_data()
    {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("hasMenu");
        QTest::addColumn<int>("code");
        QTest::newRow("left") << QSystemTrayIcon::Trigger << false << LeftButtonDown;
        QTest::newRow("left with menu") << QSystemTrayIcon::Trigger << true << LeftButtonDown;
        QTest::newRow("right") << QSystemTrayIcon::Context << false << RightButtonDown;
        // Code 0 means there is no click to report, the same result as for an unknown reason.
        QTest::newRow("right with menu shown by platform") << QSystemTrayIcon::Context << true << 0;
        QTest::newRow("double") << QSystemTrayIcon::DoubleClick << false << LeftButtonDoubleClick;
        QTest::newRow("middle") << QSystemTrayIcon::MiddleClick << false << MiddleButtonDown;
        QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false << 0;
    }

    void mouseCodes()
    {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, hasMenu);
        QFETCH(int, code);
        QCOMPARE(QtTrayIcon::mouseCodeFor(reason, hasMenu), code);
    }

    void realIconReportsActivations()
    {
        QtTrayIcon icon;
        // The wrapped icon is found as a QObject child, which gives the test a sender for the
        // platform's signal.
        auto *inner = icon.findChild<QSystemTrayIcon *>();
        QVERIFY(inner);
        QSignalSpy clicks(&icon, &TrayIcon::clicked);
        emit inner->activated(QSystemTrayIcon::Trigger);
        emit inner->activated(QSystemTrayIcon::Context);
        emit inner->activated(QSystemTrayIcon::Unknown);
        QMenu menu;
        icon.setContextMenu(&menu);
        QCOMPARE(icon.contextMenu(), &menu);
        // With a menu set, Context adds no click but Trigger still does, so the five emissions
        // leave three entries in the spy.
        emit inner->activated(QSystemTrayIcon::Context);
        emit inner->activated(QSystemTrayIcon::Trigger);
        // The menu is declared after the icon and so destroyed before it; detaching it first keeps
        // the icon from holding a dead pointer.
        icon.setContextMenu(nullptr);

        QCOMPARE(clicks.size(), 3);
        QCOMPARE(clicks[0][0].toInt(), LeftButtonDown);
        QCOMPARE(clicks[1][0].toInt(), RightButtonDown);
        QCOMPARE(clicks[2][0].toInt(), LeftButtonDown);
    }

    void realIconState()
    {
        QtTrayIcon icon;
        icon.setIcon(QIcon(QPixmap(16, 16)));
        icon.setToolTip(u"Heute:  3 Geburtstage"_qs);
        QCOMPARE(icon.toolTip(), u"Heute:  3 Geburtstage"_qs);
        QVERIFY(!icon.isVisible());
        icon.show();
        QVERIFY(icon.isVisible());
        icon.hide();
        QVERIFY(!icon.isVisible());
    }
};

QTEST_MAIN(TstTrayIcon)
#include "tst_trayicon.moc"
