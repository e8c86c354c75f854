#include "media/AudioDeviceProvider.h"

namespace {
class QtAudioDeviceProvider : public AudioDeviceProvider
{
public:
    QAudioDeviceInfo defaultInputDevice() override { return QAudioDeviceInfo::defaultInputDevice(); }
    int inputDeviceCount() override { return QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size(); }
};
} // namespace

AudioDeviceProvider::~AudioDeviceProvider() = default;

std::shared_ptr<AudioDeviceProvider> AudioDeviceProvider::system()
{
    static const std::shared_ptr<AudioDeviceProvider> provider = std::make_shared<QtAudioDeviceProvider>();
    return provider;
}
