/*
 * Finds the microphone to record from, asking Qt anew on every call. Qt's own default wins; only
 * when that is null are the listed devices searched for a known ALSA name, and a null device tells
 * the caller there is none.
 */
#include "media/AudioDeviceProvider.h"

namespace {
class QtAudioDeviceProvider : public AudioDeviceProvider
{
public:
    QAudioDeviceInfo defaultInputDevice() override
    {
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
        if (!device.isNull())
            return device;
        return fallbackInput(QAudioDeviceInfo::availableDevices(QAudio::AudioInput));
    }
    int inputDeviceCount() override { return QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size(); }
};
} // namespace

AudioDeviceProvider::~AudioDeviceProvider() = default;

QAudioDeviceInfo AudioDeviceProvider::fallbackInput(const QList<QAudioDeviceInfo> &devices)
{
    // Names are the outer loop, so "pulse" wins even when "default" is listed before it.
    for (const char *name : {"pulse", "default"}) {
        for (const QAudioDeviceInfo &device : devices) {
            if (device.realm() == QLatin1String("alsa") && device.deviceName() == QLatin1String(name))
                return device;
        }
    }
    return QAudioDeviceInfo();
}

std::shared_ptr<AudioDeviceProvider> AudioDeviceProvider::system()
{
    static const std::shared_ptr<AudioDeviceProvider> provider = std::make_shared<QtAudioDeviceProvider>();
    return provider;
}
