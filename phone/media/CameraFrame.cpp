/*
 * Stateless helpers for the camera: JSON commands, picture conversion and screen geometry. A
 * picture for the phone first goes through phoneFrame, which turns, scales and centres it on a
 * square, and then through yuvFrame, which turns that square into YUV bytes.
 */
#include "media/CameraFrame.h"

#include "common/StyleHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTransform>

#include <libyuv.h>

namespace CameraFrame {

QString startCommand(const QString &vmName, bool isLandscape)
{
    const QJsonObject command{{QStringLiteral("cmd"), 5},
                              {QStringLiteral("isLandscape"), isLandscape},
                              {QStringLiteral("vmName"), vmName}};
    return QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
}

QString stopCommand(const QString &vmName)
{
    const QJsonObject command{{QStringLiteral("cmd"), 6}, {QStringLiteral("vmName"), vmName}};
    return QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
}

QSize fittedSize(QSize picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return QSize();
    const double ratio = double(picture.width()) / double(picture.height());
    // The longer side becomes 720: 1440x720 has ratio 2 and gives 720x360. A very thin picture
    // truncates to nothing, as 2000x1 gives 720x0, and phoneFrame then returns a null frame.
    if (ratio >= 1)
        return QSize(Side, int(Side / ratio));
    return QSize(int(ratio * Side), Side);
}

QImage phoneFrame(const QImage &picture, float rotationDegrees)
{
    if (picture.isNull())
        return QImage();
    // Turned before it is measured, because a quarter turn swaps the sides: 1440x720 becomes
    // 720x1440 and is fitted as 360x720.
    QImage turned = picture;
    if (rotationDegrees != 0)
        turned = picture.transformed(QTransform().rotate(rotationDegrees), Qt::FastTransformation);
    const QSize fitted = fittedSize(turned.size());
    if (fitted.isEmpty())
        return QImage();
    // Outside the picture the phone gets black, never stale memory.
    QImage base(Side, Side, QImage::Format_ARGB32);
    base.fill(Qt::black);
    return composeCentered(base, turned.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QByteArray yuvFrame(const QImage &frame, int deviceType)
{
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    if (w <= 0 || h <= 0)
        return QByteArray();
    // For a 720x720 frame this is 1555200 bytes, of which the picture fills the first 777600.
    QByteArray buffer(int(double(w) * h * 1.5 * 2), '\0');
    auto *y = reinterpret_cast<uint8_t *>(buffer.data());
    const int lumaBytes = w * h;
    if (deviceType == 1) {
        // At 720x720 the U plane starts at byte 518400 and the V plane at 648000.
        uint8_t *u = y + lumaBytes;
        uint8_t *v = u + lumaBytes / 4;
        libyuv::ARGBToI420(argb.constBits(), argb.bytesPerLine(), y, w, u, w / 2, v, w / 2, w, h);
    } else {
        // Chroma is one plane of interleaved pairs, so its row length is rounded up to even: 721
        // gives 722.
        libyuv::ARGBToNV21(argb.constBits(), argb.bytesPerLine(), y, w, y + lumaBytes, (w + 1) / 2 * 2, w, h);
    }
    return buffer;
}

QRect centredSquare(QSize area)
{
    const int side = qMin(area.width(), area.height());
    // An area of 1280x720 gives a 720 square starting at x 280.
    if (area.width() > area.height())
        return QRect((area.width() - area.height()) / 2, 0, side, side);
    return QRect(0, (area.height() - area.width()) / 2, side, side);
}

QRect grabArea(const QRect &view, QPoint screenTopLeft, double scale)
{
    // With the screen's left edge at 1920 and scale 1.5, a view at x 2020 is grabbed from 100 *
    // 1.5 + 1920 = 2070.
    const int x = int((view.x() - screenTopLeft.x()) * scale + screenTopLeft.x());
    const int y = int((view.y() - screenTopLeft.y()) * scale + screenTopLeft.y());
    return QRect(x, y, int(view.width() * scale), int(view.height() * scale));
}

} // namespace CameraFrame
