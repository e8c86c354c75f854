#pragma once

#include <QByteArray>

// The simulated phones' sound, in the video stream's format: 16-bit stereo
// PCM at 44100 Hz.
namespace PhoneSounds {

constexpr int kToneHz = 880;
constexpr int kToneMs = 120;

// The short tone a phone plays for each touch it receives.
QByteArray touchTone();
// Root mean square of the samples, 0 (silence) to 1 (full scale).
double level(const QByteArray &pcm);

} // namespace PhoneSounds
