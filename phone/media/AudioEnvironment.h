#pragma once

#include <QString>

#include <functional>
#include <memory>

class AudioClock;
class AudioDeviceProvider;
class AudioSourceFactory;

// What the microphone forwarding reaches outside itself: the input devices,
// the recordings, the push thread's clock, where the sound goes, and how often
// the devices are looked at. system() is the phone window's; tests replace parts.
struct AudioEnvironment
{
    std::shared_ptr<AudioDeviceProvider> devices;
    std::shared_ptr<AudioSourceFactory> sources;
    std::shared_ptr<AudioClock> clock;
    // Called on the push thread with each chunk.
    std::function<void(const char *data, int len)> sink;
    // Asked when the phone opens its microphone: why the sound cannot reach
    // the sink, empty when it can. None: it always can.
    std::function<QString()> sinkProblem;
    int watchIntervalMs = 2000;

    // The system's devices and recordings, the steady clock, the shared-memory ring.
    static AudioEnvironment system();
};
