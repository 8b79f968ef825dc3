#include "app/TTMFRIX.h"

#include <QTabWidget>
#include <QVBoxLayout>

TTMFRIX::TTMFRIX(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TTMFRIX"));
    setWindowTitle(productCaption());
    resize(801, 550);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);

    TABAusgabe = new QWidget(PageControl1);
    TABAusgabe->setObjectName(QStringLiteral("TABAusgabe"));
    TABEingabe = new QWidget(PageControl1);
    TABEingabe->setObjectName(QStringLiteral("TABEingabe"));
    PageControl1->addTab(TABAusgabe, QStringLiteral("&Geburtstageübersicht  <F2>"));
    PageControl1->addTab(TABEingabe, QStringLiteral("&Datenverwaltung  <F3>"));

    setCentralWidget(PageControl1);
}

QString TTMFRIX::productCaption()
{
    return QStringLiteral(" Termello Rix 2.4");
}
