#pragma once

#include <QAudioDeviceInfo>
#include <QList>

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

    // The system's: Qt's default input, or else fallbackInput() of its devices.
    static std::shared_ptr<AudioDeviceProvider> system();

    // Qt gives up, for the whole process, on a sound server that did not
    // answer when the process first asked. The ALSA devices reach the sound
    // server anew at each opening: "pulse" (a server that starts later is
    // still found), else "default". Null when neither is listed.
    static QAudioDeviceInfo fallbackInput(const QList<QAudioDeviceInfo> &devices);
};
