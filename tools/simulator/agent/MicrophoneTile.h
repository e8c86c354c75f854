#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

// The "Microphone" tile of the simulated phones' screen: a tap on it opens or
// closes the phone's microphone; it shows the state and the level of the
// sound the phone hears from the desktop, or that the PC has no microphone
// when an open one hears nothing at all. Below the "Camera" tile, clear of
// the camera inset.
constexpr QRect kMicrophoneTilePhoneRect(32, 460, 240, 180);

// In phone pixels.
bool isOnMicrophoneTile(QPoint phonePoint);
// level: 0 silence to 1 full scale (root mean square).
void drawMicrophoneTile(QPainter &painter, bool open, double level, bool missing = false);
// What the tile says when the PC sends no sound to an open microphone.
QString microphoneMissingText();
// The share of the level bar that a level fills: -60 dB and below empty, 0 dB full.
double microphoneBarShare(double level);
