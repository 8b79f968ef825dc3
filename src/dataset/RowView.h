#pragma once

#include "dataset/RecordProvider.h"

#include <QCache>

#include <vector>

namespace dataset {

// The rows a data set shows over the rows of its provider, and a cache of rows read for grids.
//
// Two adjustments let the data set tell views about a change in two steps ("about to",
// "done") while the provider has already changed: a virtual row (the record being inserted,
// or a record that is about to leave its place), shown by the data set from its own buffer,
// and a hidden provider row (a written record not yet announced at its new place).
// Without adjustments view rows and provider rows are the same.
class RowView {
public:
    using Buffer = std::vector<engine::Value>;

    // Starts over on a provider (nullptr: closed): no adjustments, empty cache.
    void reset(RecordProvider *provider);
    // After the provider's rows changed: count read again, cache emptied. Keeps adjustments.
    void invalidate();

    [[nodiscard]] qint64 count() const;
    // The provider row of a view row; -1 for the virtual row. Precondition 0 <= row < count().
    [[nodiscard]] qint64 toProvider(qint64 row) const;
    [[nodiscard]] qint64 providerCount() const { return m_providerCount; }

    [[nodiscard]] qint64 virtualRow() const { return m_virtualRow; }
    void setVirtualRow(qint64 row) { m_virtualRow = row; }
    [[nodiscard]] qint64 hiddenRow() const { return m_hiddenRow; }
    void setHiddenRow(qint64 providerRow) { m_hiddenRow = providerRow; }

    // Cached rows by provider row; nullptr when not cached.
    [[nodiscard]] const Buffer *cached(qint64 providerRow) const { return m_cache.object(providerRow); }
    const Buffer &store(qint64 providerRow, Buffer buffer);

private:
    RecordProvider *m_provider = nullptr;
    qint64 m_providerCount = 0;
    qint64 m_virtualRow = -1;
    qint64 m_hiddenRow = -1;
    QCache<qint64, Buffer> m_cache{512};
};

} // namespace dataset
