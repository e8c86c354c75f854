#pragma once

#include "capture/FrameSegment.h"
#include "capture/FrameSquare.h"

#include <QAbstractVideoSurface>

// Receives the camera's frames and publishes the newest square of each in
// the camera frame segment.
class CameraVideoDataSurface : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit CameraVideoDataSurface(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle) const override;
    QVideoSurfaceFormat nearestFormat(const QVideoSurfaceFormat &format) const override;
    bool start(const QVideoSurfaceFormat &format) override;
    void stop() override;
    bool present(const QVideoFrame &frame) override;

    // Handed on by the capture; the pictures do not depend on it.
    void setLandscape(bool isLandscape) { m_isLandscape = isLandscape; }
    // The picture's side in the segment; 0 while stopped.
    int publishedSide() const { return m_segment.side(); }
    // Why the last start could not publish; empty when it could.
    QString problem() const { return m_segment.problem(); }

signals:
    // Each start tells whether the segment took the picture: false when it
    // could be neither made nor attached.
    void publishing(bool published);

private:
    FrameSegment m_segment;
    FrameSquare m_square;
    QVideoSurfaceFormat::Direction m_direction = QVideoSurfaceFormat::TopToBottom;
    bool m_isLandscape = false;
};
