/*
 * Maps topic numbers to help pages and opens them in a viewer. A request goes from the number
 * through a search of one fixed table to a page name, and an empty name means that the number is
 * unknown. Menu items, windows and this table must agree on the numbers, because a mismatch raises
 * no error but merely shows the contents.
 */
#include "options/HelpTopics.h"

#include "platform/HelpViewer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace options {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<HelpTopic> &helpTopics()
{
    static const QList<HelpTopic> topics = {
        {100, u"info.html"_s},
        {108, u"email.html"_s},
        {109, u"hilfe.html"_s},
        {111, u"beenden.html"_s},
        {112, u"hilfe.html#index"_s},
        {113, u"verbindungsfehler.html"_s},
        {125, u"oberflaeche.html"_s},
        {126, u"vorausschau.html"_s},
        {127, u"vorausschau.html#eingabe"_s},
        {128, u"ausblenden.html"_s},
        {130, u"einstellungen.html"_s},
        {131, u"einstellungen.html#dialog"_s},
        {132, u"suchlauf.html"_s},
        {137, u"sicherung.html#backup"_s},
        {138, u"sicherung.html#restore"_s},
        {139, u"sicherung.html"_s},
        {140, u"datensatz.html"_s},
        {141, u"bearbeiten.html#rueckgaengig"_s},
        {142, u"bearbeiten.html#ausschneiden"_s},
        {143, u"bearbeiten.html#kopieren"_s},
        {144, u"bearbeiten.html#einfuegen"_s},
        {145, u"bearbeiten.html#loeschen"_s},
        {146, u"bearbeiten.html#markieren"_s},
        {151, u"sortierung.html"_s},
        {152, u"drucken.html"_s},
        {154, u"export.html"_s},
        {155, u"drucken.html#dialog"_s},
        {156, u"export.html#dialog"_s},
        {160, u"sicherung.html#bedienung"_s},
        {175, u"datenbank.html"_s},
        {180, u"datenbank.html#dialog"_s},
        {185, u"datenordner.html"_s},
        {190, u"kontakte.html#import"_s},
        {191, u"kontakte.html#rueckgaengig"_s},
        {192, u"kontakte.html#vcard"_s},
        {193, u"kontakte.html#kalender"_s},
        {194, u"kontakte.html#zuordnung"_s},
        {195, u"kontakte.html#vorschau"_s},
        {210, u"erinnerung.html"_s},
        {211, u"erinnerung.html#autostart"_s},
        {212, u"erinnerung.html#benachrichtigungen"_s},
        {213, u"erinnerung.html#verpasst"_s},
        {420, u"exklusiv.html"_s},
    };
    return topics;
}

// The search takes the first entry with an equal number and does not depend on the order. For
// example, 131 gives "einstellungen.html#dialog", while 133 has no entry and gives an empty
// string.
QString helpPage(int number)
{
    const QList<HelpTopic> &topics = helpTopics();
    const auto it = std::find_if(topics.cbegin(), topics.cend(),
                                 [number](const HelpTopic &t) { return t.number == number; });
    return it == topics.cend() ? QString() : it->page;
}

QString helpContentsPage()
{
    return u"index.html"_s;
}

void showHelpTopic(platform::HelpViewer *viewer, int number)
{
    if (!viewer)
        return;
    const QString page = helpPage(number);
    // An empty page can only mean an unknown number, since each table entry names a page.
    if (page.isEmpty())
        viewer->showContents();
    else
        viewer->showPage(page);
}

} // namespace options
