/*
 * Ties each phone's use of the camera to the processes that asked for it. reply() notes the peer
 * and lets CameraRequest call back into startCamera() or stopCamera(), which keep m_windows and
 * the exit watch in step before or after passing the call to the real camera. When a watched
 * process ends, onWindowEnded() takes it out of each phone's set and stops the phones left with
 * none.
 */
#include "server/CameraWindows.h"

#include "server/CameraRequest.h"

#include "platform/ProcessControl.h"
#include "platform/ProcessExitWatch.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
constexpr qint64 kCameraWindowUnknown = 0;
constexpr qint64 kCameraWindowRefused = -1;

// A program replaced on disk while it runs still counts as itself.
bool isSameCameraProgram(const QString &a, const QString &b)
{
    // An empty path matches nothing, not even another empty one.
    const QString program = ProcessControl::withoutRemovalMark(a);
    return !program.isEmpty() && program == ProcessControl::withoutRemovalMark(b);
}
} // namespace

CameraWindows::CameraWindows(CameraUsers &camera, QObject *parent)
    : QObject(parent)
    , m_camera(camera)
    , m_watch(new ProcessExitWatch(this))
    , m_ownProgram(ProcessControl::instance()->executablePath(QCoreApplication::applicationPid()))
{
    connect(m_watch, &ProcessExitWatch::ended, this, &CameraWindows::onWindowEnded);
}

QString CameraWindows::reply(const QString &text, qint64 peerPid)
{
    // startCamera() has no parameter for the peer, so it is handed over here, for the length of
    // this call only; 0 means unknown.
    m_peer = peerPid;
    const QString answer = CameraRequest::reply(text, *this);
    m_peer = 0;
    return answer;
}

int CameraWindows::watchedWindows() const
{
    return m_watch->count();
}

bool CameraWindows::startCamera(const QString &vmName, bool isLandscape)
{
    m_cameraRefused = false;
    // Comes before the camera's start, so that a window that cannot be followed is refused without
    // turning the camera on.
    const qint64 window = watchWindow(m_peer);
    if (window == kCameraWindowRefused)
        return false;
    if (!m_camera.startCamera(vmName, isLandscape)) {
        m_cameraRefused = true;
        forgetUnused(window);
        return false;
    }
    // A set: a window that starts twice counts once. The unknown window 0 goes in as well, and as
    // no exit is reported for it, only a stop takes it out.
    m_windows[vmName].insert(window);
    return true;
}

QString CameraWindows::startProblem() const
{
    return m_cameraRefused ? m_camera.startProblem() : QString();
}

void CameraWindows::stopCamera(const QString &vmName)
{
    // The entry leaves the table first, so that forgetUnused() finds a window only where another
    // phone still holds it.
    const QSet<qint64> windows = m_windows.take(vmName);
    m_camera.stopCamera(vmName);
    for (qint64 window : windows)
        forgetUnused(window);
}

qint64 CameraWindows::watchWindow(qint64 peerPid)
{
    if (peerPid <= 0)
        return kCameraWindowUnknown;
    const ProcessControl *control = ProcessControl::instance();
    const QString program = control->executablePath(peerPid);
    // Nobody is left to use what it asked for.
    if (program.isEmpty())
        return kCameraWindowRefused;
    const bool client = isSameCameraProgram(program, m_ownProgram);
    const qint64 window = client ? control->parentPid(peerPid) : peerPid;
    // A client started detached belongs to whoever adopts orphans.
    if (window <= 1)
        return kCameraWindowUnknown;
    // A window already watched takes no new place under the limit, and a failure further down must
    // not end the watch other phones rely on.
    const bool watchedBefore = m_watch->isWatched(window);
    if (!watchedBefore && m_watch->count() >= maxWindows)
        return kCameraWindowRefused;
    if (!m_watch->watch(window))
        return kCameraWindowRefused;
    // A window that ended before the watch began has handed its client on to
    // another parent by then; its id may even be another process's already.
    if (client && control->parentPid(peerPid) != window) {
        if (!watchedBefore)
            m_watch->forget(window);
        return kCameraWindowRefused;
    }
    return window;
}

void CameraWindows::forgetUnused(qint64 window)
{
    // The unknown and refused values have no watch to end.
    if (window <= 0)
        return;
    for (const QSet<qint64> &windows : qAsConst(m_windows)) {
        if (windows.contains(window))
            return;
    }
    m_watch->forget(window);
}

void CameraWindows::onWindowEnded(qint64 window)
{
    QStringList unused;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        // With phone A held by {7} and B by {7, 9}, the end of 7 stops A and leaves B with {9}.
        it->remove(window);
        if (it->isEmpty()) {
            unused << it.key();
            it = m_windows.erase(it);
        } else {
            ++it;
        }
    }
    // The stops wait until the walk is over, so no outside code runs while an iterator into
    // m_windows is in use.
    for (const QString &vmName : qAsConst(unused))
        m_camera.stopCamera(vmName);
    if (!unused.isEmpty())
        emit windowsEnded();
}
