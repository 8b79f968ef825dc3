#include "dataset/RecordProvider.h"

namespace dataset {

engine::Value RecordProvider::value(qint64 row, int field)
{
    return read(row).at(static_cast<std::size_t>(field));
}

qint64 RecordProvider::rowOf(qint64 recordId)
{
    const qint64 n = count();
    for (qint64 row = 0; row < n; ++row) {
        if (this->recordId(row) == recordId)
            return row;
    }
    return -1;
}

qint64 RecordProvider::locate(int field, const engine::Value &value)
{
    const qint64 n = count();
    for (qint64 row = 0; row < n; ++row) {
        if (this->value(row, field) == value)
            return row;
    }
    return -1;
}

} // namespace dataset
