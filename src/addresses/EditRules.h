#pragma once

#include "state/AppState.h"

#include <QObject>
#include <QString>

namespace calendar {
class Clock;
}
namespace dataset {
class DataSet;
class Field;
} // namespace dataset
namespace platform {
class Prompts;
}

namespace addresses {

class AddressData;
class SortOrder;

// The rules that hold while an address is entered, changed, posted, discarded or deleted,
// as handlers of TMain and of its twin QMain: the calculated fields, the tolerant birth date
// entry, "/" -> "-" in the telephone numbers, the question before a post nobody asked for,
// the upkeep of GBS and GBSi on every post, and the sort index taken off while TMain is
// edited (state.gClearIndexBeforeEdit). A write the table refuses is shown as a message and
// keeps the record in edit or insert mode (reportWriteErrors).
// install() replaces the handlers the rules use on both data sets. Everything passed must
// outlive this object; the prompts never get a parent window from here.
class EditRules : public QObject {
    Q_OBJECT

public:
    EditRules(AppState &state, AddressData &data, SortOrder &sort, platform::Prompts &prompts,
              const calendar::Clock &clock, QObject *parent = nullptr);

    void install();

    // The address shown through SMain for messages: "<?>" without surname, else surname and
    // the first names present, each in German upper case, separated by blanks.
    [[nodiscard]] QString RecordCaption() const;
    // The text of the question before a post.
    [[nodiscard]] QString postQuestion() const;

signals:
    void surnameFocusWanted();  // a new record was started
    void birthdayFocusWanted(); // a birth date was refused
    void tableEdited();         // TMain went into edit mode
    void tablePosted();         // TMain posted (before its sort order is applied again)
    void queryPosted();         // QMain posted
    void tableDeleted();        // TMain deleted a record

private:
    void installCommon(dataset::DataSet &set, bool isTable);
    void installTable();
    void calcFields(dataset::DataSet &set);
    void afterInsert(dataset::DataSet &set);
    void beforePost(dataset::DataSet &set);
    void afterPost(dataset::DataSet &set);
    void keepBirthdayKeys(dataset::DataSet &set);
    void removeIndexBeforeEditing();
    void birthdayText(dataset::Field &field, const QString &text);

    AppState &m_state;
    AddressData &m_data;
    SortOrder &m_sort;
    platform::Prompts &m_prompts;
    const calendar::Clock &m_clock;
};

} // namespace addresses
