#pragma once

#include <QString>

namespace platform {

// Plays wave files without waiting for their end.
class Sound {
public:
    virtual ~Sound() = default;

    // Starts playing a wave file in the background, replacing a sound still
    // playing. A missing or non-wave file, or a system without audio output,
    // plays nothing and returns false; nothing is reported to the user.
    virtual bool play(const QString &waveFile) = 0;
};

// True when the file exists and starts like a RIFF WAVE file.
[[nodiscard]] bool looksLikeWaveFile(const QString &path);

} // namespace platform
