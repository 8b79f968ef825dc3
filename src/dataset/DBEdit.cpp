#include "dataset/DBEdit.h"

#include "dataset/DataSet.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

namespace dataset {

namespace {

// Turns every typed letter into its capital, character by character (ß has none and stays).
class UpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int & /*pos*/) const override
    {
        for (QChar &c : input)
            c = c.toUpper();
        return Acceptable;
    }
};

// Leaving for another control of the window hands the text in; switching windows or
// opening a context menu does not.
bool leavesTheControl(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    m_link.load = [this] { load(); };
    m_link.store = [this] { store(); };
    m_link.refreshState = [this] { refreshState(); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    refreshState();
}

DBEdit::~DBEdit()
{
    m_link.load = nullptr;
    m_link.store = nullptr;
    m_link.refreshState = nullptr;
}

void DBEdit::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
}

void DBEdit::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
}

void DBEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
    setValidator(charCase == CharCase::Upper ? new UpperCaseValidator(this) : nullptr);
}

void DBEdit::setAlwaysReadOnly(bool readOnly)
{
    m_alwaysReadOnly = readOnly;
    refreshState();
}

void DBEdit::setTabStop(bool tabStop)
{
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void DBEdit::load()
{
    const Field *f = m_link.field();
    setText(!f ? QString() : hasFocus() ? f->text() : f->displayText());
}

void DBEdit::store()
{
    if (Field *f = m_link.field())
        f->setText(text());
}

void DBEdit::refreshState()
{
    const Field *f = m_link.field();
    const bool readOnly = m_alwaysReadOnly || !m_link.canModify();
    if (readOnly != isReadOnly())
        setReadOnly(readOnly);
    const bool limited = f && f->type() == engine::FieldType::Alpha && f->size() > 0 && !f->isCalculated();
    const int length = limited ? f->size() : 32767;
    if (length != maxLength())
        setMaxLength(length); // sets the text again, which would drop the selection
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        selectAll();
        event->accept();
        return;
    }
    if (!isReadOnly() && FieldDataLink::changesText(event, false) && !m_link.isEditing()) {
        // Starting edit mode may show the record again (its handlers may even reopen the data
        // set); the key then applies where the user put the cursor.
        const QString before = text();
        const int cursor = cursorPosition();
        const int start = selectionStart();
        const int length = selectionLength();
        if (!m_link.startEditing()) {
            event->accept(); // refused: the key is dropped
            return;
        }
        if (text() == before && start >= 0)
            setSelection(start, length);
        else if (text() == before)
            setCursorPosition(cursor);
    }
    QLineEdit::keyPressEvent(event);
}

// Changes that did not come as key presses (context menu, drag and drop).
void DBEdit::onTextEdited(const QString &text)
{
    if (!m_link.isEditing()) {
        const QString typed = text;
        if (!m_link.startEditing()) {
            m_link.reset();
            return;
        }
        setText(typed);
    }
    m_link.setModified();
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_link.isModified())
        load();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesTheControl(event))
        return;
    if (!m_link.commit()) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    if (!m_link.isModified())
        load();
}

} // namespace dataset
