/*
 * Keeps the phones by name, switching the camera on for the first and off after the last. The
 * camera work runs on the worker thread through blocking queued calls, so callers get a finished
 * result but must not be on that thread, where such a call would deadlock. The lock guards the
 * user list and the problem text and is let go before each of those calls.
 */
#include "capture/CameraManager.h"

#include "capture/CameraDataCapture.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace {
constexpr int kWorkerStopMs = 500;
} // namespace

CameraManager *CameraManager::instance()
{
    static CameraManager *manager = new CameraManager;
    return manager;
}

CameraManager::CameraManager()
    : m_worker(new QThread)
    , m_capture(new CameraDataCapture)
{
    m_worker->setObjectName(QStringLiteral("camera"));
    m_capture->moveToThread(m_worker);
    m_worker->start(QThread::InheritPriority);
}

CameraManager::~CameraManager()
{
    m_worker->quit();
    if (!m_worker->wait(kWorkerStopMs)) {
        m_worker->terminate();
        m_worker->wait();
    }
    delete m_capture;
    delete m_worker;
}

bool CameraManager::startCamera(const QString &vmName, bool isLandscape)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_users.contains(vmName))
            return true;
        if (!m_users.isEmpty()) {
            // The camera was started for someone else, so isLandscape of a later user has no
            // effect.
            m_users.append(vmName);
            return true;
        }
    }
    bool started = false;
    QString problem;
    CameraDataCapture *capture = m_capture;
    const bool invoked = QMetaObject::invokeMethod(
        capture,
        [capture, isLandscape, &started, &problem] {
            // The references to the caller's locals hold because the caller blocks until this has
            // run.
            started = capture->onStart(isLandscape);
            problem = capture->startProblem();
        },
        Qt::BlockingQueuedConnection);
    QMutexLocker lock(&m_lock);
    m_problem = started ? QString() : problem;
    if (!invoked || !started)
        return false;
    // The lock was free during the start, so the name is looked up again to keep it listed once.
    if (!m_users.contains(vmName))
        m_users.append(vmName);
    return true;
}

QString CameraManager::startProblem() const
{
    QMutexLocker lock(&m_lock);
    return m_problem;
}

void CameraManager::stopCamera(const QString &vmName)
{
    {
        QMutexLocker lock(&m_lock);
        // An unknown name must not stop the camera, hence the test of removeOne() before the list.
        if (!m_users.removeOne(vmName) || !m_users.isEmpty())
            return;
    }
    QMetaObject::invokeMethod(m_capture, &CameraDataCapture::onStop, Qt::BlockingQueuedConnection);
}

QStringList CameraManager::users() const
{
    QMutexLocker lock(&m_lock);
    return m_users;
}

void CameraManager::shutdown()
{
    QMetaObject::invokeMethod(m_capture, &CameraDataCapture::shutdown, Qt::BlockingQueuedConnection);
}

bool isCameraIdle()
{
    CameraManager *manager = CameraManager::instance();
    return manager->capture()->cameraState() != QCamera::ActiveState && manager->users().isEmpty();
}
