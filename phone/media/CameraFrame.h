#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The rules of the camera road that need no widget or peer: the monitor's
// commands, the picture the phone receives and the viewfinder's geometry.
namespace CameraFrame {

// The phone's camera takes pictures of this side.
constexpr int Side = 720;

// The camera monitor's commands, compact JSON.
QString startCommand(const QString &vmName, bool isLandscape);
QString stopCommand(const QString &vmName);

// The size a picture is scaled to so that it fits Side x Side, its aspect kept
// (sides truncated); empty for an empty picture.
QSize fittedSize(QSize picture);
// The picture turned by the phone's rotation (degrees, clockwise), fitted and
// drawn in the middle of a black Side x Side frame; null for an empty picture.
QImage phoneFrame(const QImage &picture, float rotationDegrees);
// The frame as the phone's camera takes it: I420 for device type 1, NV21 for
// any other, in a buffer of width x height x 3 bytes whose second half is zero.
QByteArray yuvFrame(const QImage &frame, int deviceType);

// The largest centred square of an area.
QRect centredSquare(QSize area);
// The part of the screen the virtual camera takes, the view's global
// rectangle stretched by the scale about the screen's top-left corner.
QRect grabArea(const QRect &view, QPoint screenTopLeft, double scale);

} // namespace CameraFrame
