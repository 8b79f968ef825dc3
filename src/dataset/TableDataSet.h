#pragma once

#include "dataset/DataSet.h"

namespace dataset {

class Session;

// A data set over all records of one table of a data folder, in table order (ascending key)
// or in the order of a sort index of the folder's Database. Records can be changed.
// The settings can only change while the data set is closed (UsageError otherwise); open()
// reports a missing table or index as engine::Error (NotFound) and a table held by another
// process as engine::Error (Locked) when opening exclusively.
class TableDataSet : public DataSet {
    Q_OBJECT

public:
    // The session must outlive the data set.
    explicit TableDataSet(Session &session, QObject *parent = nullptr);
    ~TableDataSet() override;

    void setDatabaseName(const QString &folder);
    [[nodiscard]] const QString &databaseName() const { return m_databaseName; }
    void setTableName(const QString &name); // e.g. "KXAdressen.db"
    [[nodiscard]] const QString &tableName() const { return m_tableName; }
    void setIndexName(const QString &name); // empty: table order
    [[nodiscard]] const QString &indexName() const { return m_indexName; }
    void setExclusive(bool exclusive);
    [[nodiscard]] bool isExclusive() const { return m_exclusive; }

protected:
    [[nodiscard]] std::unique_ptr<RecordProvider> createProvider() override;

private:
    Session &m_session;
    QString m_databaseName;
    QString m_tableName;
    QString m_indexName;
    bool m_exclusive = false;
};

} // namespace dataset
