#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// What a simulated phone's screen shows: who it is, the time, and the input
// the window sent it, so that input is visible in the video.
struct PhoneScreenState
{
    QString name;
    QString clock;
    // In phone pixels.
    QList<QPoint> touches;
    // Each finger's recent path, in phone pixels; oldest first.
    QList<QList<QPoint>> trails;
    // Newest last.
    QList<QByteArray> recentLines;
    // Camera pictures the phone has received, and the last of them.
    int cameraPictures = 0;
    QImage cameraPicture;
    // The last text its clipboard channel received (a macro's "input").
    QString clipboard;
    // The position the phone was last given ("set_gps"), as it was sent.
    QString position;
    // Restarting after a "reboot": the screen shows only that.
    bool rebooting = false;
    // The phone's microphone, and the level of the desktop sound it hears (0 to 1).
    bool microphoneOpen = false;
    double microphoneLevel = 0.0;
    // Open, and the PC has sent no sound for a while: it has no microphone.
    bool microphoneMissing = false;
};

// The simulated phones' resolution, in which touches arrive.
constexpr QSize kSimulatedPhoneSize(720, 1280);
// The size of the video frames: half the phone's.
constexpr QSize kSimulatedFrameSize(360, 640);
constexpr int kScreenLinesShown = 8;
// Points kept per finger path, and lifted paths still drawn.
constexpr int kTrailPoints = 64;
constexpr int kTrailsKept = 6;

// Any thread, once a QGuiApplication exists (text needs its fonts).
QImage renderPhoneScreen(const PhoneScreenState &state);
// Where a touch in phone pixels is drawn in the frame.
QPoint framePointOf(QPoint phonePoint);
