#pragma once

#include "state/AppState.h"

#include <QList>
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
namespace calendar {
class Clock;
}

namespace addresses {

class AddressData;
class EditRules;
class SearchFilter;
class SortOrder;

// The data page TABEingabe: the entry form of bound edits, the address grid DBGrid4, the
// search filter row and the navigator DBNavigator1, all bound to the data source SMain.
// The page owns its rules: EditRules on TMain and QMain, SortOrder and SearchFilter, and
// colours the focused input control and an implausible birth date.
// state, data, prompts and clock must outlive the page.
class DataPage : public QWidget {
    Q_OBJECT

public:
    DataPage(AppState &state, AddressData &data, platform::Prompts &prompts, const calendar::Clock &clock,
             QWidget *parent = nullptr);
    ~DataPage() override;

    [[nodiscard]] dataset::DBGrid *addressGrid() const { return DBGrid4; }
    [[nodiscard]] dataset::DBNavigator *navigator() const { return DBNavigator1; }
    [[nodiscard]] SortOrder &sortOrder() const { return *m_sort; }
    [[nodiscard]] EditRules &editRules() const { return *m_rules; }
    [[nodiscard]] SearchFilter &searchFilter() const { return *m_filter; }
    // The bound edit DBEdit<number> (1..14).
    [[nodiscard]] dataset::DBEdit *edit(int number) const;
    // The search value edit of the filter row.
    [[nodiscard]] QLineEdit *searchValueEdit() const { return Edit1; }

    // Colours on entering a control of the page: window colour for every input control,
    // the birth date's plausibility, then the focus colour for the focused input control.
    void HighlightActiveEdit(QWidget *focused);
    void ResetEditColors();
    // DBEdit4 light red when the shown birth date lies in the future or more than 47481
    // days back; the window colour otherwise.
    void ShowBirthdayValidity();
    // Focus to the surname edit, the record staying current.
    void DBGrid4DblClick();
    // Tool tips of the navigator and the filter buttons on or off.
    void setShowHints(bool show);
    // Selects "Nachname" as the field of the search filter.
    void presetSearchField();
    // Widths of the address grid's columns 0 to 12 for a window width.
    void ScaleAddressColumns(int windowWidth);

signals:
    // The status bar panels of the page must be refreshed.
    void statusUpdateNeeded();
    // An arrow key was released in the address grid: the e-mail button must be refreshed.
    void mailButtonUpdateNeeded();
    // An address was posted or deleted through the page's data sets.
    void addressesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createForm();
    void createFilterRow(QWidget *parent);
    [[nodiscard]] QWidget *createGrid();
    [[nodiscard]] dataset::DBEdit *addEdit(int number, const QString &field, const QString &hint);
    void createRules();
    void connectRules();
    void watchFocus();
    [[nodiscard]] bool labelPanelClicked(QObject *watched);

    AppState &m_state;
    AddressData &m_data;
    dataset::DataSource &m_source;
    platform::Prompts &m_prompts;
    const calendar::Clock &m_clock;
    SortOrder *m_sort = nullptr;
    EditRules *m_rules = nullptr;
    SearchFilter *m_filter = nullptr;
    QList<dataset::DBEdit *> m_edits;
    QList<QWidget *> m_labelPanels;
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
