/*
 * Links the camera's video output to the frame segment. A start sizes the segment from the format
 * and notes the scan direction; each readable frame presented after that is mapped, squared and
 * written into the segment's pixels; a stop releases the segment. The segment's pixel pointer
 * doubles as the sign that there is somewhere to write, so frames that arrive without a prepared
 * segment are dropped.
 */
#include "capture/CameraVideoDataSurface.h"

#include "server/MonitorNames.h"

#include <QDebug>

CameraVideoDataSurface::CameraVideoDataSurface(QObject *parent)
    : QAbstractVideoSurface(parent)
    , m_segment(MonitorNames::segmentKey())
{
}

QList<QVideoFrame::PixelFormat> CameraVideoDataSurface::supportedPixelFormats(
    QAbstractVideoBuffer::HandleType handleType) const
{
    Q_UNUSED(handleType)
    return {QVideoFrame::Format_ARGB32,
            QVideoFrame::Format_ARGB32_Premultiplied,
            QVideoFrame::Format_RGB32,
            QVideoFrame::Format_RGB24,
            QVideoFrame::Format_BGRA32,
            QVideoFrame::Format_BGRA32_Premultiplied,
            QVideoFrame::Format_BGR32,
            QVideoFrame::Format_BGR24,
            QVideoFrame::Format_RGB565,
            QVideoFrame::Format_RGB555,
            QVideoFrame::Format_ARGB8565_Premultiplied,
            QVideoFrame::Format_BGR565,
            QVideoFrame::Format_BGR555,
            QVideoFrame::Format_BGRA5658_Premultiplied,
            QVideoFrame::Format_AYUV444,
            QVideoFrame::Format_AYUV444_Premultiplied,
            QVideoFrame::Format_YUV444,
            QVideoFrame::Format_YUV420P,
            QVideoFrame::Format_YV12,
            QVideoFrame::Format_UYVY,
            QVideoFrame::Format_YUYV,
            QVideoFrame::Format_NV12,
            QVideoFrame::Format_NV21,
            QVideoFrame::Format_IMC1,
            QVideoFrame::Format_IMC2,
            QVideoFrame::Format_IMC3,
            QVideoFrame::Format_IMC4,
            QVideoFrame::Format_Y8,
            QVideoFrame::Format_Y16,
            QVideoFrame::Format_Jpeg,
            QVideoFrame::Format_CameraRaw,
            QVideoFrame::Format_AdobeDng};
}

QVideoSurfaceFormat CameraVideoDataSurface::nearestFormat(const QVideoSurfaceFormat &format) const
{
    return format;
}

bool CameraVideoDataSurface::start(const QVideoSurfaceFormat &format)
{
    const QSize size = format.frameSize();
    // The shorter side decides, as the picture is a square: 1280 x 720 asks for 720. Preparing
    // comes before the base class start, so without a segment the surface is not made active.
    if (!m_segment.prepare(qMin(size.width(), size.height()))) {
        qDebug() << "init shared memory failed ！";
        emit publishing(false);
        return false;
    }
    m_direction = format.scanLineDirection();
    const bool started = QAbstractVideoSurface::start(format);
    // CameraDataCapture::onStart waits for this signal, so both ways out of here have to send it.
    emit publishing(started);
    return started;
}

void CameraVideoDataSurface::stop()
{
    m_segment.release();
    QAbstractVideoSurface::stop();
}

bool CameraVideoDataSurface::present(const QVideoFrame &frame)
{
    // Skipped frames still answer true, because false would tell the source that the surface has
    // failed.
    if (!m_segment.pixels())
        return true;
    QVideoFrame copy(frame);
    // A frame that cannot be read is skipped; the next one may be.
    if (!FrameSquare::isMappable(copy) || !copy.map(QAbstractVideoBuffer::ReadOnly))
        return true;
    // The result is not needed: a frame that cannot be converted leaves the last picture in the
    // segment.
    m_square.publish(copy, m_direction, m_segment.pixels(), m_segment.side());
    copy.unmap();
    return true;
}
