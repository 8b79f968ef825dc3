/*
 * Carries text between a multi-line editor and a field through m_link, whose callbacks load the
 * editor, store its text and update the read-only state. The editor reports setPlainText() as a
 * text change like any other, so m_loading marks the changes made by this code and onTextChanged()
 * takes the rest as the user's.
 */
#include "dataset/DBMemo.h"

#include "dataset/DataSet.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace dataset {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link.load = [this] { load(); };
    m_link.store = [this] { store(); };
    m_link.refreshState = [this] { refreshState(); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
    setTabChangesFocus(true);
    refreshState();
}

DBMemo::~DBMemo()
{
    // The callbacks use this memo, so they are cleared before its members are destroyed.
    m_link.load = nullptr;
    m_link.store = nullptr;
    m_link.refreshState = nullptr;
}

void DBMemo::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
}

void DBMemo::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
}

void DBMemo::load()
{
    const QScopedValueRollback loading(m_loading, true);
    const Field *f = m_link.field();
    setPlainText(f ? f->text() : QString());
}

void DBMemo::store()
{
    if (Field *f = m_link.field())
        f->setText(toPlainText());
}

void DBMemo::refreshState()
{
    // Equal values mean the editor is out of step, as it should be read-only exactly when the
    // field cannot be modified.
    if (m_link.canModify() == isReadOnly())
        setReadOnly(!m_link.canModify());
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    // Edit mode starts before the editor sees the key, so a reload of the record cannot wipe out
    // the typed character.
    if (!isReadOnly() && FieldDataLink::changesText(event, true) && !m_link.startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::onTextChanged()
{
    if (m_loading)
        return;
    if (!m_link.isEditing()) {
        // Starting edit mode may load the field's text over the change, so the text is kept and
        // put back.
        const QString typed = toPlainText();
        if (!m_link.startEditing()) {
            m_link.reset();
            return;
        }
        const QScopedValueRollback loading(m_loading, true);
        setPlainText(typed);
    }
    m_link.setModified();
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!m_link.commit())
        setFocus(Qt::OtherFocusReason);
}

} // namespace dataset
