/*
 * Drives one QCamera on behalf of the monitor: each start() builds a fresh one for the stored
 * camera info, and its state changes and errors are passed on as the source's own signals.
 */
#include "capture/QtCameraSource.h"

#include <QAbstractVideoSurface>

QtCameraSource::QtCameraSource(const QCameraInfo &camera)
    : m_info(camera)
{
}

QtCameraSource::~QtCameraSource()
{
    if (m_camera)
        m_camera->stop();
    delete m_camera;
}

void QtCameraSource::start(QAbstractVideoSurface *surface)
{
    if (m_camera) {
        m_camera->stop();
        delete m_camera;
    }
    m_camera = new QCamera(m_info);
    if (m_camera->isCaptureModeSupported(QCamera::CaptureViewfinder))
        m_camera->setCaptureMode(QCamera::CaptureViewfinder);
    m_camera->setViewfinder(surface);
    connect(m_camera, &QCamera::stateChanged, this, &CameraSource::stateChanged);
    // Binds the handler to the camera that failed; m_camera may point to another after a restart.
    QCamera *camera = m_camera;
    connect(m_camera, QOverload<QCamera::Error>::of(&QCamera::error), this,
            [this, camera](QCamera::Error error) { emit errorOccurred(error, camera->errorString()); });
    // Last, so that the first state change or error already finds its connection.
    m_camera->start();
}

void QtCameraSource::stop()
{
    if (m_camera)
        m_camera->stop();
}

QCamera::State QtCameraSource::state() const
{
    return m_camera ? m_camera->state() : QCamera::UnloadedState;
}
