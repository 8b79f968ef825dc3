#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace calendar {
class Clock;
}
namespace dataset {
class DBGrid;
}
namespace platform {
class Prompts;
}

namespace addresses {

class AddressData;

// The search filter row of the data page: the field box ComboBox1, the value Edit1 and the
// buttons SPFiltern and SPUndoFiltern. The filter is the record filter of TMain and QMain,
// always set alike, and narrows the address grid with every keystroke.
// A record being edited goes through the post question first; Cancel there leaves the filter
// as it was. Everything passed must outlive this object.
class SearchFilter : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QComboBox *ComboBox1;
        QLineEdit *Edit1;
        QToolButton *SPFiltern;
        QToolButton *SPUndoFiltern;
        dataset::DBGrid *DBGrid4;
    };

    SearchFilter(AddressData &data, platform::Prompts &prompts, const calendar::Clock &clock,
                 const Controls &controls, QObject *parent = nullptr);

    // Filters by value in the field of entry; the messages of the value's checks stop it
    // with the filter unchanged. An empty value clears the filter.
    void SetSearchFilter(const QString &value, const QString &entry);
    // Filtering off on both data sets; the filter text and Edit1 stay.
    void ClearSearchFilter();
    // SPFiltern: a value and no filter; SPUndoFiltern: a filter.
    void UpdateFilterButtons();
    // A change of Edit1 or ComboBox1.
    void Edit1Change();

signals:
    void statusUpdateNeeded();
    void mailButtonUpdateNeeded();

private:
    void applyFilter(const QString &filter);
    void setGridHint(const QString &hint);
    void filterFailed();

    AddressData &m_data;
    platform::Prompts &m_prompts;
    const calendar::Clock &m_clock;
    Controls m_controls;
};

// The grid's hint while no filter is set.
[[nodiscard]] QString unfilteredGridHint();

} // namespace addresses
