#include "app/TTMFRIX.h"

#include <QTabWidget>
#include <QtTest>

class TstMainWindow : public QObject {
    Q_OBJECT

private slots:
    void captionAndPages()
    {
        TTMFRIX w;
        QCOMPARE(w.objectName(), QStringLiteral("TTMFRIX"));
        QVERIFY(w.windowTitle().startsWith(QStringLiteral(" Termello Rix 2.4")));

        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QVERIFY(pages);
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QStringLiteral("&Geburtstageübersicht  <F2>"));
        QCOMPARE(pages->tabText(1), QStringLiteral("&Datenverwaltung  <F3>"));
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TABAusgabe"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TABEingabe"));
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
