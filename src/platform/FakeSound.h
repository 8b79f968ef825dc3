#pragma once

#include "platform/Sound.h"

#include <QStringList>

namespace platform {

// Sound for tests: records every file asked to play; plays nothing. play()
// returns the settable result (true by default).
class FakeSound final : public Sound {
public:
    void setResult(bool plays) { m_result = plays; }

    bool play(const QString &waveFile) override
    {
        m_played.append(waveFile);
        return m_result;
    }

    [[nodiscard]] const QStringList &played() const { return m_played; }

private:
    bool m_result = true;
    QStringList m_played;
};

} // namespace platform
