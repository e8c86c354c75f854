#pragma once

#include <QByteArray>

// The simulated phones' sound, in the video stream's format: 16-bit stereo
// PCM at 44100 Hz.
namespace PhoneSounds {

constexpr int kToneHz = 880;
constexpr int kToneMs = 120;

// The short tone a phone plays for each touch it receives.
QByteArray touchTone();

} // namespace PhoneSounds
