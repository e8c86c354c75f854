/*
 * Carries a camera use from request to end. The starting thread takes the starting flag, asks for
 * the camera through a signal, runs the monitor on a one-thread queue and polls the frame segment
 * for a picture; then it opens the viewfinder, on the desktop if the camera failed. Closing clears
 * the use's flags and queues the stop command behind earlier ones. Captured pictures take a
 * separate path: they are fitted, converted and pushed to the capture service.
 */
#include "media/CameraNotify.h"

#include "Brennal.h"
#include "channels/CameraCaptureService.h"
#include "config/VMInfo.h"
#include "media/CameraFrame.h"
#include "platform/DetachedProcess.h"
#include "startup/PhoneGlobals.h"
#include "util/AppFolder.h"
#include "util/BoundedCall.h"
#include "util/ProcessExecution.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <memory>

std::atomic<int> CameraNotify::firstFrameWaitMs{10000};

namespace {
constexpr int kLandscapeQueryMs = 1000;

// 0 once the frame library has mapped the segment; it stays mapped for the
// life of the process.
std::atomic<int> g_frameLibraryStatus{-1};

QString monitorProgram()
{
    return AppFolder::filePath(QStringLiteral("Sorvick"));
}
} // namespace

CameraNotify::CameraNotify()
{
    // One worker turns the pool into a first-in, first-out queue; with a second, a stop could run
    // beside the start before it.
    m_monitorQueue.setMaxThreadCount(1);
}

