#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cmath>

// The pitch a test hears in 16-bit stereo PCM (its loudness is
// RtcWire::soundLevel).
namespace PcmAnalysis {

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
