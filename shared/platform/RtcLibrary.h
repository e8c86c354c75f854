#pragma once

#include "devod_global.h"

#include <QtGlobal>

// The outside video client library as the phone window calls it: a connection
// to the phone's video, drawn into a window of ours. Code calls instance();
// tests install a fake with setInstance(). Results are not reported: the
// window relies on the callbacks alone.
class DEVOD_EXPORT RtcLibrary
{
public:
    using PeerIdCallback = void (*)(int peerId);
    using FirstFrameCallback = void (*)();

    virtual ~RtcLibrary();

    virtual void init() = 0;
    virtual void disableFilter() = 0;
    virtual void loginCallback(PeerIdCallback onPeerId, FirstFrameCallback onFirstFrame) = 0;
    virtual void login(const char *url, int reserved, const char *digest) = 0;
    // The native id of the widget the video is drawn into.
    virtual void wnd(quintptr window) = 0;
    virtual void render() = 0;
    virtual void handle() = 0;
    virtual void rotation(int degrees) = 0;
    // Silences the phone's sound; any thread.
    virtual void mute(bool muted) = 0;
    virtual void uninit() = 0;

    static RtcLibrary *instance();
    // Not owned; null restores the library loaded from the installation folder.
    static void setInstance(RtcLibrary *library);
};
