#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTemporaryDir>

#include <optional>

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object and
// restores the previous environment afterwards, so no test touches the real home folder.
class TempHome {
public:
    TempHome()
    {
        for (const QByteArray &name : variables())
            m_saved.insert(name,
                           qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        QDir().mkpath(home());
        set("HOME", home());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        set("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("system-data")));
    }
    ~TempHome()
    {
        for (const QByteArray &name : variables()) {
            if (m_saved.value(name))
                qputenv(name, *m_saved.value(name));
            else
                qunsetenv(name);
        }
    }
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    [[nodiscard]] QString home() const { return m_dir.filePath(QStringLiteral("home")); }

    static void set(const char *name, const QString &value) { qputenv(name, QFile::encodeName(value)); }

private:
    static QList<QByteArray> variables()
    {
        return {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"};
    }

    QTemporaryDir m_dir;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};
