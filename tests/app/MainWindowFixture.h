#pragma once

#include "app/TTMFRIX.h"
#include "calendar/Clock.h"
#include "calendar/ExtrWork.h"
#include "engine/Table.h"
#include "options/HelpTopics.h"
#include "platform/FakeHelpViewer.h"
#include "platform/FakePrompts.h"
#include "platform/FakeShell.h"
#include "platform/FakeSound.h"
#include "platform/FakeSpecialFolders.h"
#include "platform/FakeTrayIcon.h"
#include "platform/SettingsKey.h"
#include "state/AppServices.h"
#include "tools/KXAdressenLayout.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// One address of a fixture table; GBS and GBSi are derived from the birth date.
struct FixturePerson {
    QString nachname;
    QString vorname;
    QDate birth;
    QString email = {};
    QString vorname2 = {};
    QString plz = QStringLiteral("10115");
    QString ort = QStringLiteral("Berlin");
};

// The value of a text field: the empty text is blank.
inline engine::Value fixtureText(const QString &text)
{
    return text.isEmpty() ? engine::Value{} : engine::Value{text};
}

// Sets the birthday of an address record with the keys the program keeps beside it (GBS, GBSi);
// an invalid date leaves all three blank.
inline void setFixtureBirthday(engine::Record &record, const QDate &birth)
{
    if (!birth.isValid())
        return;
    const QString gbs = ExtrWork::dateToText(birth);
    record[tools::ColGeburtstag] = birth;
    record[tools::ColGBS] = gbs;
    record[tools::ColGBSi] = qint64(ExtrWork::DayIndex(gbs));
}

// Everything a test needs to build the real main window: fakes for every platform service, a
// fixed clock (13.12.2026 unless set), a temporary settings file that names a temporary data
// folder, and a program folder of its own. Nothing outside the temporary folder is touched.
class MainWindowFixture {
public:
    explicit MainWindowFixture(QDate today = QDate(2026, 12, 13)) : clock(today)
    {
        QDir(root.path()).mkpath(QStringLiteral("DB"));
        QDir(root.path()).mkpath(QStringLiteral("Programm"));
        folders.setUserAppData(root.filePath(QStringLiteral("appdata")));
        folders.setPersonal(root.filePath(QStringLiteral("documents")));
        folders.setCommonAppData(root.filePath(QStringLiteral("common")));
        services.prompts = &prompts;
        services.shell = &shell;
        services.sound = &sound;
        services.trayIcon = &tray;
        services.specialFolders = &folders;
        services.clock = &clock;
        services.helpViewer = &help;
        services.showHelpTopic = [this](int topic) { options::showHelpTopic(services.helpViewer, topic); };
        services.settingsFile = root.filePath(QStringLiteral("Termello_Rix.conf"));
        services.programFolder =
            QDir::toNativeSeparators(root.filePath(QStringLiteral("Programm"))) + QDir::separator();
        storeDataFolder(dataFolder());
    }

    [[nodiscard]] QString dataFolder() const
    {
        return QDir::toNativeSeparators(root.filePath(QStringLiteral("DB")));
    }

    // Stores the data folder as the setting "DBPath" before the window starts.
    void storeDataFolder(const QString &folder) { storeText(QStringLiteral("DBPath"), folder); }

    void storeText(const QString &name, const QString &value)
    {
        platform::SettingsKey key(services.settingsFile);
        key.setText(name, value);
        (void)key.save();
    }

    void storeInteger(const QString &name, qint32 value)
    {
        platform::SettingsKey key(services.settingsFile);
        key.setInteger(name, value);
        (void)key.save();
    }

    void storeFlag(const QString &name, bool value)
    {
        platform::SettingsKey key(services.settingsFile);
        key.setFlag(name, value);
        (void)key.save();
    }

    void storeBinary(const QString &name, const QByteArray &value)
    {
        platform::SettingsKey key(services.settingsFile);
        key.setBinary(name, value);
        (void)key.save();
    }

    // Creates KXAdressen.db in the data folder with these addresses (numbers 1, 2, ...).
    void createAddressTable(const QList<FixturePerson> &people) const
    {
        const QString path = tools::kxAdressenPath(dataFolder());
        engine::Table::create(path, tools::kxAdressenFields(), tools::kxAdressenKeyFieldCount);
        addAddresses(people);
    }

    // Adds these addresses to the existing KXAdressen.db of the data folder.
    void addAddresses(const QList<FixturePerson> &people) const
    {
        auto table = engine::Table::open(tools::kxAdressenPath(dataFolder()));
        for (const FixturePerson &p : people) {
            engine::Record r(tools::KXColumnCount);
            r[tools::ColNachname] = fixtureText(p.nachname);
            r[tools::ColVorname] = fixtureText(p.vorname);
            r[tools::ColVorname2] = fixtureText(p.vorname2);
            r[tools::ColPLZ] = fixtureText(p.plz);
            r[tools::ColOrt] = fixtureText(p.ort);
            r[tools::ColEmail] = fixtureText(p.email);
            setFixtureBirthday(r, p.birth);
            table->insert(r);
        }
    }

    // Builds the window (running the start-up sequence).
    std::unique_ptr<TTMFRIX> start() { return std::make_unique<TTMFRIX>(services); }

    QTemporaryDir root;
    platform::FakePrompts prompts;
    platform::FakeShell shell;
    platform::FakeSound sound;
    platform::FakeTrayIcon tray;
    platform::FakeHelpViewer help;
    platform::FakeSpecialFolders folders;
    calendar::FixedClock clock;
    AppServices services;
};
