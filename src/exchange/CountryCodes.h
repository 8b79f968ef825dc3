#pragma once

#include <QString>

namespace exchange {

// The address table's country code (the international vehicle registration code, 1 to 3
// upper-case letters: D, A, CH, NL, ...) for a country as contact files give it: a German or
// English name or a lower-case ISO 3166 code. Text of up to 3 upper-case characters is a code
// already and stays as it is; other text of up to 3 characters is put in upper case. Empty for an
// empty text and for a name it does not know that is longer than 3 characters.
[[nodiscard]] QString countryCode(const QString &country);

} // namespace exchange
