#pragma once

#include <QtGlobal>

#include <functional>

namespace dataset {

class DataSet;
class DataSource;
class Field;

// The connection of one bound control (or model) to a DataSource: it is told what happens
// to the data set behind the source and can write its typed input back.
//
// The control owns its link. A link registers with its source on setDataSource() and
// unregisters on destruction; a source or data set that goes away detaches the link
// (dataSource() / dataSet() become nullptr and activeChanged() is called).
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    void setDataSource(DataSource *source);
    [[nodiscard]] DataSource *dataSource() const { return m_source; }
    [[nodiscard]] DataSet *dataSet() const; // nullptr without source or data set
    [[nodiscard]] bool isActive() const;    // a data set is bound and open

    // Runs an operation on behalf of the user: dataset::Abort is swallowed, any other
    // exception is handed to the source's error reporter. True when `operation` completed.
    bool guarded(const std::function<void()> &operation) const;

    // Notifications, called by the source. While the data set's controls are disabled only
    // updateData() arrives; the enabling then sends dataSetChanged() and stateChanged().
    virtual void activeChanged() {}              // opened, closed, or source/data set re-bound
    virtual void stateChanged() {}               // browse/edit/insert changed
    virtual void dataSetChanged() {}             // any row and the current record may have changed
    virtual void recordChanged(const Field *) {} // nullptr: the whole current record or position
    virtual void rowsAboutToBeInserted(qint64 /*first*/, qint64 /*last*/) {}
    virtual void rowsInserted() {}
    virtual void rowsAboutToBeRemoved(qint64 /*first*/, qint64 /*last*/) {}
    virtual void rowsRemoved() {}
    // Write typed input into the record now (before a post or an implicit post). May throw
    // dataset::Abort or engine::Error to stop the operation.
    virtual void updateData() {}

private:
    friend class DataSource;
    DataSource *m_source = nullptr;
};

} // namespace dataset
