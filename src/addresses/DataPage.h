#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace dataset {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class DataSource;
} // namespace dataset
namespace platform {
class Prompts;
}

namespace addresses {

// The data page TABEingabe: the entry form of bound edits, the address grid DBGrid4, the
// search filter row and the navigator DBNavigator1, all bound to the data source SMain.
// This is the page's frame with every component in its place; the editing rules, sort
// orders, filter and presentation details of the page are built on it.
// source and prompts must outlive the page.
class DataPage : public QWidget {
    Q_OBJECT

public:
    DataPage(dataset::DataSource &source, platform::Prompts &prompts, QWidget *parent = nullptr);

    [[nodiscard]] dataset::DBGrid *addressGrid() const { return DBGrid4; }
    // Tool tips of the navigator and the filter buttons on or off.
    void setShowHints(bool show);
    // Selects "Nachname" as the field of the search filter.
    void presetSearchField();
    // Widths of the address grid's columns 0 to 12 for a window width.
    void ScaleAddressColumns(int windowWidth);

signals:
    // An arrow key was released in the address grid: the e-mail button must be refreshed.
    void mailButtonUpdateNeeded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createForm();
    void createFilterRow(QWidget *parent);
    [[nodiscard]] QWidget *createGrid();
    [[nodiscard]] dataset::DBEdit *addEdit(int number, const QString &field, const QString &hint);

    dataset::DataSource &m_source;
    platform::Prompts &m_prompts;
    QWidget *Panel9 = nullptr;
    QWidget *Panel10 = nullptr;
    dataset::DBGrid *DBGrid4 = nullptr;
    dataset::DBNavigator *DBNavigator1 = nullptr;
    dataset::DBMemo *DBMemo1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SPFiltern = nullptr;
    QToolButton *SPUndoFiltern = nullptr;
};

} // namespace addresses
