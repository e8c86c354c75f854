/*
 * Computes the touch sound as a sine wave of 5292 frames, four bytes each, with the same sample on
 * the left and right channel.
 */
#include "PhoneSounds.h"

#include <QtEndian>

#include <cmath>

namespace {
constexpr int kRate = 44100;
constexpr double kAmplitude = 0.4;
// Rising and falling over a few milliseconds keeps the tone from clicking.
constexpr int kEdgeFrames = kRate / 200;
} // namespace

QByteArray PhoneSounds::touchTone()
{
    const int frames = kRate * kToneMs / 1000;
    QByteArray pcm(frames * 4, '\0');
    for (int i = 0; i < frames; ++i) {
        // The distance to the nearer end, divided by 220 frames, scales the volume: 0 at the first
        // and last frame, 0.5 at frame 110, 1 in the middle.
        const double edge = qMin(1.0, qMin(i, frames - 1 - i) / double(kEdgeFrames));
        const double value = kAmplitude * edge * std::sin(2.0 * M_PI * kToneHz * i / kRate);
        const auto sample = qint16(std::lround(value * 32767.0));
        qToLittleEndian<qint16>(sample, pcm.data() + i * 4);
        qToLittleEndian<qint16>(sample, pcm.data() + i * 4 + 2);
    }
    return pcm;
}
