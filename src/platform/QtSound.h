#pragma once

#include "platform/Sound.h"

#include <functional>
#include <memory>

class QSoundEffect;

namespace platform {

// Sound through QSoundEffect. Without an audio output QSoundEffect would claim
// to play forever, so the output is checked before each play.
class QtSound final : public Sound {
public:
    using OutputCheck = std::function<bool()>;

    // outputCheck: tells whether an audio output exists; empty uses hasAudioOutput().
    explicit QtSound(OutputCheck outputCheck = {});
    ~QtSound() override;

    bool play(const QString &waveFile) override;

    // True when the system lists at least one audio output.
    [[nodiscard]] static bool hasAudioOutput();

private:
    OutputCheck m_outputCheck;
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace platform
