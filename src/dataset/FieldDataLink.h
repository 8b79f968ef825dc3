#pragma once

#include "dataset/DataLink.h"

#include <QString>

#include <functional>

class QKeyEvent;

namespace dataset {

class Field;

// The link of a control that shows and edits one field of the current record (DBEdit,
// DBMemo). It tracks whether the user typed something not yet in the record ("modified"),
// puts the data set into edit mode when typing starts and hands the typed text to the field
// when the control is left or the record is posted.
//
// The control provides three callbacks: load (show the field's value now), store (write the
// control's text into the field; may throw Abort or engine::Error) and refreshState (the
// read-only state may have changed). The control owns the link.
class FieldDataLink final : public DataLink {
public:
    std::function<void()> load;
    std::function<void()> store;
    std::function<void()> refreshState;

    void setFieldName(const QString &name);
    [[nodiscard]] const QString &fieldName() const { return m_fieldName; }
    // The bound field of the open data set; nullptr when closed, unbound or unknown.
    [[nodiscard]] Field *field() const { return m_field; }

    // Whether typing may change the field: open data set that can be modified, field found,
    // neither read-only nor calculated.
    [[nodiscard]] bool canModify() const;
    [[nodiscard]] bool isEditing() const; // the data set is in edit or insert mode

    // Before a change typed by the user: puts the data set into edit mode (edit() with its
    // events). False when that was refused (Abort, failure reported to the source) or not
    // possible; the control then drops the change.
    bool startEditing();
    // The user changed the text.
    void setModified() { m_modified = true; }
    [[nodiscard]] bool isModified() const { return m_modified; }
    // Hands typed text to the field now (leaving the control). False when the field refused
    // it (Abort or a reported failure): the control keeps its text and the focus.
    bool commit();
    // Drops typed text and shows the field again (Escape).
    void reset();

    // True for a key press that changes the text of an edit (characters, deletion, paste, cut,
    // undo, redo; with multiLine also Return and Enter).
    [[nodiscard]] static bool changesText(const QKeyEvent *event, bool multiLine);

    void activeChanged() override;
    void stateChanged() override;
    void dataSetChanged() override;
    void recordChanged(const Field *field) override;
    void updateData() override;

private:
    void resolveField();
    void reload();

    QString m_fieldName;
    Field *m_field = nullptr;
    bool m_modified = false;
};

} // namespace dataset
