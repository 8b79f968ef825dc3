#pragma once

#include "exchange/ImportAddress.h"

#include <QByteArray>

#include <vector>

namespace exchange {

// Reads vCard 2.1 (with QUOTED-PRINTABLE and CHARSET), 3.0 (RFC 2426) and 4.0 (RFC 6350) into
// addresses:
//  N -> Nachname; Vorname; Vorname2 (further values of a component joined with blanks);
//  FN (when N gives no name) -> the last word Nachname, the rest Vorname; ORG when neither;
//  ADR (the home or preferred one, else the first) -> Strasse, Ort, PLZ, Land (countryCode);
//  TEL by type: cell -> Mobil, fax -> PFax, otherwise PTel (home before voice before work);
//    a "tel:" URI loses its scheme, and "/" becomes "-" as the entry form writes it;
//  EMAIL (preferred, else the first) -> Email; BDAY -> birthday (readBirthday); NOTE -> Bemerk
//  (line breaks as CR LF).
// Lines are unfolded (CRLF, LF or CR followed by a blank or tab), quoted-printable soft line breaks
// joined; escapes \, \; \: \\ \n \N are resolved. Names of properties and parameters and the TYPE
// words are compared without letter case; a group prefix ("item1.") is ignored. A value without
// CHARSET is UTF-8 when its bytes are valid UTF-8, else Windows-1252. Unknown properties are
// skipped without decoding their values. Never throws.
class VCardReader {
public:
    // Whether bytes look like vCard (BEGIN:VCARD before any other content).
    [[nodiscard]] static bool looksLikeVCard(const QByteArray &bytes);
    // The addresses of every BEGIN:VCARD ... END:VCARD block, in file order; position = card number.
    // Cards nested in a card (the AGENT of vCard 2.1) are skipped.
    [[nodiscard]] static std::vector<ImportAddress> read(const QByteArray &bytes);
};

} // namespace exchange
