#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QToolButton;

namespace platform {
class Prompts;
}

namespace dataset {

class DataSource;

// A row of buttons that moves through and edits the data set of a DataSource.
//
// Enabling (for hidden buttons too, so that menu items can copy it), with an open data set:
//   First, Prior  unless the current row is the first;
//   Next, Last    unless the current row is the last;
//   Insert        when the data set can be modified;
//   Delete        when it can be modified and is not empty;
//   Edit          when it can be modified and is not in edit or insert mode;
//   Post, Cancel  while in edit or insert mode;
//   Refresh       always.
// Everything is disabled while the data set is closed or unbound.
//
// A click runs beforeAction (which may throw dataset::Abort to skip the action), then the
// action; Delete first asks "Datensatz löschen?" (OK / Cancel) when confirmDelete is on.
// dataset::Abort is swallowed; other failures go to the DataSource's error reporter.
class DBNavigator : public QWidget {
    Q_OBJECT

public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int buttonCount = 10;

    explicit DBNavigator(QWidget *parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(DataSource *source); // not owned; may be nullptr
    [[nodiscard]] DataSource *dataSource() const;
    // The prompts for the delete question; not owned. Default: the Qt message boxes.
    void setPrompts(platform::Prompts *prompts) { m_prompts = prompts; }

    // Shows exactly these buttons, in the fixed order of Button.
    void setVisibleButtons(const QList<Button> &buttons);
    [[nodiscard]] bool isButtonVisible(Button button) const;
    // One tooltip per button in the order of Button (First ... Refresh); missing ones are empty.
    void setHints(const QStringList &hints);
    [[nodiscard]] const QStringList &hints() const { return m_hints; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    [[nodiscard]] bool confirmDelete() const { return m_confirmDelete; }

    [[nodiscard]] bool isButtonEnabled(Button button) const;
    [[nodiscard]] QToolButton *button(Button button) const;
    // The same as a click on the button, also when the button is hidden; nothing when disabled.
    void click(Button button);

    // Runs before every action with the button clicked; may throw dataset::Abort.
    std::function<void(Button)> beforeAction;

signals:
    // After an action ran (also when the data set refused it).
    void clicked(dataset::DBNavigator::Button button);

private:
    class Link;

    void updateButtons();
    void act(Button button);
    [[nodiscard]] bool askDelete();

    std::unique_ptr<Link> m_link;
    std::array<QToolButton *, buttonCount> m_buttons{};
    std::array<bool, buttonCount> m_enabled{};
    QStringList m_hints;
    bool m_confirmDelete = true;
    platform::Prompts *m_prompts = nullptr;
    std::unique_ptr<platform::Prompts> m_ownPrompts;
};

} // namespace dataset
