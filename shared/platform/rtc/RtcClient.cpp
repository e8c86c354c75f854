/*
 * Holds the one connection behind the C interface and hands its frames to the window. init() must
 * come before login(), which starts an RtcStream; that thread calls back into onPeer() and
 * onFrame(). onFrame() keeps just the newest picture in m_pending and tells the surface, which
 * fetches it through takePending(). m_mutex guards this shared state, while m_callbackMutex
 * separately guards the user's callbacks.
 */
#include "RtcClient.h"

#include "RtcStream.h"
#include "RtcSurface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QWidget>

RtcClient &RtcClient::instance()
{
    // Never destroyed: the library is never unloaded, and late frames may
    // still be on their way to the surface at exit.
    static RtcClient *client = new RtcClient;
    return *client;
}

int RtcClient::init()
{
    // Must run before m_mutex is taken: stopStream() waits for the stream's thread, and that
    // thread may itself be waiting for m_mutex in onFrame().
    stopStream();
    QMutexLocker lock(&m_mutex);
    m_stun = qgetenv("WEBRTC_CONNECT");
    m_filterPeers = true;
    m_initialised = true;
    return 0;
}

int RtcClient::disableFilter()
{
    QMutexLocker lock(&m_mutex);
    if (!m_initialised)
        return -1;
    m_filterPeers = false;
    return 0;
}

int RtcClient::loginCallback(rtc_peer_id_callback onPeerId, rtc_first_frame_callback onFirstFrame)
{
    // Waits for a callback that is running, so the old ones are not called after this returns. A
    // callback must not call this itself, as the mutex is not recursive.
    QMutexLocker lock(&m_callbackMutex);
    m_onPeerId = onPeerId;
    m_onFirstFrame = onFirstFrame;
    return 0;
}

int RtcClient::login(const char *url, const char *digest)
{
    const RtcTarget target = RtcTarget::fromUrl(QByteArray(url ? url : ""));
    bool filterPeers;
    {
        QMutexLocker lock(&m_mutex);
        // m_stream stays set until init() or uninit(), so a second login before then is refused.
        if (!m_initialised || m_stream) {
            qWarning() << "rtc: login without a prepared connection";
            return -1;
        }
        filterPeers = m_filterPeers;
        m_firstFrameReported = false;
    }
    m_stream = std::make_unique<RtcStream>(
        target, QByteArray(digest ? digest : ""), filterPeers, [this](int peerId) { onPeer(peerId); },
        [this](const QImage &frame) { onFrame(frame); }, [this] { return m_muted.load(); });
    m_stream->start();
    return target.kind == RtcTarget::Invalid ? -1 : 0;
}

int RtcClient::wnd(uintptr_t window)
{
    QWidget *target = QWidget::find(WId(window));
    if (!target)
        qWarning() << "rtc: no widget with the native id" << window;
    RtcSurface *drawTo = surface();
    if (!drawTo)
        return -1;
    // A null target is passed on too, which takes the former window away from the surface.
    drawTo->setTarget(target);
    // A frame that came before the surface existed was stored without a notice, and onFrame()
    // sends none while one is pending. Taking it here gets the notices going again.
    drawTo->takeFrame();
    QMutexLocker lock(&m_mutex);
    m_windowAttached = target != nullptr;
    return target ? 0 : -1;
}

int RtcClient::render()
{
    QMutexLocker lock(&m_mutex);
    if (m_surface)
        m_surface->postRepaint();
    return 0;
}

int RtcClient::handle()
{
    RtcSurface *drawTo;
    {
        // The lock covers only the pointer copy, because takeFrame() may come back through
        // takePending(), which locks m_mutex itself.
        QMutexLocker lock(&m_mutex);
        drawTo = m_surface;
    }
    if (!drawTo || QThread::currentThread() != drawTo->thread())
        return -1;
    drawTo->takeFrame();
    return 0;
}

int RtcClient::rotation(int degrees)
{
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)
        return -1;
    // Stored before the repaint is posted, so that the repaint sees the new angle.
    m_rotation = degrees;
    QMutexLocker lock(&m_mutex);
    if (m_surface)
        m_surface->postRepaint();
    return 0;
}

int RtcClient::mute(bool muted)
{
    m_muted = muted;
    return 0;
}

int RtcClient::uninit()
{
    // Once the stream has ended no frame can arrive to refill m_pending after it is emptied below.
    stopStream();
    RtcSurface *drawTo;
    {
        QMutexLocker lock(&m_mutex);
        m_initialised = false;
        m_hasPending = false;
        m_pending = QImage();
        drawTo = m_surface;
    }
    if (drawTo && QThread::currentThread() == drawTo->thread())
        drawTo->clear();
    return 0;
}

void RtcClient::stopStream()
{
    if (!m_stream)
        return;
    m_stream->stop();
    m_stream->wait();
    m_stream.reset();
}

void RtcClient::onPeer(int peerId)
{
    QMutexLocker lock(&m_callbackMutex);
    if (m_onPeerId)
        m_onPeerId(peerId);
}

void RtcClient::onFrame(const QImage &frame)
{
    bool report = false;
    {
        QMutexLocker lock(&m_mutex);
        m_pending = frame;
        // Only the step from nothing pending to something pending posts a notice. If three frames
        // arrive before the GUI thread gets to it, one notice is posted and the third frame is
        // shown.
        const bool notify = !m_hasPending && m_surface;
        m_hasPending = true;
        if (notify)
            m_surface->postTakeFrame();
        // The frame counts as shown only once there is a window to show it in.
        if (m_windowAttached && !m_firstFrameReported) {
            m_firstFrameReported = true;
            report = true;
        }
    }
    if (!report)
        return;
    // m_mutex is released by now, so the callback may call functions such as render() that lock
    // it.
    QMutexLocker lock(&m_callbackMutex);
    if (m_onFirstFrame)
        m_onFirstFrame();
}

bool RtcClient::takePending(QImage *frame)
{
    QMutexLocker lock(&m_mutex);
    if (!m_hasPending)
        return false;
    *frame = m_pending;
    m_pending = QImage();
    m_hasPending = false;
    return true;
}

RtcSurface *RtcClient::surface()
{
    QMutexLocker lock(&m_mutex);
    if (m_surface)
        return m_surface;
    // The surface lives on the thread that creates it, and handle() compares against that thread,
    // so it is made only on the application's.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        qWarning() << "rtc: a window is named off the GUI thread";
        return nullptr;
    }
    m_surface = new RtcSurface([this](QImage *frame) { return takePending(frame); }, [this] { return m_rotation.load(); });
    return m_surface;
}
