#include "platform/AudioPlatform.h"

#include "platform/LinuxAudioPlatform.h"

#include <atomic>

namespace {
std::atomic<AudioPlatform *> installed { nullptr };
} // namespace

AudioPlatform::~AudioPlatform() = default;

AudioPlatform *AudioPlatform::instance()
{
    if (AudioPlatform *p = installed.load())
        return p;
    static LinuxAudioPlatform system;
    return &system;
}

void AudioPlatform::setInstance(AudioPlatform *platform)
{
    installed.store(platform);
}
