/*
 * Draws the camera tile with the last picture received, tells whether a touch hits the tile, and
 * turns the raw bytes of the camera channel into an image. Tile and inset are placed in frame
 * pixels, so touches are converted before the test.
 */
#include "PhoneScreenCamera.h"

#include "PhoneScreenRenderer.h"

#include <QFont>
#include <QPainter>

#include <libyuv.h>

namespace PhoneScreenCamera {

bool isTileTouch(QPoint phonePoint)
{
    return kTileRect.contains(framePointOf(phonePoint));
}

QImage decodePicture(const QByteArray &bytes, int deviceType)
{
    constexpr int side = kPictureSide;
    constexpr int luma = side * side;
    // Both formats hold full-size luma and quarter-size chroma twice: 518400 * 3 / 2 = 777600
    // bytes. With fewer, the conversions below would read past the end.
    if (bytes.size() < luma * 3 / 2)
        return QImage();
    QImage picture(side, side, QImage::Format_ARGB32);
    const auto *y = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (deviceType == 1)
        libyuv::I420ToARGB(y, side, y + luma, side / 2, y + luma + luma / 4, side / 2, picture.bits(),
                           picture.bytesPerLine(), side, side);
    else
        libyuv::NV21ToARGB(y, side, y + luma, side, picture.bits(), picture.bytesPerLine(), side, side);
    return picture;
}

void draw(QPainter &painter, const PhoneScreenState &state)
{
    // The renderer goes on with its own pen after this call, so the painter's state is put back at
    // the end.
    painter.save();
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(70, 90, 130));
    painter.drawRoundedRect(kTileRect, 8, 8);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(kTileRect, Qt::AlignCenter, QStringLiteral("Camera"));
    if (!state.cameraPicture.isNull()) {
        painter.drawImage(kInsetRect, state.cameraPicture);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(kInsetRect);
    }
    painter.restore();
}

} // namespace PhoneScreenCamera
