#pragma once

#include "engine/FileSystem.h"

#include <memory>

namespace engine {

// Wraps another file system and counts the steps that change the disk (write, truncate, sync,
// create, remove, rename, folder sync). A test arms it to misbehave at step n:
//  - Fail:  step n throws Error(Io) and is not performed; later steps work again.
//  - Crash: step n is cut off (a write is performed for its first half only), then step n and
//           every later disk step throw Error(Io), as if the process had died at that moment.
// Reads and locks are passed through. The wrapped file system must outlive this one.
// A step delay slows every step down (for tests that kill a writing process at random moments).
class FaultyFileSystem final : public FileSystem {
public:
    enum class Mode { Off, Fail, Crash };

    explicit FaultyFileSystem(FileSystem &inner);

    std::unique_ptr<File> open(const QString &path, OpenFlag flag) override;
    bool exists(const QString &path) override;
    qint64 sizeOf(const QString &path) override;
    void remove(const QString &path) override;
    void rename(const QString &from, const QString &to) override;
    void syncFolderOf(const QString &path) override;

    void arm(Mode mode, int step);
    // Waits this long before every step, so that a test killing the process lands between steps.
    void setStepDelay(int milliseconds) { m_delayMs = milliseconds; }
    // Steps counted since construction or the last arm().
    [[nodiscard]] int steps() const { return m_steps; }
    [[nodiscard]] bool crashed() const { return m_crashed; }

    // Counts one step; returns true when the step may run in full. Throws when it must fail.
    // `partial` is set when a Crash cuts this step off after doing part of it.
    bool step(const QString &what, const QString &path, bool *partial = nullptr);

private:
    FileSystem &m_inner;
    Mode m_mode = Mode::Off;
    int m_failAt = -1;
    int m_steps = 0;
    bool m_crashed = false;
    int m_delayMs = 0;
};

} // namespace engine
