#pragma once

#include "engine/Value.h"

#include <QByteArrayView>

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class CodePage;

// Text of records as a table stores it, for output that copies text without decoding it (an
// export writing the same code page): one call per record, texts[k] the bytes of the k-th field
// asked for, in the table's code page codePage. An Alpha field gives its bytes up to the first
// NUL, a memo field its text; a blank field, or a record that is gone, gives no bytes. The views
// are valid during the call only.
using StoredTextVisit = std::function<void(std::size_t index, const std::vector<QByteArrayView> &texts,
                                           const CodePage &codePage)>;

// Whether a field keeps its value as text bytes of the table's code page (Alpha, memo).
[[nodiscard]] constexpr bool isStoredText(FieldType type)
{
    return type == FieldType::Alpha || type == FieldType::Memo || type == FieldType::FmtMemo;
}

} // namespace engine
