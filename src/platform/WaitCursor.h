#pragma once

#include <QApplication>

namespace platform {

// The hourglass for the lifetime of the object; the previous cursor comes back on every way
// out of the scope. GUI thread only.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace platform
