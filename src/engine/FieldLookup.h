#pragma once

#include "engine/Value.h"

#include <QStringView>

namespace engine {

// Index of the field called name, compared without letter case; -1 when there is none.
[[nodiscard]] inline int findField(const std::vector<FieldDef> &fields, QStringView name)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace engine
