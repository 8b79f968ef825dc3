#include "platform/HelpBrowser.h"

#include <QHelpEngineCore>

namespace platform {

HelpBrowser::HelpBrowser(QHelpEngineCore &engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    setAccessibleName(QStringLiteral("Hilfeseite"));
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine.fileData(name);
    // Nothing outside the help is read (no local files, no network).
    Q_UNUSED(type)
    return {};
}

} // namespace platform
