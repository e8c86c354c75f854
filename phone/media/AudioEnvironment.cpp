/*
 * Wires the microphone forwarding to the real devices, recordings, clock and shared-memory ring.
 */
#include "media/AudioEnvironment.h"

#include "media/AudioClock.h"
#include "media/AudioDeviceProvider.h"
#include "media/AudioRecordManager.h"
#include "media/AudioSource.h"

AudioEnvironment AudioEnvironment::system()
{
    AudioEnvironment environment;
    environment.devices = AudioDeviceProvider::system();
    environment.sources = AudioSourceFactory::system();
    environment.clock = AudioClock::system();
    // The manager is looked up inside the call, so building an environment does not yet create the
    // ring.
    environment.sink = [](const char *data, int len) { AudioRecordManager::instance()->write(data, len); };
    environment.sinkProblem = [] { return AudioRecordManager::instance()->ringProblem(); };
    return environment;
}
