/*
 * Plays wave files through one QSoundEffect, made at the first play and reused, so a new sound
 * cuts off the one before.
 */
#include "platform/QtSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

QtSound::QtSound(OutputCheck outputCheck) : m_outputCheck(std::move(outputCheck))
{
    // Filled in here so that play() can call the check without testing it; calling an empty
    // std::function would throw.
    if (!m_outputCheck)
        m_outputCheck = &QtSound::hasAudioOutput;
}

QtSound::~QtSound() = default;

bool QtSound::hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtSound::play(const QString &waveFile)
{
    if (!looksLikeWaveFile(waveFile) || !m_outputCheck())
        return false;
    if (m_effect)
        m_effect->stop();
    else
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(waveFile));
    m_effect->play(); // starts once loaded; we do not wait
    return true;
}

} // namespace platform
