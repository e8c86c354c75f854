#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>

#include <memory>

class QIODevice;

// One recording of an input device, pushing what it hears into a device of
// ours. Made, started, stopped and destroyed on one thread, which runs an
// event loop.
class AudioSource
{
public:
    virtual ~AudioSource();
    // False when the recording reports an error.
    virtual bool start(QIODevice *into) = 0;
    virtual void stop() = 0;
    // What the recording really writes.
    virtual QAudioFormat format() const = 0;
};

// Makes the recordings: through the system's audio input by default; tests
// hand in sources of their own.
class AudioSourceFactory
{
public:
    virtual ~AudioSourceFactory();
    virtual std::unique_ptr<AudioSource> create(const QAudioDeviceInfo &device, const QAudioFormat &format,
                                                int bufferBytes) = 0;

    static std::shared_ptr<AudioSourceFactory> system();
};
