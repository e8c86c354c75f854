/*
 * Opens the phone's video connection and turns what the library reports into work for the window
 * and the signalling service. A session reads the phone record, sets up the library, logs in and
 * starts a no-peer timer. The peer callback then stores the id and starts the service, and the
 * first-frame callback informs the window. The id in the record links these parts: zero means no
 * peer yet, and the time-out check reads it. Both callbacks hand their GUI work over to the GUI
 * thread.
 */
#include "video/RtcSession.h"

#include "channels/PhoneEventSink.h"
#include "channels/WebRtcService.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "input/InputHost.h"
#include "platform/RtcLibrary.h"
#include "startup/PhoneGlobals.h"
#include "startup/SingleApplication.h"
#include "util/Md5.h"
#include "util/OwnerThread.h"
#include "util/TimerThread.h"
#include "video/RenderWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QThreadPool>

std::atomic<bool> firstFrameShown{false};

namespace {
constexpr int kWindowPollMs = 100;
// The window is built within moments of the start; a job that never sees it
// must not keep the pool (and the program's end) waiting.
constexpr int kWindowWaitLimitMs = 120000;

std::atomic<int> noPeerInterval{kDefaultRtcNoPeerMs};

QMutex senderMutex;
std::function<void(const QString &)> consoleSender;

void sendToConsole(const QString &command)
{
    // The function is copied under the lock and called after its release, so a slow sender does
    // not block the setter and one that sets a new sender cannot deadlock.
    std::function<void(const QString &)> sender;
    {
        QMutexLocker lock(&senderMutex);
        sender = consoleSender;
    }
    if (sender) {
        sender(command);
        return;
    }
    if (SingleApplication *app = SingleApplication::instance())
        app->sendCommandToConsole(command);
}

// Pool thread: hands the time-out to the window once it exists.
void reportTimeoutToWindow()
{
    QElapsedTimer waited;
    waited.start();
    InputHost *window = nullptr;
    while (!(window = phoneWindowHost())) {
        if (waited.elapsed() > kWindowWaitLimitMs || QCoreApplication::closingDown())
            return;
        QThread::msleep(kWindowPollMs);
    }
    window->notifyRtcTimeout();
}

void startNoPeerCheck()
{
    auto *timer = new TimerThread(noPeerInterval.load());
    // With the application as context the lambda runs on the GUI thread. It just queues the pool
    // job, because the wait for the window sleeps and would freeze the interface there.
    QObject::connect(timer, &TimerThread::onTimeout, QCoreApplication::instance(),
                     [] { QThreadPool::globalInstance()->start(reportTimeoutToWindow); });
    timer->start(QThread::InheritPriority);
}
} // namespace

void setRtcNoPeerInterval(int ms)
{
    noPeerInterval = ms;
}

void setRtcConsoleSender(std::function<void(const QString &)> sender)
{
    QMutexLocker lock(&senderMutex);
    consoleSender = std::move(sender);
}

void startRtcSession()
{
    VMInfo *info = VMInfo::get();
    if (!info) {
        qDebug() << "startRtcSession: no phone record";
        return;
    }
    RtcLibrary *library = RtcLibrary::instance();
    const QString stun = QString::fromLatin1(info->stun.constData());
    qputenv("WEBRTC_CONNECT", QStringLiteral("stun:%1").arg(stun).toLocal8Bit());
    // Cleared before the login: onRtcPeerId ignores an id equal to the stored one, so a peer that
    // comes back with its old id after a restart would not start the service, and checkRtcPeer
    // would take the old peer for a live one.
    info->peerId = 0;
    library->init();
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::disablepeerfilter).toBool())
        library->disableFilter();
    library->loginCallback(onRtcPeerId, onRtcFirstFrame);
    const QByteArray digest = getMd5(info->token).toLatin1();
    library->login(rtcLoginUrl(info->rtcurl, getVmUuid()).constData(), info->rtcport, digest.constData());
    PhoneEventSink::instance()->setRotationHandler(applyRtcRotation);
    startNoPeerCheck();
}

QByteArray rtcLoginUrl(const QByteArray &signalUrl, const QString &phoneId)
{
    if (phoneId.isEmpty() || !signalUrl.contains("://"))
        return signalUrl;
    QByteArray url = signalUrl;
    while (url.endsWith('/'))
        url.chop(1);
    return url + '/' + phoneId.toUtf8();
}

void applyRtcRotation()
{
    const VMInfo *info = VMInfo::get();
    if (!info)
        return;
    // Orientation 90 gives 270; the remainder turns the 360 that orientation 0 yields back into 0.
    RtcLibrary::instance()->rotation((360 - int(info->orientation)) % 360);
}

void onRtcPeerId(int peerId)
{
    VMInfo *info = VMInfo::get();
    if (!info || info->peerId == peerId)
        return;
    info->peerId = peerId;
    qDebug().nospace() << "peerid: " << peerId;
    // The service is made and owned on the GUI thread, where the restart
    // event stops it and where it is deleted once it has finished.
    onGuiThread([] {
        if (!gWebRtcService)
            gWebRtcService = new WebRtcService;
        gWebRtcService->startService();
    });
}

void onRtcFirstFrame()
{
    if (firstFrameShown.exchange(true))
        return;
    qDebug() << "First frame received";
    // Looked for on the GUI thread: the library may report the frame while the
    // window that named the library its widget is still being built.
    onGuiThread([] {
        if (InputHost *window = phoneWindowHost())
            window->onFirstFrame();
    });
}

void checkRtcPeer(std::atomic<int> &restartCount)
{
    const VMInfo *info = VMInfo::get();
    if (!info || info->peerId != 0)
        return;
    const QString command = QStringLiteral("switchhost##%1").arg(getVmUuid());
    // The job may run after this function has returned, so the caller's counter must live until
    // then.
    std::atomic<int> *count = &restartCount;
    QThreadPool::globalInstance()->start([count, command] {
        *count = 0;
        sendToConsole(command);
    });
}

bool restartVideoConnection(std::atomic<int> &restartCount, QWidget *renderWidget)
{
    // With the cap at 5, calls made at counts 0 to 4 restart and raise the count; the next one
    // returns false and leaves the service and the video as they are.
    if (restartCount >= kMaxVideoRestarts)
        return false;
    if (gWebRtcService) {
        gWebRtcService->stopService();
        gWebRtcService = nullptr;
    }
    if (auto *render = qobject_cast<RenderWidget *>(renderWidget))
        render->restartVideo();
    ++restartCount;
    return true;
}
