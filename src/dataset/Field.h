#pragma once

#include "engine/Value.h"

#include <QString>
#include <Qt>

#include <functional>

namespace dataset {

class DataSet;
class Field;

enum class FieldKind {
    Data,       // a column of the source, written back on post
    Calculated, // computed per record by the data set's calcFields handler, never stored
};

// Replaces the text of a field. `displayText` is true for showing (grid cells, edits without
// focus) and false for editing. The handler reads the field's value (field.value(),
// field.defaultText()) and returns the text.
using GetTextHandler = std::function<QString(const Field &field, bool displayText)>;

// Takes a typed text instead of the default conversion. The handler stores the value with
// field.setValue() / field.clear(), or rejects the text by throwing dataset::Abort (after
// telling the user) or engine::Error: the field then keeps its value and the record stays in
// edit or insert mode.
using SetTextHandler = std::function<void(Field &field, const QString &text)>;

// One field of a data set: its description, its presentation and access to its value in the
// record the data set currently shows (the current record, or the row being calculated or
// drawn). Owned by its DataSet; valid until the data set removes its fields (close() drops
// the fields it created itself, never the ones added with addField()).
class Field {
public:
    Field(DataSet &dataSet, int index, QString name, engine::FieldType type, int size, FieldKind kind);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    [[nodiscard]] DataSet &dataSet() const { return m_dataSet; }
    [[nodiscard]] int index() const { return m_index; } // position in DataSet::fields()
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] engine::FieldType type() const { return m_type; }
    [[nodiscard]] int size() const { return m_size; }
    [[nodiscard]] FieldKind kind() const { return m_kind; }
    [[nodiscard]] bool isCalculated() const { return m_kind == FieldKind::Calculated; }

    // Presentation. Defaults follow the type: text left, numbers right, others left;
    // display width in characters: the size for text, a fixed width per type otherwise.
    [[nodiscard]] bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    [[nodiscard]] Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    [[nodiscard]] int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int characters) { m_displayWidth = characters; }

    GetTextHandler onGetText;
    SetTextHandler onSetText;

    // The value in the record the data set shows; blank while the data set is closed or empty.
    [[nodiscard]] engine::Value value() const;
    [[nodiscard]] bool isNull() const { return engine::isBlank(value()); }
    [[nodiscard]] QString asString() const; // the default edit text for non-text types
    [[nodiscard]] qint64 asInteger() const; // 0 for blank or unconvertible values
    [[nodiscard]] QDate asDate() const;     // invalid for blank or non-date values
    [[nodiscard]] double asFloat() const;   // 0 for blank or unconvertible values

    // Writes the value of the record being edited and marks the record modified.
    // Throws UsageError outside edit or insert mode (calculated fields may also be written
    // inside the calcFields handler), for read-only fields and for a value of the wrong
    // alternative for the type (blank is always allowed); engine::Error (Constraint) for a
    // text longer than the size.
    void setValue(const engine::Value &value);
    void clear() { setValue(engine::Value{}); }

    // Text through onGetText, or defaultText().
    [[nodiscard]] QString text() const;        // for editing
    [[nodiscard]] QString displayText() const; // for showing
    // The conversion without handler: dates "dd.MM.yyyy", numbers in decimal, blank as "".
    [[nodiscard]] QString defaultText() const;

    // Stores a typed text through onSetText, or the default conversion (empty text = blank;
    // a text that does not convert throws engine::Error (Constraint) naming text and field).
    void setText(const QString &text);

private:
    friend class DataSet;
    DataSet &m_dataSet;
    int m_index;
    QString m_name;
    engine::FieldType m_type;
    int m_size;
    FieldKind m_kind;
    bool m_readOnly = false;
    Qt::Alignment m_alignment;
    int m_displayWidth;
};

// The variant alternative a field type holds (engine/Value.h), as its index in engine::Value.
[[nodiscard]] std::size_t valueAlternative(engine::FieldType type);

// The default text of a value of a field type (see Field::defaultText()).
[[nodiscard]] QString defaultText(const engine::Value &value);

// Converts a typed text to a value of the type; throws engine::Error (Constraint) when the text
// does not convert. An empty text gives blank.
[[nodiscard]] engine::Value valueFromText(engine::FieldType type, const QString &text,
                                          const QString &fieldName);

} // namespace dataset
