/*
 * Connects the menus to the data page. When a menu is about to open, a slot collects the current
 * state (editing, active page, focus, clipboard) and MainMenu sets the items from it. When the
 * record or edit menu closes, its items are enabled again, so the handlers behind them check for
 * themselves whether they may act. Sort commands go to the page's SortOrder, record commands to
 * its navigator, and edit commands to whichever text control has the focus at that moment.
 */
#include "app/DataPageCommands.h"

#include "addresses/DataPage.h"
#include "addresses/SortOrder.h"
#include "app/MainMenu.h"
#include "dataset/DBEdit.h"
#include "dataset/DBNavigator.h"
#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "state/AppState.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

DataPageCommands::DataPageCommands(MainMenu &menu, addresses::DataPage &page, AppState &state,
                                   std::function<bool()> isDataPage, QObject *parent)
    : QObject(parent), m_menu(menu), m_page(page), m_state(state), m_isDataPage(std::move(isDataPage))
{
    connect(menu.mmiDatei1, &QMenu::aboutToShow, this, &DataPageCommands::mmiDatei1Click);
    connect(menu.mmiOptionen, &QMenu::aboutToShow, this, &DataPageCommands::mmiOptionenClick);
    connect(menu.mmiOrganisation1, &QMenu::aboutToShow, this, &DataPageCommands::mmiOrganisation1Click);
    connect(menu.mmiDatensatz1, &QMenu::aboutToShow, this, &DataPageCommands::mmiDatensatz1Click);
    connect(menu.mmiBearbeiten1, &QMenu::aboutToShow, this, &DataPageCommands::mmiBearbeiten1Click);
    // A disabled action ignores its shortcut too. Without this step the states worked out at
    // opening would go on blocking the keys after the focus or the record has changed.
    for (QMenu *m : {menu.mmiDatensatz1, menu.mmiBearbeiten1})
        connect(m, &QMenu::aboutToHide, this, [this] { m_menu.enableRecordAndEditItems(); });
    connectSortItems();
    connectRecordItems();
    connectEditItems();
}

bool DataPageCommands::editing() const
{
    // The navigator must have a data source by the time a menu opens. A missing data set counts as
    // not editing.
    const dataset::DataSet *set = m_page.navigator()->dataSource()->dataSet();
    return set && set->isEditing();
}

void DataPageCommands::mmiDatei1Click()
{
    m_menu.updateFileMenu(editing());
}

void DataPageCommands::mmiOptionenClick()
{
    m_menu.updateOptionsMenu(editing(), m_state.gShowHints);
}

void DataPageCommands::mmiOrganisation1Click()
{
    m_menu.updateOrganisationMenu(m_isDataPage(), editing(), m_state);
}

void DataPageCommands::mmiDatensatz1Click()
{
    m_menu.updateRecordMenu(m_isDataPage(), *m_page.navigator());
}

void DataPageCommands::mmiBearbeiten1Click()
{
    const QClipboard *clipboard = QApplication::clipboard();
    // The clipboard counts as filled when it yields text; a picture alone leaves paste greyed.
    m_menu.updateEditMenu(QApplication::focusWidget(), m_page.searchValueEdit(),
                          clipboard && !clipboard->text().isEmpty());
}

void DataPageCommands::connectSortItems()
{
    addresses::SortOrder &sort = m_page.sortOrder();
    for (const auto &[item, column] : m_menu.sortItems()) {
        // The column name is copied into the handler, because the list that sortItems() returns is
        // gone after the loop. The sort order is held by reference and belongs to the page, which
        // must outlive this object.
        connect(item, &QAction::triggered, this, [&sort, name = column] { sort.sortCommand(name); });
    }
    connect(m_menu.miAufsteigend1, &QAction::triggered, this, [&sort] { sort.setDirection(true); });
    connect(m_menu.miAbsteigend1, &QAction::triggered, this, [&sort] { sort.setDirection(false); });
    connect(m_menu.miEingabereihenfolge1, &QAction::triggered, this, [&sort] { sort.showInputOrder(); });
}

