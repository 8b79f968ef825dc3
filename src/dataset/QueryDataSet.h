#pragma once

#include "dataset/DataSet.h"

#include <QStringList>

namespace dataset {

class Session;

// A data set over the result of a SELECT statement on the tables of a data folder. With
// requestLive set, a "SELECT * FROM table" result can be changed (the changes go to the
// table); every other result is read-only. Other statements (CREATE TABLE, ALTER TABLE,
// CREATE INDEX, DROP INDEX) are run with execSql().
//
// The statement is a list of lines, joined with line breaks. The settings can only change
// while the data set is closed (UsageError otherwise). Statement errors are engine::Error
// (Syntax with the position, NotFound for unknown tables, columns or indexes).
class QueryDataSet : public DataSet {
    Q_OBJECT

public:
    // The session must outlive the data set.
    explicit QueryDataSet(Session &session, QObject *parent = nullptr);
    ~QueryDataSet() override;

    void setDatabaseName(const QString &folder);
    [[nodiscard]] const QString &databaseName() const { return m_databaseName; }
    void setSql(const QStringList &lines);
    void addSqlLine(const QString &line);
    void clearSql();
    [[nodiscard]] const QStringList &sql() const { return m_sql; }
    [[nodiscard]] QString statementText() const { return m_sql.join(u'\n'); }
    void setRequestLive(bool live);
    [[nodiscard]] bool requestLive() const { return m_requestLive; }

    // Runs the statement without a result; needs the data set closed (UsageError).
    void execSql();

protected:
    [[nodiscard]] std::unique_ptr<RecordProvider> createProvider() override;

private:
    Session &m_session;
    QString m_databaseName;
    QStringList m_sql;
    bool m_requestLive = false;
};

} // namespace dataset
