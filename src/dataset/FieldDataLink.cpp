/*
 * Moves a field's value into a control and typed text back into the field. Notifications from the
 * data set lead to load, which replaces what the control shows and drops the modified mark. In the
 * other direction a control calls startEditing(), then setModified(), and later commit(), which
 * reaches store through updateData().
 */
#include "dataset/FieldDataLink.h"

#include "dataset/DataSet.h"

#include <QKeyEvent>

namespace dataset {

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    activeChanged();
}

void FieldDataLink::resolveField()
{
    DataSet *set = dataSet();
    // The pointer is looked up again whenever the active state or the name changes, because
    // closing can destroy the fields and leave an old pointer dangling.
    m_field = set && set->isActive() && !m_fieldName.isEmpty() ? set->findField(m_fieldName) : nullptr;
}

bool FieldDataLink::canModify() const
{
    const DataSet *set = dataSet();
    return m_field && set && set->canModify() && !m_field->isReadOnly() && !m_field->isCalculated();
}

bool FieldDataLink::isEditing() const
{
    const DataSet *set = dataSet();
    return set && set->isEditing();
}

bool FieldDataLink::startEditing()
{
    if (!canModify())
        return false;
    if (isEditing())
        return true;
    DataSet *set = dataSet();
    // A successful edit() is not enough: its event handlers may have changed the state or the
    // field, so both conditions are tested again.
    return guarded([set] { set->edit(); }) && canModify() && isEditing();
}

bool FieldDataLink::commit()
{
    return guarded([this] { updateData(); });
}

void FieldDataLink::reset()
{
    reload();
}

void FieldDataLink::reload()
{
    m_modified = false;
    if (load)
        load();
}

void FieldDataLink::activeChanged()
{
    resolveField();
    reload();
    if (refreshState)
        refreshState();
}

void FieldDataLink::stateChanged()
{
    if (refreshState)
        refreshState();
}

void FieldDataLink::dataSetChanged()
{
    reload();
}

void FieldDataLink::recordChanged(const Field *field)
{
    // A null field means the whole record changed. Changes to other fields are ignored, since a
    // reload would discard text still being typed here.
    if (!field || field == m_field)
        reload();
}

void FieldDataLink::updateData()
{
    if (!m_modified || !m_field || !store)
        return;
    store(); // may throw: the text stays modified
    m_modified = false;
}

bool FieldDataLink::changesText(const QKeyEvent *event, bool multiLine)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    if (multiLine && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return true;
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace dataset
