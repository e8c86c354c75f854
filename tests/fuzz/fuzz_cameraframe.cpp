// A camera frame as the camera back-end may hand it to the monitor: any pixel
// format, size and row length over any bytes. The first six bytes choose the
// format, the size, the row length, the row order and the segment's side; the
// rest is the frame. Nothing may be read past the frame's bytes.
#include "FuzzSupport.h"

#include "capture/CameraVideoDataSurface.h"
#include "capture/FrameSquare.h"

#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    if (size < 6)
        return 0;
    static const QList<QVideoFrame::PixelFormat> formats = CameraVideoDataSurface().supportedPixelFormats();
    const QVideoFrame::PixelFormat format = formats.at(data[0] % formats.size());
    const QSize frameSize(1 + data[1] % 64, 1 + data[2] % 64);
    const int bytesPerLine = data[3] % (frameSize.width() * 5 + 1);
    const auto direction = (data[4] & 1) ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom;
    const int side = 1 + data[5] % 48;
    const QByteArray bytes = FuzzSupport::bytes(data + 6, size - 6);

    QVideoFrame frame(bytes.size(), frameSize, bytesPerLine, format);
    if (!frame.map(QAbstractVideoBuffer::WriteOnly))
        return 0;
    if (!bytes.isEmpty())
        std::memcpy(frame.bits(), bytes.constData(), size_t(bytes.size()));
    frame.unmap();
    if (!frame.map(QAbstractVideoBuffer::ReadOnly))
        return 0;
    std::vector<uchar> segment(size_t(side) * size_t(side) * 4);
    FrameSquare square;
    square.publish(frame, direction, segment.data(), side);
    frame.unmap();
    return 0;
}
