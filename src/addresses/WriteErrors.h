#pragma once

#include <QString>

#include <optional>

namespace dataset {
class DataSet;
}
namespace engine {
class Error;
}
namespace platform {
class Prompts;
}

// What the user is told when the table refuses to write an address: the operation that
// failed, why, and for text the address table cannot hold, which field and which character.
namespace addresses {

enum class WriteKind { Edit, Post, Delete };

// A character of a text field that the table's code page (Windows-1252) has no byte for.
struct UnstorableText {
    QString fieldCaption; // the field as the entry form names it, e.g. "Nachname"
    QString character;    // the character itself (two code units outside the BMP)
    char32_t codePoint = 0;
};

// The first such character in the text fields of the record the data set shows (data fields
// only, in field order); nothing when every text can be stored.
[[nodiscard]] std::optional<UnstorableText> findUnstorableText(const dataset::DataSet &set);

// The message box text for a refused write: one line naming the operation, then the reason
// (the unstorable character when there is one, else the kind of fault with the engine's own
// description).
[[nodiscard]] QString writeFailureMessage(WriteKind kind, const engine::Error &error,
                                          const std::optional<UnstorableText> &unstorable);

// Makes every refused edit, post and delete of the data set show writeFailureMessage through
// prompts as an error box and then stop silently (dataset::Abort): the record stays in edit or
// insert mode with what the user typed, and the operation that wanted the write does not
// happen. Replaces the data set's editError, postError and deleteError handlers; prompts must
// outlive the data set's use of them.
void reportWriteErrors(dataset::DataSet &set, platform::Prompts &prompts);

} // namespace addresses
