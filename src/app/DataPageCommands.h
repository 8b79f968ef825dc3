#pragma once

#include <QObject>

#include <functional>

class MainMenu;
struct AppState;
namespace addresses {
class DataPage;
}

// The menu commands of the data page and the states of the menus when they open: the sort
// menu, the record menu (through the navigator), the edit menu (on the focused edit), and the
// editing-dependent items of "&Datei", "&Optionen" and "O&rganisation".
// isDataPage tells whether the data page is the active page. Everything passed must outlive
// this object.
class DataPageCommands : public QObject {
    Q_OBJECT

public:
    DataPageCommands(MainMenu &menu, addresses::DataPage &page, AppState &state,
                     std::function<bool()> isDataPage, QObject *parent = nullptr);

    void mmiDatei1Click();
    void mmiOptionenClick();
    void mmiOrganisation1Click();
    void mmiDatensatz1Click();
    void mmiBearbeiten1Click();

private:
    void connectSortItems();
    void connectRecordItems();
    void connectEditItems();
    void recordItem(int index);
    [[nodiscard]] bool editing() const;

    MainMenu &m_menu;
    addresses::DataPage &m_page;
    AppState &m_state;
    std::function<bool()> m_isDataPage;
};
