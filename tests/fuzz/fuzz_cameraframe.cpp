// A camera frame as a camera back-end hands it to the monitor: any of the
// surface's pixel formats and any size, its rows at least as long as its
// width needs (padded to an alignment), in one buffer that holds every plane,
// over any bytes. The first six bytes choose the format, the size, the
// alignment, the row order and the segment's side; the rest fills the frame
// (a JPEG frame is the rest alone). Nothing may be read past the frame's bytes.
#include "FuzzSupport.h"

#include "capture/CameraVideoDataSurface.h"
#include "capture/FrameSquare.h"

#include <QImage>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The first plane's bytes for a row of width pixels.
qint64 cameraRowBytes(QVideoFrame::PixelFormat format, int width)
{
    switch (format) {
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12:
    case QVideoFrame::Format_YUV422P:
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
    case QVideoFrame::Format_IMC1:
    case QVideoFrame::Format_IMC2:
    case QVideoFrame::Format_IMC3:
    case QVideoFrame::Format_IMC4:
    case QVideoFrame::Format_Y8:
    case QVideoFrame::Format_CameraRaw:
    case QVideoFrame::Format_AdobeDng:
        return width;
    case QVideoFrame::Format_UYVY:
    case QVideoFrame::Format_YUYV:
    case QVideoFrame::Format_Y16:
        return qint64(width) * 2;
    case QVideoFrame::Format_YUV444:
        return qint64(width) * 3;
    case QVideoFrame::Format_AYUV444:
    case QVideoFrame::Format_AYUV444_Premultiplied:
        return qint64(width) * 4;
    default:
        break;
    }
    // A pixel takes whole bytes in a camera's rows (RGB555 two).
    const QImage::Format image = QVideoFrame::imageFormatFromPixelFormat(format);
    const int depth = image == QImage::Format_Invalid ? 32 : QImage(1, 1, image).depth();
    return qint64(width) * ((depth + 7) / 8);
}

// The whole buffer: the first plane, then the planes the format adds after it
// as Qt finds them in one buffer.
qint64 cameraFrameBytes(QVideoFrame::PixelFormat format, qint64 perLine, int height)
{
    const qint64 first = perLine * height;
    switch (format) {
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12:
        return first + 2 * (perLine / 2) * (height / 2);
    case QVideoFrame::Format_YUV422P:
        return first + 2 * (perLine / 2) * height;
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
    case QVideoFrame::Format_IMC2:
    case QVideoFrame::Format_IMC4:
        return first + perLine * (height / 2);
    case QVideoFrame::Format_IMC1:
    case QVideoFrame::Format_IMC3:
        return first * 2;
    default:
        return first;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    if (size < 6)
        return 0;
    static const QList<QVideoFrame::PixelFormat> formats = CameraVideoDataSurface().supportedPixelFormats();
    const QVideoFrame::PixelFormat format = formats.at(data[0] % formats.size());
    // Cameras hand over whole chroma samples: even sides.
    const QSize frameSize(2 + 2 * (data[1] % 32), 2 + 2 * (data[2] % 32));
    const int alignment = 2 << (data[3] % 5);
    const auto direction = (data[4] & 1) ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom;
    const int side = 1 + data[5] % 48;
    const QByteArray content = FuzzSupport::bytes(data + 6, size - 6);

    int perLine = 0;
    QByteArray buffer;
    if (format == QVideoFrame::Format_Jpeg) {
        // Compressed: the bytes alone, no rows.
        if (content.isEmpty())
            return 0;
        buffer = content;
    } else {
        const qint64 row = cameraRowBytes(format, frameSize.width());
        perLine = int((row + alignment - 1) / alignment * alignment);
        buffer = QByteArray(int(cameraFrameBytes(format, perLine, frameSize.height())), '\0');
        std::memcpy(buffer.data(), content.constData(), size_t(std::min(content.size(), buffer.size())));
    }

    QVideoFrame frame(buffer.size(), frameSize, perLine, format);
    if (!FrameSquare::isMappable(frame))
        FuzzSupport::fail("a frame a camera hands over taken for one Qt cannot map");
    if (!frame.map(QAbstractVideoBuffer::WriteOnly))
        return 0;
    std::memcpy(frame.bits(), buffer.constData(), size_t(buffer.size()));
    frame.unmap();
    if (!frame.map(QAbstractVideoBuffer::ReadOnly))
        return 0;
    std::vector<uchar> segment(size_t(side) * size_t(side) * 4);
    FrameSquare square;
    square.publish(frame, direction, segment.data(), side);
    frame.unmap();
    return 0;
}
