/*
 * Reads a data set row by row and turns each row into an address through a column map built from
 * the field names.
 */
#include "exchange/ShownAddresses.h"

#include "dataset/DataSet.h"
#include "exchange/AddressRecord.h"

namespace exchange {

std::vector<ImportAddress> shownAddresses(dataset::DataSet &set)
{
    set.checkBrowseMode();
    std::vector<engine::FieldDef> fields;
    for (int i = 0; i < set.fieldCount(); ++i)
        fields.push_back({set.field(i).name(), engine::FieldType::Alpha, 0});
    const AddressColumns columns(fields);
    std::vector<ImportAddress> list;
    for (qint64 row = 0; row < set.recordCount(); ++row) {
        engine::Record record;
        // Values go in by the same index i as fields above, which columns relies on.
        for (int i = 0; i < set.fieldCount(); ++i)
            record.push_back(set.rowValue(row, i));
        list.push_back(columns.address(record));
    }
    return list;
}

} // namespace exchange
