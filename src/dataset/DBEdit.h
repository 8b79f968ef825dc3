#pragma once

#include "dataset/FieldDataLink.h"

#include <QLineEdit>

namespace dataset {

class DataSource;
class Field;

// A one-line edit bound to a field of the current record.
//
// It shows the field's display text, and its edit text while it has the focus. Typing puts
// the data set into edit mode first (a refused edit drops the key); the typed text reaches
// the field (through its set-text handling) when the edit loses the focus to another control
// of the window, or when the record is posted. A text the field refuses keeps the focus in
// the edit with the text selected. Escape drops the typed text. The edit is read-only while
// the field cannot be modified (closed or read-only data set, read-only or calculated field)
// or when made read-only with setAlwaysReadOnly(). Text fields limit the length to their size.
class DBEdit : public QLineEdit {
    Q_OBJECT

public:
    enum class CharCase { Normal, Upper };

    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    void setDataSource(DataSource *source); // not owned; may be nullptr
    [[nodiscard]] DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName);
    [[nodiscard]] const QString &dataField() const { return m_link.fieldName(); }
    [[nodiscard]] Field *field() const { return m_link.field(); }

    // Upper: typed letters become capitals (each character on its own; ß stays).
    void setCharCase(CharCase charCase);
    [[nodiscard]] CharCase charCase() const { return m_charCase; }
    void setAlwaysReadOnly(bool readOnly);
    // False: the Tab key passes the edit by (it still takes the focus by a click).
    void setTabStop(bool tabStop);
    // Typed text not yet handed to the field.
    [[nodiscard]] bool isModified() const { return m_link.isModified(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();
    void store();
    void refreshState();
    void onTextEdited(const QString &text);

    FieldDataLink m_link;
    CharCase m_charCase = CharCase::Normal;
    bool m_alwaysReadOnly = false;
};

} // namespace dataset
