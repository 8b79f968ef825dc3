#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace dataset {

class DataLink;
class DataSet;
class Field;

// Binds controls (through their DataLinks) to a data set, and offers the data set's changes
// as Qt signals to application code. Does not own the data set; a data set that is destroyed
// detaches itself (telling the links, without signals). Re-binding is allowed at any time.
class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    void setDataSet(DataSet *dataSet);
    [[nodiscard]] DataSet *dataSet() const { return m_dataSet; }

    // Where bound controls send failures of user actions (everything except dataset::Abort).
    // Without a reporter the message goes to qWarning().
    using ErrorReporter = std::function<void(const QString &message)>;
    void setErrorReporter(ErrorReporter reporter) { m_reporter = std::move(reporter); }
    void reportError(const std::exception &error) const;

signals:
    // The current record, a field of it (field != nullptr) or all rows changed, or the
    // current position moved. Not sent while the data set's controls are disabled.
    void dataChange(const dataset::Field *field);
    // Opened, closed, or the mode changed.
    void stateChange();

private:
    friend class DataLink;
    friend class DataSet;
    void addLink(DataLink *link);
    void removeLink(DataLink *link);
    template <typename Fn> void forEachLink(Fn &&fn);

    // Called by the data set.
    void notifyActive();
    void notifyState();
    void notifyDataSet();
    void notifyRecord(const Field *field);
    void notifyAboutToInsert(qint64 first, qint64 last);
    void notifyInserted();
    void notifyAboutToRemove(qint64 first, qint64 last);
    void notifyRemoved();
    void notifyUpdateData();
    void dataSetDestroyed();

    DataSet *m_dataSet = nullptr;
    std::vector<DataLink *> m_links;
    ErrorReporter m_reporter;
};

// The message of an exception for the user: engine::Error's message, else what().
[[nodiscard]] QString errorMessage(const std::exception &error);

// Runs an operation on behalf of the user: dataset::Abort is swallowed, any other exception
// goes to the source's error reporter (qWarning() without source). True when it completed.
bool runGuarded(const DataSource *source, const std::function<void()> &operation);

} // namespace dataset
