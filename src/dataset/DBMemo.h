#pragma once

#include "dataset/FieldDataLink.h"

#include <QPlainTextEdit>

namespace dataset {

class DataSource;
class Field;

// A multi-line edit bound to a (memo) field of the current record. Same rules as DBEdit:
// typing starts edit mode, the text reaches the field when the memo is left or the record is
// posted, read-only while the field cannot be modified. Tab moves the focus on (no tab
// characters are typed).
class DBMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DBMemo(QWidget *parent = nullptr);
    ~DBMemo() override;

    void setDataSource(DataSource *source); // not owned; may be nullptr
    [[nodiscard]] DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName);
    [[nodiscard]] const QString &dataField() const { return m_link.fieldName(); }
    [[nodiscard]] Field *field() const { return m_link.field(); }
    [[nodiscard]] bool isModified() const { return m_link.isModified(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();
    void store();
    void refreshState();
    void onTextChanged();

    FieldDataLink m_link;
    bool m_loading = false;
};

} // namespace dataset
