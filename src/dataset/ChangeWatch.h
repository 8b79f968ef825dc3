#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QTimer;

namespace dataset {

class DataSet;

// Lets data sets follow the changes others make to their tables while the program is idle:
// on a short timer it asks every watched data set to take in outside changes
// (DataSet::refreshIfChanged: browse mode only, no post, the current record stays current).
// The check costs one look at the table's header per data set when nothing changed.
// Does not own the data sets; one that is destroyed is dropped from the watch.
class ChangeWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    explicit ChangeWatch(QObject *parent = nullptr);

    void watch(DataSet *set);
    // The timer; its objectName is "TimerChangeWatch". Runs from construction.
    [[nodiscard]] QTimer *timer() const { return m_timer; }

    // One round of checks now (what the timer does). Failures of a data set (the table became
    // unreadable) are left to the next user action, which reports them.
    void check();

signals:
    // A watched data set read its rows again because its table changed.
    void changed(dataset::DataSet *set);

private:
    QTimer *m_timer;
    std::vector<QPointer<DataSet>> m_sets;
};

} // namespace dataset
