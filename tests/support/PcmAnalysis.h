#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cmath>

// What a test hears in 16-bit stereo PCM: how loud it is and its pitch.
namespace PcmAnalysis {

// Root mean square of the left channel, 0 (silence) to 1 (full scale).
inline double level(const QByteArray &pcm)
{
    const int frames = pcm.size() / 4;
    if (frames == 0)
        return 0.0;
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        const double value = qFromLittleEndian<qint16>(pcm.constData() + i * 4) / 32768.0;
        sum += value * value;
    }
    return std::sqrt(sum / frames);
}

// The frequency of a pure tone on the left channel, by its rising zero crossings.
inline double frequency(const QByteArray &pcm, int sampleRate = 44100)
{
    const int frames = pcm.size() / 4;
    int first = -1;
    int last = -1;
    int crossings = 0;
    qint16 previous = 0;
    for (int i = 0; i < frames; ++i) {
        const qint16 value = qFromLittleEndian<qint16>(pcm.constData() + i * 4);
        if (i > 0 && previous < 0 && value >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
        previous = value;
    }
    if (crossings < 2)
        return 0.0;
    return double(crossings - 1) * sampleRate / (last - first);
}

} // namespace PcmAnalysis
