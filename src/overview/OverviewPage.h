#pragma once

#include "overview/OverviewRows.h"
#include "state/AppState.h"

#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace calendar {
class Clock;
}
namespace dataset {
class DataSet;
class DBGrid;
class DataSource;
class QueryDataSet;
class Session;
} // namespace dataset
namespace platform {
class Prompts;
}

namespace overview {

// The birthday overview page TABAusgabe: the today, look-ahead and month blocks with their
// headings, counters, month and year boxes, the queries QGeb1-QGeb3 with their data sources
// and grids, the blinking of today's grid (TimerGrid) and the grid popup menu PMGrid.
//
// It runs the searches on state.gDBPath through session, computes the rows' calculated fields
// with clock, and reports search failures through prompts (messages 112 and 114). What the
// user asks of a row (e-mail, open the record) and the refresh of the e-mail button are
// signalled to the window. state, session, clock and prompts must outlive the page.
class OverviewPage : public QWidget {
    Q_OBJECT

public:
    OverviewPage(AppState &state, dataset::Session &session, const calendar::Clock &clock,
                 platform::Prompts &prompts, QWidget *parent = nullptr);
    ~OverviewPage() override;

    // The e-mail tool button: the month search enables it by the current row, the popup menu
    // follows its state. Not owned; must outlive the page.
    void setMailButton(QWidget *button) { m_mailButton = button; }

    // Three years centred on currentYear, the middle one selected.
    void fillYearBox(int currentYear);

    // Fills the day table from today, selects today's month in CBMon (without a search) and
    // sets the month pattern.
    void Strintgeber();
    // The today and look-ahead searches; a failure shows message 112 and ends both.
    void SearchTodayAndAhead();
    // The month search for a month pattern; a failure shows message 114.
    void SearchMonth(const QString &pattern);
    // Strintgeber, both searches and the month search for the current month. Failures the
    // searches do not report themselves are thrown.
    void refresh();
    // True while the box of message 112 or 114 is open.
    [[nodiscard]] bool searchMessageOpen() const { return m_searchMessageOpen; }

    // Colours columns 0 to 7 of an overview grid for its hit count.
    void ColorGridColumns(dataset::DBGrid *grid, int count);
    // Column widths for a window width, panel heights for a window height.
    void ScaleOverviewColumns(int windowWidth);
    void scalePanels(int windowHeight);

    // One step of the blinking of today's grid (the handler of TimerGrid).
    void TimerGridTimer();
    [[nodiscard]] int blinkCount() const { return m_blinkCount; }
    void resetBlinkCount() { m_blinkCount = 0; }
    void stopBlinking();

    // Places a bar above the today block (the page takes it over).
    void addTopBar(QWidget *bar);

    // Closes the three queries; nothing holds the table afterwards.
    void closeQueries();

    // The overview grid that has the input focus, or nullptr.
    [[nodiscard]] dataset::DBGrid *focusedGrid() const;
    // A field of the current row of the focused grid's query; empty without a focused grid.
    [[nodiscard]] QString focusedGridText(const QString &field) const;
    // The record number of the focused grid's current row; 0 without a focused grid or row.
    [[nodiscard]] qint64 focusedRecordNumber() const;
    // The e-mail button rule of this page: a focused grid whose current row has an e-mail.
    [[nodiscard]] bool mailPossible() const;
    // Gives the month grid the focus.
    void focusMonthGrid();

signals:
    // The e-mail button must be refreshed (a grid or box got the focus, a column or row
    // changed, an arrow key was released in a grid).
    void mailButtonUpdateNeeded();
    // The popup menu's e-mail item.
    void mailRequested();
    // A double click on a row or the popup menu's record item: open the record on the data page.
    void openRecordRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createBlocks();
    void createMonthBoxes(QFrame *bar);
    void createPopupMenu();
    void createQuery(OverviewKind kind);
    [[nodiscard]] dataset::DBGrid *createGrid(OverviewKind kind, QWidget *parent);
    void openQuery(OverviewKind kind, const QString &statement);
    void searchToday();
    void searchAhead();
    void showCount(OverviewKind kind, int count);
    // Shows message 112 or 114 (searchMessageOpen() meanwhile).
    void showSearchError(const QString &text);
    // A query took in others' changes of the table: its count follows.
    void followOutsideChange(dataset::DataSet *set);
    void positionOn(OverviewKind kind, const QList<int> &dayIndexes);
    void calculateRow(OverviewKind kind, dataset::QueryDataSet &query);
    void CBMonChange();
    [[nodiscard]] bool CBMonKeyDown(int key);
    void PMGridPopup(const QPoint &position);
    [[nodiscard]] dataset::QueryDataSet *queryOf(const dataset::DBGrid *grid) const;
    [[nodiscard]] dataset::DBGrid *grid(OverviewKind kind) const;
    [[nodiscard]] dataset::QueryDataSet *query(OverviewKind kind) const;
    [[nodiscard]] int columnOf(const dataset::DBGrid *grid, const QString &field) const;
    [[nodiscard]] QString currentText(const dataset::DBGrid *grid, const QString &field) const;

    AppState &m_state;
    dataset::Session &m_session;
    const calendar::Clock &m_clock;
    platform::Prompts &m_prompts;
    QWidget *m_mailButton = nullptr;
    int m_blinkCount = 0;
    bool m_searchMessageOpen = false;

    QFrame *Panel4 = nullptr;
    QFrame *Panel5 = nullptr;
    QFrame *Panel6 = nullptr;
    QLabel *BLabel1 = nullptr;
    QLabel *BLabel2 = nullptr;
    QLabel *BLabel3 = nullptr;
    QLabel *ALabel1 = nullptr;
    QLabel *ALabel2 = nullptr;
    QLabel *ALabel3 = nullptr;
    QComboBox *CBMon = nullptr;
    QComboBox *CBJahr = nullptr;
    dataset::QueryDataSet *QGeb1 = nullptr;
    dataset::QueryDataSet *QGeb2 = nullptr;
    dataset::QueryDataSet *QGeb3 = nullptr;
    dataset::DataSource *DataSource1 = nullptr;
    dataset::DataSource *DataSource3 = nullptr;
    dataset::DataSource *DataSource4 = nullptr;
    dataset::DBGrid *DBGrid1 = nullptr;
    dataset::DBGrid *DBGrid2 = nullptr;
    dataset::DBGrid *DBGrid3 = nullptr;
    QTimer *TimerGrid = nullptr;
    QMenu *PMGrid = nullptr;
    QAction *pmiEMailsenden = nullptr;
    QAction *pmiKontorastarten1 = nullptr;
};

} // namespace overview
