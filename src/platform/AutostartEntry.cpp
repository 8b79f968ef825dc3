/*
 * Switches the start at login on and off by writing or deleting one desktop entry file, and reads
 * that file back to tell the state. Reading and writing both go through filePath, so they always
 * mean the same file. The text is built from the inside out: execArgument quotes the program path,
 * execValue adds the option and content puts the result among the other keys.
 */
#include "platform/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Characters that make an Exec argument need quotes (the freedesktop desktop-entry rules, "The Exec key").
bool needsQuotes(const QString &argument)
{
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`="_s;
    return std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
}

// Quotes an Exec argument: inside quotes ", `, $ and \ take a backslash. The value as a whole is
// a desktop entry string, so every backslash is then doubled once more.
QString execArgument(const QString &argument)
{
    if (!needsQuotes(argument))
        return argument;
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // Doubling must come after quoting, so that the backslashes added above are doubled as well. A
    // path /opt/my $x first becomes "/opt/my \$x" and then "/opt/my \\$x"; one backslash in the
    // path ends up as four.
    return quoted.replace(u"\\"_s, u"\\\\"_s);
}

bool isFalse(const QString &value)
{
    return value.trimmed().compare(u"false"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

AutostartEntry::AutostartEntry(QString program, QString configHome)
    : m_program(std::move(program)), m_configHome(std::move(configHome))
{
}

QString AutostartEntry::filePath() const
{
    const QString home = m_configHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : m_configHome;
    return home + u"/autostart/"_s + QString::fromLatin1(DesktopId) + u".desktop"_s;
}

bool AutostartEntry::isEnabled() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Keys count only inside the main group; any other group header switches the check off
        // again until the main one returns.
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]"_s;
        else if (inEntry && line.startsWith(u"Hidden="_s) && !isFalse(line.mid(7)))
            return false;
        else if (inEntry && line.startsWith(u"X-GNOME-Autostart-enabled="_s) && isFalse(line.mid(26)))
            return false;
    }
    return true;
}

bool AutostartEntry::setEnabled(bool enabled) const
{
    const QString path = filePath();
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The text goes to a temporary file that replaces the entry only in commit. A failed write
    // makes commit return false and leaves the old entry in place, which is why the result of
    // write is not tested.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content(m_program).toUtf8());
    return file.commit();
}

QString AutostartEntry::content(const QString &program)
{
    const QStringList lines{u"[Desktop Entry]"_s,
                            u"Type=Application"_s,
                            u"Name=Termello Rix"_s,
                            u"Comment=Geburtstagserinnerung im Infobereich"_s,
                            u"Exec="_s + execValue(program),
                            u"Icon="_s + QString::fromLatin1(DesktopId),
                            u"Terminal=false"_s,
                            u"X-GNOME-Autostart-enabled=true"_s};
    return lines.join(u'\n') + u'\n';
}

QString AutostartEntry::execValue(const QString &program)
{
    return execArgument(program) + u' ' + QString::fromLatin1(TrayOption);
}

} // namespace platform
