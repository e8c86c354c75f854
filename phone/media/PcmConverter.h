#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QVector>

// Turns a recording in whatever format the device gave into the ring's sound:
// 44100 Hz, 2 channels, 16-bit signed little-endian. Keeps the state a stream
// needs between chunks (a frame cut in two, the resampler's position), so
// chunks of any size give the same bytes. One thread at a time.
class PcmConverter
{
public:
    // An unusable format (no rate, no channels, a sample size or type it
    // cannot read) converts to nothing.
    explicit PcmConverter(const QAudioFormat &input);

    static QAudioFormat targetFormat();
    bool isPassThrough() const { return m_passThrough; }
    bool isUsable() const { return m_usable; }

    QByteArray convert(const char *data, int len);

private:
    struct Frame
    {
        float left = 0;
        float right = 0;
    };

    float sampleAt(const char *at) const;

    QAudioFormat m_input;
    bool m_usable = false;
    bool m_passThrough = false;
    int m_inputFrameBytes = 0;
    double m_step = 1.0;
    // Input frames between the last one kept and the next output.
    double m_phase = 0.0;
    bool m_haveLast = false;
    Frame m_last;
    QByteArray m_partial;
    QVector<Frame> m_frames;
};
