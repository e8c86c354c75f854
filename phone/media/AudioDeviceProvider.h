#pragma once

#include <QAudioDeviceInfo>

#include <memory>

// The system's audio input devices as the microphone watch sees them. Any
// thread.
class AudioDeviceProvider
{
public:
    virtual ~AudioDeviceProvider();
    // The null device when there is none.
    virtual QAudioDeviceInfo defaultInputDevice() = 0;
    virtual int inputDeviceCount() = 0;

    static std::shared_ptr<AudioDeviceProvider> system();
};
