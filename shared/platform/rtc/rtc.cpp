/*
 * Forwards the C calls to the object RtcClient::instance() gives and returns its results, keeping
 * no state here. Two arguments change on the way: rtc_login drops reserved, and rtc_mute turns its
 * int into a bool, so a negative value mutes too.
 */
#include "rtc.h"

#include "RtcClient.h"

int rtc_init(void)
{
    return RtcClient::instance().init();
}

int rtc_disable_filter(void)
{
    return RtcClient::instance().disableFilter();
}

int rtc_login_callback(rtc_peer_id_callback onPeerId, rtc_first_frame_callback onFirstFrame)
{
    return RtcClient::instance().loginCallback(onPeerId, onFirstFrame);
}

int rtc_login(const char *url, int reserved, const char *digest)
{
    (void)reserved;
    return RtcClient::instance().login(url, digest);
}

int rtc_wnd(uintptr_t window)
{
    return RtcClient::instance().wnd(window);
}

int rtc_render(void)
{
    return RtcClient::instance().render();
}

int rtc_handle(void)
{
    return RtcClient::instance().handle();
}

int rtc_rotation(int degrees)
{
    return RtcClient::instance().rotation(degrees);
}

int rtc_mute(int muted)
{
    return RtcClient::instance().mute(muted != 0);
}

int rtc_uninit(void)
{
    return RtcClient::instance().uninit();
}
