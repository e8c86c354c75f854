#pragma once

#include "rtc.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>

#include <atomic>
#include <memory>

class RtcStream;
class RtcSurface;

// The state behind the C interface: one connection at a time, the window it
// draws into and the callbacks it reports to.
class RtcClient
{
public:
    static RtcClient &instance();

    int init();
    int disableFilter();
    int loginCallback(rtc_peer_id_callback onPeerId, rtc_first_frame_callback onFirstFrame);
    int login(const char *url, const char *digest);
    int wnd(uintptr_t window);
    int render();
    int handle();
    int rotation(int degrees);
    int mute(bool muted);
    int uninit();

private:
    RtcClient() = default;

    // Library thread.
    void onPeer(int peerId);
    void onFrame(const QImage &frame);
    // GUI thread.
    bool takePending(QImage *frame);
    RtcSurface *surface();
    void stopStream();

    // Guards everything below but the stream, which only the GUI thread touches.
    QMutex m_mutex;
    bool m_initialised = false;
    bool m_filterPeers = true;
    QByteArray m_stun;
    QImage m_pending;
    bool m_hasPending = false;
    bool m_firstFrameReported = false;
    bool m_windowAttached = false;
    RtcSurface *m_surface = nullptr;

    // Held while a callback runs, so that clearing them waits for it.
    QMutex m_callbackMutex;
    rtc_peer_id_callback m_onPeerId = nullptr;
    rtc_first_frame_callback m_onFirstFrame = nullptr;

    std::atomic<int> m_rotation{0};
    std::atomic<bool> m_muted{false};
    std::unique_ptr<RtcStream> m_stream;
};
