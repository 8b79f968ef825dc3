/*
 * Builds a row of tool buttons that act on the data set behind m_link. Each notice from the link
 * that can affect the enabling leads to updateButtons(), which works out all the flags afresh and
 * copies them to the buttons. A click, by mouse or by code, goes through click(), which checks the
 * flag, runs beforeAction and act() under runGuarded() and then emits clicked(). The numeric value
 * of Button is the index into the looks, the buttons and the flags alike, so their orders must
 * agree.
 */
#include "dataset/DBNavigator.h"

#include "dataset/DataLink.h"
#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "platform/QtPrompts.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace dataset {

namespace {

struct ButtonLook {
    const char16_t *objectName;
    const char16_t *glyph;
};

// In the order of Button: the constructor pairs entry i with the button of value i.
constexpr std::array<ButtonLook, DBNavigator::buttonCount> looks{{
    {u"nbFirst", u"|◀"},
    {u"nbPrior", u"◀"},
    {u"nbNext", u"▶"},
    {u"nbLast", u"▶|"},
    {u"nbInsert", u"+"},
    {u"nbDelete", u"−"},
    {u"nbEdit", u"▲"},
    {u"nbPost", u"✓"},
    {u"nbCancel", u"✗"},
    {u"nbRefresh", u"↻"},
}};

constexpr std::size_t slot(DBNavigator::Button button)
{
    return static_cast<std::size_t>(button);
}

} // namespace

// Any change of the data set may change the enabling.
class DBNavigator::Link final : public DataLink {
public:
    explicit Link(DBNavigator &navigator) : m_navigator(navigator) {}
    void activeChanged() override { m_navigator.updateButtons(); }
    void stateChanged() override { m_navigator.updateButtons(); }
    void dataSetChanged() override { m_navigator.updateButtons(); }
    void recordChanged(const Field *field) override
    {
        // The enabling depends on the row, the row count and the modes, not on the value of a
        // single field.
        if (!field)
            m_navigator.updateButtons();
    }
    void rowsInserted() override { m_navigator.updateButtons(); }
    void rowsRemoved() override { m_navigator.updateButtons(); }

private:
    DBNavigator &m_navigator;
};

// The link gets its data source only later, through setDataSource(); updateButtons() needs the
// buttons, which are null until the loop below has run.
DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent), m_link(std::make_unique<Link>(*this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromUtf16(looks[i].objectName));
        button->setText(QString::fromUtf16(looks[i].glyph));
        button->setAutoRaise(true);
        // A click leaves the focus where it is, so a field edit in use does not lose it to the
        // button.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const auto which = static_cast<Button>(i);
        connect(button, &QToolButton::clicked, this, [this, which] { click(which); });
        layout->addWidget(button);
        m_buttons[i] = button;
    }
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DBNavigator::dataSource() const
{
    return m_link->dataSource();
}

void DBNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setVisible(buttons.contains(static_cast<Button>(i)));
}

bool DBNavigator::isButtonVisible(Button button) const
{
    // isVisible() would be false for every button until the window is shown; isHidden() tells just
    // what was set for the button itself.
    return !m_buttons[slot(button)]->isHidden();
}

void DBNavigator::setHints(const QStringList &hints)
{
    m_hints = hints;
    // With three hints, the first three buttons get them and the others lose any earlier tooltip.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setToolTip(i < static_cast<std::size_t>(hints.size()) ? hints[qsizetype(i)]
                                                                            : QString());
}

bool DBNavigator::isButtonEnabled(Button button) const
{
    // Read from the flags, as the widget's own state would also be false when the whole navigator
    // is disabled.
    return m_enabled[slot(button)];
}

QToolButton *DBNavigator::button(Button button) const
{
    return m_buttons[slot(button)];
}

void DBNavigator::updateButtons()
{
    const DataSet *set = m_link->dataSet();
    const bool active = set && set->isActive();
    // Without an open data set, row -1 and 0 rows turn every flag below off.
    const qint64 row = active ? set->recNo() : -1;
    const qint64 rows = active ? set->rowCount() : 0;
    const bool canModify = active && set->canModify();
    const bool editing = active && set->isEditing();
    const bool up = active && row > 0;
    const bool down = active && row >= 0 && row < rows - 1;
    // In the order of Button. With 5 rows and the current row 4, up is true and down is false (4 <
    // 4 fails); with no rows, down is false and Delete is off.
    m_enabled = {up,      up,      down,  down, canModify, canModify && rows > 0, canModify && !editing,
                 editing, editing, active};
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setEnabled(m_enabled[i]);
}

void DBNavigator::click(Button button)
{
    // Callers may come from code, where a disabled button does not hold the click back.
    if (!isButtonEnabled(button))
        return;
    // An exception from beforeAction leaves the block before act(), so the action is skipped;
    // clicked() follows in either case.
    runGuarded(dataSource(), [this, button] {
        if (beforeAction)
            beforeAction(button);
        act(button);
    });
    emit clicked(button);
}

void DBNavigator::act(Button button)
{
    // Looked up only now, since beforeAction may have changed the data source.
    DataSet *set = m_link->dataSet();
    if (!set)
        return;
    switch (button) {
    case Button::First:
        return set->first();
    case Button::Prior:
        return set->prior();
    case Button::Next:
        return set->next();
    case Button::Last:
        return set->last();
    case Button::Insert:
        return set->insert();
    case Button::Delete:
        // With the confirmation off, the question is not even asked.
        if (!m_confirmDelete || askDelete())
            set->remove();
        return;
    case Button::Edit:
        return set->edit();
    case Button::Post:
        return set->post();
    case Button::Cancel:
        return set->cancel();
    case Button::Refresh:
        return set->refresh();
    }
}

bool DBNavigator::askDelete()
{
    // Made at the first question, with the window the navigator is in by then, and kept for later
    // ones. m_prompts then points to the navigator's own object until setPrompts() replaces it.
    if (!m_prompts) {
        m_ownPrompts = std::make_unique<platform::QtPrompts>(window());
        m_prompts = m_ownPrompts.get();
    }
    platform::Message question;
    question.kind = platform::PromptKind::Confirmation;
    question.text = u"Datensatz löschen?"_s;
    question.buttons = platform::PromptButtons::OkCancel;
    // Any answer other than Ok keeps the record.
    return m_prompts->message(question) == platform::PromptAnswer::Ok;
}

} // namespace dataset