void DataPageCommands::connectRecordItems()
{
    const QList<QAction *> items = m_menu.recordItems();
    // The handler gets the position in recordItems(), which recordItem() uses as index into its
    // table of buttons.
    for (int i = 0; i < items.size(); ++i)
        connect(items[i], &QAction::triggered, this, [this, i] { recordItem(i); });
}

void DataPageCommands::recordItem(int index)
{
    using B = dataset::DBNavigator::Button;
    // Must keep the order of MainMenu::recordItems() and of the table in
    // MainMenu::updateRecordMenu(): index 5, for example, is miEdit there and B::Edit here. A new
    // record item has to go into all three at the same place.
    static constexpr B buttons[] = {B::First, B::Prior, B::Next,   B::Last,  B::Insert,
                                    B::Edit,  B::Post,  B::Delete, B::Cancel};
    // The items are enabled while their menu is closed, so a shortcut can arrive on another page;
    // it must not touch the record there.
    if (!m_isDataPage())
        return;
    const B button = buttons[index];
    m_page.navigator()->click(button);
    if (button == B::Edit)
        m_page.edit(1)->setFocus();
}

void DataPageCommands::connectEditItems()
{
    // The focus is looked up when the command runs, not when it is connected, so one connection
    // serves whichever control is in use. With the focus on another kind of widget, or on none,
    // nothing happens.
    const auto onFocused = [this](QAction *item, auto lineEditCommand, auto memoCommand) {
        connect(item, &QAction::triggered, this, [lineEditCommand, memoCommand] {
            QWidget *focus = QApplication::focusWidget();
            if (auto *edit = qobject_cast<QLineEdit *>(focus))
                lineEditCommand(edit);
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(focus))
                memoCommand(memo);
        });
    };
    // Cut, paste and delete change the text, which the controls' own commands do even in a
    // read-only control: here they leave such a control alone.
    const auto onWritable = [onFocused](QAction *item, auto lineEditCommand, auto memoCommand) {
        onFocused(
            item,
            [lineEditCommand](QLineEdit *e) {
                if (!e->isReadOnly())
                    lineEditCommand(e);
            },
            [memoCommand](QPlainTextEdit *m) {
                if (!m->isReadOnly())
                    memoCommand(m);
            });
    };
    onFocused(
        m_menu.miUndo, [](QLineEdit *e) { e->undo(); }, [](QPlainTextEdit *m) { m->undo(); });
    onWritable(
        m_menu.miCut, [](QLineEdit *e) { e->cut(); }, [](QPlainTextEdit *m) { m->cut(); });
    onFocused(
        m_menu.miCopy, [](QLineEdit *e) { e->copy(); }, [](QPlainTextEdit *m) { m->copy(); });
    onWritable(
        m_menu.miPaste, [](QLineEdit *e) { e->paste(); }, [](QPlainTextEdit *m) { m->paste(); });
    onFocused(
        m_menu.miAllesmarkieren1, [](QLineEdit *e) { e->selectAll(); },
        [](QPlainTextEdit *m) { m->selectAll(); });
    onWritable(
        m_menu.miClear,
        [](QLineEdit *e) {
            // A data-bound edit has to bring its data set into editing before its text changes.
            // Without a data set, or when runGuarded() gives false, the text stays as it is. Other
            // line edits, such as an unbound search field, skip this block.
            if (auto *bound = qobject_cast<dataset::DBEdit *>(e)) {
                dataset::DataSet *set = bound->dataSource() ? bound->dataSource()->dataSet() : nullptr;
                if (!set || !dataset::runGuarded(bound->dataSource(), [set] { set->edit(); }))
                    return;
            }
            // With no selection del() removes the character right of the cursor, while the memo
            // command below removes a selection or nothing.
            e->del();
        },
        [](QPlainTextEdit *m) { m->textCursor().removeSelectedText(); });
}
