/*
 * Backs the recording interfaces with Qt's QAudioInput: one shared factory makes a source per
 * request, and each source owns its input and lets it write the captured sound into the device
 * given to start().
 */
#include "media/AudioSource.h"

#include <QAudioInput>

namespace {
class QtAudioSource : public AudioSource
{
public:
    QtAudioSource(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes)
        : m_input(device, format)
    {
        // Set before start(), because QAudioInput ignores a buffer size given once it runs.
        m_input.setBufferSize(bufferBytes);
    }

    bool start(QIODevice *into) override
    {
        m_input.start(into);
        // Starting into a device returns nothing, so the error state has to tell whether it
        // worked.
        return m_input.error() == QAudio::NoError;
    }
    void stop() override { m_input.stop(); }
    QAudioFormat format() const override { return m_input.format(); }

private:
    QAudioInput m_input;
};

class QtAudioSourceFactory : public AudioSourceFactory
{
public:
    std::unique_ptr<AudioSource> create(const QAudioDeviceInfo &device, const QAudioFormat &format,
                                        int bufferBytes) override
    {
        return std::make_unique<QtAudioSource>(device, format, bufferBytes);
    }
};
} // namespace

AudioSource::~AudioSource() = default;
AudioSourceFactory::~AudioSourceFactory() = default;

std::shared_ptr<AudioSourceFactory> AudioSourceFactory::system()
{
    static const std::shared_ptr<AudioSourceFactory> factory = std::make_shared<QtAudioSourceFactory>();
    return factory;
}
