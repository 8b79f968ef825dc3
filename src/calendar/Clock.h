#pragma once

#include <QDateTime>

namespace calendar {

// Source of the current moment. Every date rule that depends on "today" asks a
// Clock, so tests can fix the day. Implementations must be usable from the GUI
// thread; they keep no hidden global state.
class Clock {
public:
    virtual ~Clock() = default;
    // Current local date and time.
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Convenience: the date part of now().
    [[nodiscard]] QDate today() const { return now().date(); }
};

// The real wall clock (local time).
class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still at a given moment until it is set or advanced.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_now(std::move(moment)) {}
    explicit FixedClock(QDate day) : m_now(day, QTime(12, 0)) {}
    [[nodiscard]] QDateTime now() const override { return m_now; }
    void set(QDateTime moment) { m_now = std::move(moment); }
    void setDate(QDate day) { m_now = QDateTime(day, m_now.time()); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

// The process-wide real clock; stateless, so sharing it is safe.
[[nodiscard]] inline const Clock &systemClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace calendar
