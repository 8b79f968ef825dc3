#pragma once

#include <QtGlobal>

namespace platform {

// The operating-system version as the program's version tests see it. On Linux
// we report major 10, so the code paths meant for current systems run; tests
// pass other values to reach the paths for older systems.
struct WindowsVersion {
    quint16 major = 10;
    quint16 minor = 0;

    // The version of the running system (Linux: 10.0). Never fails.
    [[nodiscard]] static WindowsVersion current() { return {}; }

    // Packed form: major in the low 16 bits, minor in the high 16 bits.
    [[nodiscard]] constexpr quint32 packed() const { return quint32(major) | (quint32(minor) << 16); }
    [[nodiscard]] static constexpr WindowsVersion fromPacked(quint32 value)
    {
        return {quint16(value & 0xFFFFu), quint16(value >> 16)};
    }

    friend constexpr bool operator==(WindowsVersion, WindowsVersion) = default;
};

} // namespace platform
