/*
 * Picks the help file by system version and forwards help requests to a viewer that may be null.
 * The version also decides whether a request for the contents opens the contents or the index;
 * numbered topics do not depend on it.
 */
#include "options/HelpControl.h"

#include "options/HelpTopics.h"
#include "platform/HelpViewer.h"

using namespace Qt::StringLiterals;

namespace options {

namespace {

// The last major version of the systems with only the older help.
constexpr int LastOldHelpVersion = 5;

} // namespace

void HelpControl::SelectHelpFile(const QString &programFolder, qint32 winVersion)
{
    // The upper 16 bits are dropped: 0x00010006 gives 6, which selects the .chm file.
    const int major = int(quint32(winVersion) & 0xFFFFu);
    m_htmlHelp = major > LastOldHelpVersion;
    m_helpFile = programFolder + (m_htmlHelp ? u"Termello.chm"_s : u"Termello.hlp"_s);
}

void HelpControl::ShowHelpTopic(int number) const
{
    showHelpTopic(m_viewer, number);
}

void HelpControl::showContents() const
{
    if (!m_viewer)
        return;
    if (m_htmlHelp)
        m_viewer->showContents();
    else
        m_viewer->showIndex();
}

void HelpControl::showIndex() const
{
    if (m_viewer)
        m_viewer->showIndex();
}

void HelpControl::CloseHelp() const
{
    if (m_viewer)
        m_viewer->close();
}

} // namespace options
