/*
 * Turns a mapped video frame into a square, mirrored 32-bit picture. publish() has the frame
 * converted to ARGB, cuts the centred square, scales it when its side differs from the asked one,
 * and flips it into the destination as the last step. Formats already in that layout are read in
 * place; others go through the m_argb buffer, and scaling through m_scaled. The frame has to stay
 * mapped throughout, and isMappable() is to be asked before mapping it.
 */
#include "capture/FrameSquare.h"

#include <QImage>

#include <libyuv.h>

#include <cstring>

namespace {

// Whether rows x rowBytes from the plane's start, a row every bytesPerLine,
// lie inside the frame's mapped bytes.
bool planeFits(const QVideoFrame &frame, int plane, qint64 rowBytes, qint64 rows)
{
    if (plane >= frame.planeCount() || rows <= 0 || rowBytes <= 0)
        return false;
    const uchar *begin = frame.bits(0);
    const uchar *start = frame.bits(plane);
    const qint64 perLine = frame.bytesPerLine(plane);
    if (!begin || !start || perLine < rowBytes || start < begin)
        return false;
    // The last row counts without its padding: two rows of 9 bytes, 12 apart, need 12 + 9 = 21
    // bytes, not 24.
    const qint64 end = (start - begin) + (rows - 1) * perLine + rowBytes;
    return end <= frame.mappedBytes();
}

} // namespace

// On success pixels points either into the frame or into m_argb, so it holds until the frame is
// unmapped or the next conversion. After false the pointer is not to be used, though width and
// height are set.
bool FrameSquare::toArgb(const QVideoFrame &frame, const uchar **pixels, int *stride, int *width, int *height)
{
    const int w = frame.width();
    const int h = frame.height();
    *width = w;
    *height = h;
    if (w <= 0 || h <= 0)
        return false;
    // Two pixels share a chroma sample, so odd sizes round up: width 5 has 3 samples a row.
    const qint64 halfW = (w + 1) / 2;
    const qint64 halfH = (h + 1) / 2;
    const uchar *src = frame.bits(0);
    const int bpl = frame.bytesPerLine(0);
    const QVideoFrame::PixelFormat format = frame.pixelFormat();

    switch (format) {
    case QVideoFrame::Format_ARGB32:
    case QVideoFrame::Format_ARGB32_Premultiplied:
    case QVideoFrame::Format_RGB32:
        if (!planeFits(frame, 0, qint64(w) * 4, h))
            return false;
        *pixels = src;
        *stride = bpl;
        return true;
    case QVideoFrame::Format_Jpeg: {
        QImage decoded;
        if (!src || !decoded.loadFromData(src, frame.mappedBytes(), "JPG"))
            return false;
        decoded = decoded.convertToFormat(QImage::Format_ARGB32);
        *width = decoded.width();
        *height = decoded.height();
        // decoded goes away at the end of this block, so its rows are copied out; the size comes
        // from the JPEG itself and may differ from the frame's.
        m_argb.resize(size_t(decoded.width()) * size_t(decoded.height()) * 4);
        for (int y = 0; y < decoded.height(); ++y)
            std::memcpy(m_argb.data() + size_t(y) * size_t(decoded.width()) * 4, decoded.constScanLine(y),
                        size_t(decoded.width()) * 4);
        *pixels = m_argb.data();
        *stride = decoded.width() * 4;
        return decoded.width() > 0 && decoded.height() > 0;
    }
    default:
        break;
    }

    m_argb.resize(size_t(w) * size_t(h) * 4);
    uchar *out = m_argb.data();
    const int outStride = w * 4;
    // Stays -1 when no case converts the frame, also when a plane does not fit; libyuv answers 0
    // for success.
    int result = -1;
    switch (format) {
    case QVideoFrame::Format_BGRA32:
    case QVideoFrame::Format_BGRA32_Premultiplied:
    case QVideoFrame::Format_BGR32:
        if (planeFits(frame, 0, qint64(w) * 4, h))
            result = libyuv::BGRAToARGB(src, bpl, out, outStride, w, h);
        break;
    case QVideoFrame::Format_RGB24:
        // libyuv names its formats by the order in a little-endian word: bytes stored R, G, B are
        // its RAW, while its RGB24 is stored B, G, R.
        if (planeFits(frame, 0, qint64(w) * 3, h))
            result = libyuv::RAWToARGB(src, bpl, out, outStride, w, h);
        break;
    case QVideoFrame::Format_BGR24:
        if (planeFits(frame, 0, qint64(w) * 3, h))
            result = libyuv::RGB24ToARGB(src, bpl, out, outStride, w, h);
        break;
    case QVideoFrame::Format_RGB565:
        if (planeFits(frame, 0, qint64(w) * 2, h))
            result = libyuv::RGB565ToARGB(src, bpl, out, outStride, w, h);
        break;
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12: {
        if (!planeFits(frame, 0, w, h) || !planeFits(frame, 1, halfW, halfH) || !planeFits(frame, 2, halfW, halfH))
            break;
        // The formats differ in plane order: YUV420P has U in plane 1, YV12 in plane 2, and 3 - u
        // picks the other one for V.
        const int u = format == QVideoFrame::Format_YUV420P ? 1 : 2;
        const int v = 3 - u;
        result = libyuv::I420ToARGB(src, bpl, frame.bits(u), frame.bytesPerLine(u), frame.bits(v),
                                    frame.bytesPerLine(v), out, outStride, w, h);
        break;
    }
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
        // U and V alternate in one plane, so a row takes halfW * 2 bytes: 6 for width 5.
        if (!planeFits(frame, 0, w, h) || !planeFits(frame, 1, halfW * 2, halfH))
            break;
        result = format == QVideoFrame::Format_NV12
            ? libyuv::NV12ToARGB(src, bpl, frame.bits(1), frame.bytesPerLine(1), out, outStride, w, h)
            : libyuv::NV21ToARGB(src, bpl, frame.bits(1), frame.bytesPerLine(1), out, outStride, w, h);
        break;
    case QVideoFrame::Format_UYVY:
        // Two pixels share 4 bytes, so width 5 needs 3 groups, 12 bytes.
        if (planeFits(frame, 0, halfW * 4, h))
            result = libyuv::UYVYToARGB(src, bpl, out, outStride, w, h);
        break;
    case QVideoFrame::Format_YUYV:
        if (planeFits(frame, 0, halfW * 4, h))
            result = libyuv::YUY2ToARGB(src, bpl, out, outStride, w, h);
        break;
    case QVideoFrame::Format_Y8:
        if (planeFits(frame, 0, w, h))
            result = libyuv::J400ToARGB(src, bpl, out, outStride, w, h);
        break;
    default: {
        // What QImage reads (RGB555, ARGB8565, Y16 …): through QImage.
        const QImage::Format imageFormat = QVideoFrame::imageFormatFromPixelFormat(format);
        if (imageFormat == QImage::Format_Invalid)
            break;
        // The bits a pixel takes in a row, as QImage lays rows out: RGB555's
        // pixel format counts 15, its rows hold 16 a pixel.
        const int depth = QImage(1, 1, imageFormat).depth();
        if (depth <= 0 || !planeFits(frame, 0, (qint64(w) * depth + 7) / 8, h))
            break;
        const QImage view(src, w, h, bpl, imageFormat);
        const QImage converted = view.convertToFormat(QImage::Format_ARGB32);
        // A conversion that fails gives a null image of size 0 x 0, which must not reach the row
        // copy.
        if (converted.width() != w || converted.height() != h)
            break;
        for (int y = 0; y < h; ++y)
            std::memcpy(out + size_t(y) * size_t(outStride), converted.constScanLine(y), size_t(outStride));
        result = 0;
        break;
    }
    }
    if (result != 0)
        return false;
    *pixels = out;
    *stride = outStride;
    return true;
}

