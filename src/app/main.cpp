#include "app/AppIcon.h"
#include "app/HintStyle.h"
#include "app/TTMFRIX.h"
#include "options/HelpTopics.h"
#include "platform/AutostartEntry.h"
#include "platform/DBusNotifications.h"
#include "platform/QtFileOperation.h"
#include "platform/QtHelpViewer.h"
#include "platform/QtPrompts.h"
#include "platform/QtShell.h"
#include "platform/QtSound.h"
#include "platform/QtTrayIcon.h"
#include "platform/SingleInstance.h"
#include "platform/XdgSpecialFolders.h"
#include "state/AppServices.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The autostart entry starts the program hidden in the notification area.
    const bool inTray =
        QCoreApplication::arguments().contains(QString::fromLatin1(platform::AutostartEntry::TrayOption));

    // Only one instance per user: a later start activates the running one and ends.
    platform::SingleInstance instance;
    if (instance.start(platform::LeftButtonDown) == platform::SingleInstance::Role::Secondary)
        return 0;

    // Standard buttons and dialogs in German, whatever the system language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The forms are laid out for Tahoma; where it is missing a narrow sans font keeps dates and
    // captions inside their columns (the plain fallback is a good deal wider).
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("DejaVu Sans")});

    // Hints come up after a pause of 400 ms.
    QApplication::setStyle(new HintStyle);
    QApplication::setWindowIcon(applicationIcon());

    platform::QtPrompts prompts;
    platform::QtShell shell;
    platform::QtSound sound;
    platform::QtTrayIcon trayIcon;
    platform::XdgSpecialFolders specialFolders;
    platform::QtFileOperation fileOperation(prompts);
    const QString desktopId = QString::fromLatin1(platform::AutostartEntry::DesktopId);
    platform::DBusNotifications notifications(QDBusConnection::sessionBus(), QStringLiteral("Termello Rix"),
                                              desktopId, desktopId);
    platform::QtHelpViewer helpViewer;
    AppServices services;
    services.prompts = &prompts;
    services.shell = &shell;
    services.sound = &sound;
    services.trayIcon = &trayIcon;
    services.specialFolders = &specialFolders;
    services.singleInstance = &instance;
    services.fileOperation = &fileOperation;
    services.notifications = &notifications;
    services.helpViewer = &helpViewer;
    services.showHelpTopic = [&helpViewer](int topic) { options::showHelpTopic(&helpViewer, topic); };
    // The Help button of a message box (and F1 in it) opens the message's topic.
    prompts.setHelpHandler(services.showHelpTopic);

    // Creating the main window runs the start-up; it may end the program at once.
    TTMFRIX mainWindow(services);
    if (mainWindow.startupCancelled())
        return 0;
    prompts.setParentWidget(&mainWindow);

    // The automatic close ends a hidden window, which Qt would not take as the last one.
    QObject::connect(&mainWindow, &TTMFRIX::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    if (inTray && !mainWindow.state().gShownByUser)
        mainWindow.startInTray();
    else
        mainWindow.show();
    return QApplication::exec();
}
