/*
 * Hands out the audio implementation in use: the one stored by setInstance(), else a
 * LinuxAudioPlatform built on the first call that finds none installed.
 */
#include "platform/AudioPlatform.h"

#include "platform/LinuxAudioPlatform.h"

#include <atomic>

namespace {
std::atomic<AudioPlatform *> installedAudioPlatform { nullptr };
} // namespace

AudioPlatform::~AudioPlatform() = default;

AudioPlatform *AudioPlatform::instance()
{
    if (AudioPlatform *p = installedAudioPlatform.load())
        return p;
    static LinuxAudioPlatform system;
    return &system;
}

void AudioPlatform::setInstance(AudioPlatform *platform)
{
    installedAudioPlatform.store(platform);
}
