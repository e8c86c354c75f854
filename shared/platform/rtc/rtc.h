#pragma once

// The video client library's C interface, as the phone window loads it by
// name. Every call returns 0 when it was carried out and -1 when it was
// refused (the window ignores the results). Calls are made on the GUI thread;
// the two callbacks come from the library's own thread. rtc_rotation and
// rtc_mute may be called from any thread.

#include <stdint.h>

#if defined(RTC_LIBRARY)
#define RTC_API __attribute__((visibility("default")))
#else
#define RTC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*rtc_peer_id_callback)(int peerId);
typedef void (*rtc_first_frame_callback)(void);

// Prepares a connection; reads "WEBRTC_CONNECT" from the environment. Ends a
// connection still running.
RTC_API int rtc_init(void);
// Accepts a peer that answers for another phone than the one asked for.
RTC_API int rtc_disable_filter(void);
// Null pointers stop the calls; once this returns no earlier callback runs.
RTC_API int rtc_login_callback(rtc_peer_id_callback onPeerId, rtc_first_frame_callback onFirstFrame);
// url: "tcp://host:port/<phone id>", "pattern" (a generated picture) or
// "nopeer" (never connects). digest: 32 hexadecimal characters. Returns at once.
RTC_API int rtc_login(const char *url, int reserved, const char *digest);
// The native id (winId) of the widget to draw into, in this process.
RTC_API int rtc_wnd(uintptr_t window);
// Repaints the current frame.
RTC_API int rtc_render(void);
// Takes the frame waiting for the GUI thread now rather than when its notice arrives.
RTC_API int rtc_handle(void);
// Clockwise degrees the picture is turned by: 0, 90, 180 or 270.
RTC_API int rtc_rotation(int degrees);
// Non-zero silences the phone's sound (the process's audio session is muted);
// kept across connections.
RTC_API int rtc_mute(int muted);
// Ends the connection and waits for the library's thread; rtc_init may follow.
RTC_API int rtc_uninit(void);

#ifdef __cplusplus
}
#endif
