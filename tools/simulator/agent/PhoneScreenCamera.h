#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;
struct PhoneScreenState;

// The simulated phone's camera app: a "Camera" tile that asks the window for
// the camera when tapped, and the last picture the camera channel brought,
// shown as an inset.
namespace PhoneScreenCamera {

// In frame pixels.
constexpr QRect kTileRect(16, 170, 120, 44);
constexpr QRect kInsetRect(200, 170, 144, 144);
// What the window sends: a square picture of this side, I420 or NV21.
constexpr int kPictureSide = 720;

// Whether a touch (in phone pixels) lands on the tile.
bool isTileTouch(QPoint phonePoint);
// The picture one camera channel carried, by the phone's device type (1:
// I420, else NV21); null when the bytes are not one whole picture.
QImage decodePicture(const QByteArray &bytes, int deviceType);
// The tile, and the inset when a picture came.
void draw(QPainter &painter, const PhoneScreenState &state);

} // namespace PhoneScreenCamera