CameraNotify *CameraNotify::instance()
{
    static CameraNotify *notify = [] {
        auto *made = new CameraNotify;
        // Its slots run on the GUI thread, whichever thread asked first.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return notify;
}

void CameraNotify::setLandscapeQuery(QObject *context, std::function<bool()> query)
{
    QMutexLocker lock(&m_queryLock);
    m_queryContext = context;
    m_landscapeQuery = std::move(query);
}

bool CameraNotify::pictureIsLandscape()
{
    QPointer<QObject> context;
    std::function<bool()> query;
    {
        // Copied out so that the lock is not held while the other thread is waited for;
        // setLandscapeQuery stays free to run meanwhile.
        QMutexLocker lock(&m_queryLock);
        context = m_queryContext;
        query = m_landscapeQuery;
    }
    if (!context || !query)
        return false;
    // Shared with the lambda, so that a query still running after the wait was given up writes
    // into memory that lives on.
    auto landscape = std::make_shared<std::atomic<bool>>(false);
    if (!runOnThreadBounded(context.data(), [query, landscape] { *landscape = query(); }, kLandscapeQueryMs))
        return false;
    return *landscape;
}

void CameraNotify::requestFromPhone()
{
    // One turn for starts and the phone's requests: a request while a start
    // is under way is that start's; one after it finds its viewfinder.
    if (m_starting.exchange(true))
        return;
    // Gives the turn back on each way out, also the early return below.
    const auto done = qScopeGuard([this] { m_starting = false; });
    if (m_useOpen) {
        const bool shown = emit sig_showOpenViewfinder();
        if (shown)
            return;
    }
    startUse();
}

void CameraNotify::showCameraCapture()
{
    if (m_starting.exchange(true)) {
        qDebug() << "showCameraCapture: a camera use is being started";
        return;
    }
    const auto done = qScopeGuard([this] { m_starting = false; });
    startUse();
}

void CameraNotify::startUse()
{
    if (m_running)
        qDebug() << "showCameraCapture" << ": camera already running";
    const int choice = emit sig_selectCameraType();
    // No camera wanted: the flags of a use already open stay as they are.
    if (choice == -1)
        return;
    // These start as the virtual camera's outcome: any choice but 1 leaves them so, and the
    // viewfinder opens on the desktop with isRunning() false. They end up changed together, once
    // the monitor has accepted and a picture has come.
    bool useFake = true;
    bool accepted = false;
    QString problem;
    if (choice == 1) {
        const QString command = CameraFrame::startCommand(getVmUuid(), pictureIsLandscape());
        const QString output = runInOrder(command);
        qDebug().noquote() << "camera monitor:" << command << output;
        problem = startProblem(output);
        accepted = problem.isEmpty();
        if (accepted && waitForFirstFrame()) {
            useFake = false;
        } else if (accepted) {
            // Taken, but no picture came: the camera is let go and the
            // desktop offered instead.
            qDebug() << "showCameraCapture: no camera picture in time";
            runInOrder(CameraFrame::stopCommand(getVmUuid()));
            accepted = false;
            problem = QStringLiteral("no picture came from the camera in time");
        }
    }
    emit sig_openViewfinder(useFake);
    if (!problem.isEmpty())
        emit sig_cameraUnavailable(problem);
    m_useOpen = true;
    m_running = accepted;
}

QString CameraNotify::startProblem(const QString &output)
{
    if (output.startsWith(QLatin1String("SUCCESS")))
        return QString();
    // An empty answer also covers a monitor that did not start or end in time, since runInOrder
    // then leaves the output empty.
    if (output.trimmed().isEmpty())
        return QStringLiteral("the camera monitor did not answer");
    // "ERROR: <why>" from a monitor that knows why.
    const QString why = output.section(QLatin1Char(':'), 1).trimmed();
    // Everything after the first colon counts: "ERROR: busy: try later" gives "busy: try later".
    // An answer without a colon gives the general text.
    return why.isEmpty() ? QStringLiteral("the camera could not be started") : why;
}

bool CameraNotify::waitForFirstFrame()
{
    QElapsedTimer clock;
    clock.start();
    // The time is looked at after the segment, so even a wait of 0 ms checks once for a picture.
    for (;;) {
        QThread::msleep(FramePollMs);
        int32_t width = 0;
        int32_t height = 0;
        // Mapped once, the segment is read again at each use.
        int32_t result = g_frameLibraryStatus == 0 ? RodeGetCameraResolution(&width, &height) : BrennalNothingMapped;
        // Reached until the first mapping succeeds, and again if a mapped library reports that
        // nothing is mapped. Each poll tries anew, because the monitor may create the segment
        // late.
        if (result == BrennalNothingMapped) {
            g_frameLibraryStatus = RodeRecordInitCamera("", 0);
            if (g_frameLibraryStatus == 0)
                result = RodeGetCameraResolution(&width, &height);
        }
        if (result == BrennalOk && width > 0 && height > 0)
            return true;
        if (clock.elapsed() >= firstFrameWaitMs)
            return false;
    }
}

void CameraNotify::closeCamera()
{
    // Cleared before the viewfinder is closed, so that a phone request arriving now asks anew
    // instead of showing a viewfinder that is going away.
    m_useOpen = false;
    m_running = false;
    emit sig_closeViewfinder();
    queueInOrder(CameraFrame::stopCommand(getVmUuid()));
}

QString CameraNotify::runInOrder(const QString &command)
{
    struct Result
    {
        QSemaphore done;
        QString output;
    };
    // Owned by both sides: the caller may wake and return while the worker is still inside
    // release().
    auto result = std::make_shared<Result>();
    m_monitorQueue.start([this, command, result] {
        runCameraMonitor(command, &result->output);
        result->done.release();
    });
    // Waits without a limit of its own, also for commands queued earlier. Calling this from the
    // queue's worker would block forever.
    result->done.acquire();
    return result->output;
}

void CameraNotify::queueInOrder(const QString &command)
{
    m_monitorQueue.start([this, command] {
        QString output;
        runCameraMonitor(command, &output);
    });
}

bool CameraNotify::stopCameraMonitor(const QString &command)
{
    // Nobody reads this answer.
    return DetachedProcess::start({monitorProgram(), command}, QString(), true);
}

bool CameraNotify::runCameraMonitor(const QString &command, QString *output)
{
    QByteArray printed;
    int exitCode = 0;
    if (!execCommandEx(QStringList{monitorProgram(), command}, printed, &exitCode, MonitorStartMs, MonitorFinishMs))
        return false;
    // The answer ends at the first zero byte, if there is one: "SUCCESS", a zero and more bytes
    // give "SUCCESS".
    const int end = printed.indexOf('\0');
    if (output)
        *output = QString::fromLocal8Bit(end < 0 ? printed : printed.left(end));
    return true;
}

void CameraNotify::releaseFrames()
{
    RodeRecordReleaseCamera();
}

void CameraNotify::onCapturePic(const QPixmap &pixMap)
{
    const VMInfo *info = VMInfo::get();
    // Without machine information the picture is sent unturned.
    const QImage frame = CameraFrame::phoneFrame(pixMap.toImage(), info ? info->orientation : 0.0f);
    // Nothing captured (no picture mapped yet): nothing to send.
    if (frame.isNull())
        return;
    sendFrame(frame);
}

void CameraNotify::sendFrame(const QImage &picture)
{
    // The device type is read for each picture, so a change takes effect with the next one.
    const QByteArray frame = CameraFrame::yuvFrame(picture, g_deviceType.load());
    if (!frame.isEmpty())
        CameraCaptureService::getInstance()->pushFrame(frame.constData(), frame.size());
}
