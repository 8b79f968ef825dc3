/*
 * Decides what happens with an address and words the popup captions, without opening or showing
 * anything itself. The caller acts on the returned kind, and url is filled only for Open.
 */
#include "overview/OverviewActions.h"

#include "calendar/ExtrWork.h"
#include "platform/Shell.h"

using namespace Qt::StringLiterals;

namespace overview {

namespace {

// Two blanks, a quotation mark, a blank, the name, a quotation mark and two blanks.
QString quotedName(const QString &name)
{
    return u"  \" "_s % name % u"\"  "_s;
}

} // namespace

QString birthdaySubject()
{
    return u"Happy Birthday"_s;
}

MailRequest mailRequest(const QString &address, const QString &subject)
{
    // The empty address is handled first, so that a row without one stays silent instead of
    // raising the message about invalid characters.
    if (address.isEmpty())
        return {};
    if (!ExtrWork::HasNoUmlauts(address))
        return {MailRequest::Kind::InvalidAddress, {}};
    return {MailRequest::Kind::Open, platform::mailtoUrl(address, subject)};
}

QString invalidAddressMessage()
{
    return u"Die E-Mail-Adresse enthält ungültige Zeichen.\r"
           u"Überprüfen Sie die Adresse bitte auf nicht erlaubte Zeichen."_s;
}

QString mailItemCaption(const QString &name)
{
    if (name.isEmpty())
        return u"&E-Mail an <?> senden"_s;
    // The blanks around the name come from quotedName, so the words beside it carry none.
    return u"&E-Mail an"_s % quotedName(name) % u"senden"_s;
}

QString openRecordItemCaption(const QString &name)
{
    if (name.isEmpty())
        return u"&Datensatz in der Datenverwaltung einstellen"_s;
    return u"&Datensatz"_s % quotedName(name) % u"in der DATENVERWALTUNG anzeigen"_s;
}

} // namespace overview
