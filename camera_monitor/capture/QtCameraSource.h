#pragma once

#include "capture/CameraSource.h"

#include <QCameraInfo>

// A camera of the system through Qt Multimedia (GStreamer's camerabin on Linux).
class QtCameraSource : public CameraSource
{
    Q_OBJECT
public:
    explicit QtCameraSource(const QCameraInfo &camera);
    ~QtCameraSource() override;

    void start(QAbstractVideoSurface *surface) override;
    void stop() override;
    QCamera::State state() const override;

private:
    QCameraInfo m_info;
    QCamera *m_camera = nullptr;
};