bool FrameSquare::isMappable(const QVideoFrame &frame)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0)
        return false;
    const QVideoFrame::PixelFormat format = frame.pixelFormat();
    const bool quarterChroma = format == QVideoFrame::Format_YUV420P || format == QVideoFrame::Format_YV12;
    // Half of a single row, rounded down, leaves no chroma row, so such a planar frame is turned
    // down before map().
    return !quarterChroma || frame.height() >= 2;
}

bool FrameSquare::publish(const QVideoFrame &frame, QVideoSurfaceFormat::Direction direction, uchar *destination,
                          int side)
{
    if (!destination || side <= 0)
        return false;
    const uchar *pixels = nullptr;
    int stride = 0;
    int w = 0;
    int h = 0;
    if (!toArgb(frame, &pixels, &stride, &w, &h))
        return false;
    // For 1280 x 720 the square is 720 with x0 = 280 and y0 = 0, so cut starts 1120 bytes into the
    // first row; with side 480 it is then scaled down.
    const int square = qMin(w, h);
    const int x0 = w > h ? (w - h) / 2 : 0;
    const int y0 = h >= w ? (h - w) / 2 : 0;
    const uchar *cut = pixels + qint64(y0) * stride + qint64(x0) * 4;
    if (square != side) {
        m_scaled.resize(size_t(side) * size_t(side) * 4);
        libyuv::ARGBScale(cut, stride, square, square, m_scaled.data(), side * 4, side, side, libyuv::kFilterBilinear);
        cut = m_scaled.data();
        stride = side * 4;
    }
    // Rows stored bottom up read upside down: the half turn makes them
    // upright; top-down rows only need the mirror.
    if (direction == QVideoSurfaceFormat::BottomToTop)
        libyuv::ARGBRotate(cut, stride, destination, side * 4, side, side, libyuv::kRotate180);
    else
        libyuv::ARGBMirror(cut, stride, destination, side * 4, side, side);
    return true;
}
