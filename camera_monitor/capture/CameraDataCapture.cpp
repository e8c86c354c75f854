#include "capture/CameraDataCapture.h"

#include "capture/CameraSource.h"
#include "capture/CameraVideoDataSurface.h"

CameraDataCapture::CameraDataCapture() = default;

CameraDataCapture::~CameraDataCapture()
{
    shutdown();
}

int CameraDataCapture::publishedSide() const
{
    return m_surface ? m_surface->publishedSide() : 0;
}

bool CameraDataCapture::onStart(bool isLandscape)
{
    shutdown();
    std::unique_ptr<CameraSource> camera = CameraSource::makeDefault();
    if (!camera)
        return false;
    m_camera = std::move(camera);
    m_surface = std::make_unique<CameraVideoDataSurface>();
    m_surface->setLandscape(isLandscape);
    connect(m_camera.get(), &CameraSource::stateChanged, this, &CameraDataCapture::onSourceState);
    connect(m_camera.get(), &CameraSource::errorOccurred, this, &CameraDataCapture::sig_cameraError);
    m_camera->start(m_surface.get());
    onSourceState(m_camera->state());
    return true;
}

void CameraDataCapture::onStop()
{
    if (m_camera)
        m_camera->stop();
}

void CameraDataCapture::shutdown()
{
    if (m_camera) {
        m_camera->stop();
        m_camera.reset();
    }
    if (m_surface) {
        if (m_surface->isActive())
            m_surface->stop();
        m_surface.reset();
    }
    onSourceState(QCamera::UnloadedState);
}

void CameraDataCapture::onSourceState(QCamera::State state)
{
    if (m_state.exchange(state) != state)
        emit sig_cameraStateChanged(state);
}
