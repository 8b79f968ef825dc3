#pragma once

#include "dataset/DataSet.h"
#include "dataset/RecordProvider.h"
#include "engine/Error.h"

#include <algorithm>
#include <memory>

// An in-memory table for data set tests: records with ids in storage order, optionally shown
// sorted by one column, with a small filter language "Column=text" (exact, letter case
// ignored) or "Column=text*" (begins with). Counts reads so tests can show what a view fetched.
// Several providers on one table behave like cursors of one engine table: each follows the
// others' writes at its next access, and reports them through changedElsewhere().
struct MemoryTable {
    std::vector<engine::FieldDef> fields;
    std::vector<std::pair<qint64, engine::Record>> rows;
    qint64 nextId = 1;
    int sortColumn = -1; // -1: storage order
    bool readOnly = false;
    int failWrites = 0; // the next n writes throw engine::Error(Io)
    qint64 reads = 0;
    quint64 version = 0;

    void add(engine::Record record)
    {
        record.resize(fields.size());
        rows.emplace_back(nextId++, std::move(record));
        ++version;
    }
};

class MemoryProvider final : public dataset::RecordProvider {
public:
    explicit MemoryProvider(MemoryTable &table) : m_table(table)
    {
        rebuild();
        m_told = m_table.version;
    }

    const std::vector<engine::FieldDef> &fields() const override { return m_table.fields; }
    qint64 count() override
    {
        sync();
        m_told = m_table.version;
        return static_cast<qint64>(m_visible.size());
    }
    engine::Record read(qint64 row) override
    {
        sync();
        ++m_table.reads;
        return m_table.rows.at(m_visible.at(static_cast<std::size_t>(row))).second;
    }
    qint64 recordId(qint64 row) override
    {
        sync();
        return m_table.rows.at(m_visible.at(static_cast<std::size_t>(row))).first;
    }
    bool changedElsewhere() override { return m_told != m_table.version; }
    bool canModify() const override { return !m_table.readOnly; }

    qint64 insert(const engine::Record &record) override
    {
        failIfAsked();
        const qint64 id = m_table.nextId;
        m_table.add(record);
        rebuild();
        m_told = m_table.version;
        return rowOf(id);
    }
    qint64 update(qint64 row, const engine::Record &record) override
    {
        failIfAsked();
        sync();
        auto &entry = m_table.rows.at(m_visible.at(static_cast<std::size_t>(row)));
        entry.second = record;
        ++m_table.version;
        const qint64 id = entry.first;
        rebuild();
        m_told = m_table.version;
        return rowOf(id);
    }
    void remove(qint64 row) override
    {
        failIfAsked();
        m_table.rows.erase(m_table.rows.begin() +
                           static_cast<qint64>(m_visible.at(static_cast<std::size_t>(row))));
        ++m_table.version;
        rebuild();
    }
    void setFilter(const QString &text, bool enabled) override
    {
        if (enabled && !text.isEmpty())
            parseFilter(text); // throws before anything changes
        m_filterText = text;
        m_filterOn = enabled;
        rebuild();
        m_told = m_table.version;
    }
    bool refresh() override
    {
        const bool changed = m_told != m_table.version;
        sync();
        m_told = m_table.version;
        return changed;
    }

private:
    struct Condition {
        int column = -1;
        QString text;
        bool prefix = false;
    };

    Condition parseFilter(const QString &text) const
    {
        const qsizetype eq = text.indexOf(u'=');
        Condition c;
        if (eq > 0) {
            const QString name = text.left(eq).trimmed();
            for (std::size_t i = 0; i < m_table.fields.size(); ++i) {
                if (m_table.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    c.column = static_cast<int>(i);
            }
        }
        if (c.column < 0)
            throw engine::Error(engine::Error::Category::Syntax, QStringLiteral("bad filter: ") + text);
        c.text = text.mid(eq + 1).trimmed();
        c.prefix = c.text.size() > 1 && c.text.endsWith(u'*');
        if (c.prefix)
            c.text.chop(1);
        return c;
    }

    bool passes(const engine::Record &record) const
    {
        if (!m_filterOn || m_filterText.isEmpty())
            return true;
        const Condition c = parseFilter(m_filterText);
        const auto *value = std::get_if<QString>(&record[static_cast<std::size_t>(c.column)]);
        if (!value)
            return false;
        return c.prefix ? value->startsWith(c.text, Qt::CaseInsensitive)
                        : value->compare(c.text, Qt::CaseInsensitive) == 0;
    }

    void rebuild()
    {
        m_visible.clear();
        for (std::size_t i = 0; i < m_table.rows.size(); ++i) {
            if (passes(m_table.rows[i].second))
                m_visible.push_back(i);
        }
        if (m_table.sortColumn >= 0) {
            const auto column = static_cast<std::size_t>(m_table.sortColumn);
            std::stable_sort(m_visible.begin(), m_visible.end(), [&](std::size_t a, std::size_t b) {
                return m_table.rows[a].second[column] < m_table.rows[b].second[column];
            });
        }
        m_seenVersion = m_table.version;
    }

    // Follows writes of other providers on the table.
    void sync()
    {
        if (m_seenVersion != m_table.version)
            rebuild();
    }

    void failIfAsked()
    {
        if (m_table.failWrites > 0) {
            --m_table.failWrites;
            throw engine::Error(engine::Error::Category::Io, QStringLiteral("write refused"));
        }
    }

    MemoryTable &m_table;
    std::vector<std::size_t> m_visible;
    QString m_filterText;
    bool m_filterOn = false;
    quint64 m_seenVersion = 0; // the table version the rows were built from
    quint64 m_told = 0;        // the table version the data set knows about
};

class MemoryDataSet final : public dataset::DataSet {
public:
    explicit MemoryDataSet(MemoryTable &table, QObject *parent = nullptr) : DataSet(parent), m_table(table) {}

protected:
    std::unique_ptr<dataset::RecordProvider> createProvider() override
    {
        return std::make_unique<MemoryProvider>(m_table);
    }

private:
    MemoryTable &m_table;
};

// A table of people: Nr (Long), Name (Alpha 10), Born (Date), Note (Alpha 20).
inline MemoryTable peopleTable(const QStringList &names)
{
    MemoryTable table;
    table.fields = {{QStringLiteral("Nr"), engine::FieldType::Long, 4},
                    {QStringLiteral("Name"), engine::FieldType::Alpha, 10},
                    {QStringLiteral("Born"), engine::FieldType::Date, 4},
                    {QStringLiteral("Note"), engine::FieldType::Alpha, 20}};
    qint64 nr = 1;
    for (const QString &name : names)
        table.add({nr++, name, QDate(1980, 1, 1).addDays(nr), engine::Value{}});
    return table;
}

// Name of the record at a position of the table's storage (for checking what was written).
inline QString storedName(const MemoryTable &table, std::size_t index)
{
    const auto *name = std::get_if<QString>(&table.rows.at(index).second.at(1));
    return name ? *name : QString();
}
