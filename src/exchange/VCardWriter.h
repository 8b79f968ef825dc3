#pragma once

#include "exchange/ImportAddress.h"

#include <QByteArray>

#include <vector>

namespace exchange {

// vCard 4.0 (RFC 6350) of the addresses, one card each, in UTF-8 with CR LF and folded lines:
// N, FN, ADR (home), TEL home/voice, cell and home/fax, EMAIL, BDAY (yyyymmdd, or --mmdd for a
// birthday stored without year) and NOTE. VCardReader reads every value back as it was written.
[[nodiscard]] QByteArray writeVCards(const std::vector<ImportAddress> &addresses);

} // namespace exchange
