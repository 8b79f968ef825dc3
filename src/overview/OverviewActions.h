#pragma once

#include <QString>
#include <QUrl>

// The texts of the actions on an overview row: the e-mail link and the captions of the grid's
// popup menu. Pure functions.
namespace overview {

// What the e-mail command does with an address.
struct MailRequest {
    enum class Kind {
        Nothing,        // empty address: nothing happens, nothing is shown
        InvalidAddress, // an umlaut, ß or "&" in the address: show invalidAddressMessage()
        Open,           // hand url to the desktop
    };
    Kind kind = Kind::Nothing;
    QUrl url;
};

// The subject of a birthday e-mail from the overview.
[[nodiscard]] QString birthdaySubject();

// The request for an address: "mailto:" + address + "?" and, when subject is not empty,
// "subject=" + subject, the address percent-encoded so that it stays one recipient.
[[nodiscard]] MailRequest mailRequest(const QString &address, const QString &subject);

// "Die E-Mail-Adresse enthält ungültige Zeichen.\rÜberprüfen Sie ..." ("\r" breaks the line).
[[nodiscard]] QString invalidAddressMessage();

// Captions of the popup items for the name of the current row; name may be empty.
[[nodiscard]] QString mailItemCaption(const QString &name);
[[nodiscard]] QString openRecordItemCaption(const QString &name);

} // namespace overview
