#pragma once

#include "engine/Table.h"
#include "engine/Value.h"
#include "exchange/ImportAddress.h"

#include <vector>

namespace exchange {

// The columns of the address table found by name in a table's field list, so that an older
// layout (without Mobil, PFax, Bemerk) is served as well.
class AddressColumns {
public:
    explicit AddressColumns(const std::vector<engine::FieldDef> &fields);

    // A record of fields.size() values from address: the texts (a missing column is skipped,
    // empty text is blank), Geburtstag with GBS ("dd.mm.yyyy") and GBSi (its day index).
    [[nodiscard]] engine::Record record(const ImportAddress &address) const;
    // The address held by record (position = its Nr, 0 when the table has none).
    [[nodiscard]] ImportAddress address(const engine::Record &record) const;

private:
    size_t m_size;
    std::array<int, kAddressFieldCount> m_text{};
    int m_nr = -1;
    int m_birthday = -1;
    int m_gbs = -1;
    int m_gbsi = -1;
};

// The addresses of table in table order (position = Nr). Throws engine::Error.
[[nodiscard]] std::vector<ImportAddress> readAddresses(engine::Table &table);

} // namespace exchange
