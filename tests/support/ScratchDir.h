#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A new temporary folder for tables the engine writes, on a RAM disk (/dev/shm) when there is a
// writable one: every engine write is synced, which costs nothing there. For tests about file
// contents and behaviour, not about durability. Check isValid() on the result.
[[nodiscard]] std::unique_ptr<QTemporaryDir> scratchDir(const QString &testName);

} // namespace testsupport
