#pragma once

#include "engine/Error.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <functional>

// Runs body, turning any exception into a skipped benchmark with its message.
inline void guarded(benchmark::State &state, const std::function<void()> &body)
{
    try {
        body();
    } catch (const engine::Error &e) {
        state.SkipWithError(e.message().toUtf8().constData());
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}
