/*
 * Runs one camera session at a time: a start discards the old source and surface, makes new ones
 * and lets the source drive the surface, which fills the frame segment. The start then spins a
 * local event loop until the surface reports, the camera fails or time runs out, so it answers
 * like a plain call. Stopping keeps both objects, while a shutdown destroys them.
 */
#include "capture/CameraDataCapture.h"

#include "capture/CameraSource.h"
#include "capture/CameraVideoDataSurface.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

std::atomic<int> CameraDataCapture::publishWaitMs{10000};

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
    m_problem.clear();
    std::unique_ptr<CameraSource> camera = CameraSource::makeDefault();
    if (!camera) {
        m_problem = QStringLiteral("no camera was found");
        return false;
    }
    m_camera = std::move(camera);
    m_surface = std::make_unique<CameraVideoDataSurface>();
    m_surface->setLandscape(isLandscape);
    connect(m_camera.get(), &CameraSource::stateChanged, this, &CameraDataCapture::onSourceState);
    connect(m_camera.get(), &CameraSource::errorOccurred, this, &CameraDataCapture::sig_cameraError);

    // The camera hands the surface its format when it is ready, which a real
    // one does a while after its start: the answer waits for the verdict.
    enum { Waiting, Published, Failed } verdict = Waiting;
    QEventLoop wait;
    // The connections have the local loop as context, so they end with it and the references to
    // verdict and cameraError are not used after the return.
    connect(m_surface.get(), &CameraVideoDataSurface::publishing, &wait, [&](bool published) {
        verdict = published ? Published : Failed;
        wait.quit();
    });
    QString cameraError;
    connect(m_camera.get(), &CameraSource::errorOccurred, &wait, [&](QCamera::Error, const QString &text) {
        verdict = Failed;
        cameraError = text;
        wait.quit();
    });
    QTimer::singleShot(publishWaitMs.load(), &wait, &QEventLoop::quit);
    m_camera->start(m_surface.get());
    onSourceState(m_camera->state());
    // start() may already have brought the verdict; a quit() before exec() has no effect, so
    // entering the loop then would wait for the timer.
    if (verdict == Waiting)
        wait.exec();
    if (verdict != Published) {
        // A camera whose pictures reach no phone window is no camera to them.
        const QString segmentProblem = m_surface->problem();
        if (verdict == Waiting)
            m_problem = QStringLiteral("the camera gave no picture within %1 s").arg(publishWaitMs.load() / 1000.0);
        else if (!segmentProblem.isEmpty())
            m_problem = QStringLiteral("its pictures cannot be shared: %1").arg(segmentProblem);
        else
            m_problem = cameraError.isEmpty() ? QStringLiteral("the camera failed")
                                              : QStringLiteral("the camera failed: %1").arg(cameraError);
        qWarning().noquote() << "the camera's pictures cannot be published:" << m_problem;
        // Comes last, since it destroys the surface whose problem was read above; m_problem
        // survives for startProblem().
        shutdown();
        return false;
    }
    return true;
}

void CameraDataCapture::onStop()
{
    if (m_camera)
        m_camera->stop();
}

void CameraDataCapture::shutdown()
{
    // The source drives the surface, so it is stopped and destroyed first.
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
    // exchange() returns the former state, so a repeated report, such as the one onStart makes
    // after start(), sends no second signal.
    if (m_state.exchange(state) != state)
        emit sig_cameraStateChanged(state);
}
