#pragma once

#include "exchange/ImportAddress.h"

#include <vector>

namespace dataset {
class DataSet;
}

namespace exchange {

// The addresses data set shows, in its order and under its filter: what the vCard export of the
// menu and of termello-db writes. A pending edit is posted first (checkBrowseMode). Throws what the
// data set throws (engine::Error).
[[nodiscard]] std::vector<ImportAddress> shownAddresses(dataset::DataSet &set);

} // namespace exchange
