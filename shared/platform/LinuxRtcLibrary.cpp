/*
 * Loads the video library on first use and forwards each call to the function it exports. All the
 * wrappers go through functions(), which resolves the whole table once under a mutex. If loading
 * fails or a symbol is missing, the table stays empty and the wrappers do nothing, so callers can
 * ask isLoaded() first.
 */
#include "platform/LinuxRtcLibrary.h"

#include <QDebug>

#include <type_traits>

LinuxRtcLibrary::LinuxRtcLibrary(const QString &fileName)
    : m_library(fileName)
{
}

bool LinuxRtcLibrary::isLoaded()
{
    // One pointer is enough to test, because the table is filled completely or not at all.
    return functions().init != nullptr;
}

const LinuxRtcLibrary::Functions &LinuxRtcLibrary::functions()
{
    QMutexLocker lock(&m_mutex);
    if (m_tried)
        return m_functions;
    // Set before loading, so a failure is remembered too: later calls neither retry nor log the
    // warning again.
    m_tried = true;
    if (!m_library.load()) {
        qWarning() << "video library not loaded:" << m_library.errorString();
        return m_functions;
    }
    Functions found;
    bool complete = true;
    auto resolve = [&](auto &slot, const char *name) {
        // decltype(slot) is a reference type; removing the reference gives the slot's own function
        // pointer type for the cast.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(m_library.resolve(name));
        if (!slot) {
            qWarning() << "video library lacks" << name;
            // Resolving goes on after a missing symbol, so the log names each one that is lacking.
            complete = false;
        }
    };
    resolve(found.init, "rtc_init");
    resolve(found.disableFilter, "rtc_disable_filter");
    resolve(found.loginCallback, "rtc_login_callback");
    resolve(found.login, "rtc_login");
    resolve(found.wnd, "rtc_wnd");
    resolve(found.render, "rtc_render");
    resolve(found.handle, "rtc_handle");
    resolve(found.rotation, "rtc_rotation");
    resolve(found.mute, "rtc_mute");
    resolve(found.uninit, "rtc_uninit");
    // A library with a part of the interface is not used at all.
    if (complete)
        m_functions = found;
    // Callers use this reference after the lock is released. That relies on the table being
    // assigned at most once, before the first call returns.
    return m_functions;
}

void LinuxRtcLibrary::init()
{
    if (auto f = functions().init)
        f();
}

void LinuxRtcLibrary::disableFilter()
{
    if (auto f = functions().disableFilter)
        f();
}

void LinuxRtcLibrary::loginCallback(PeerIdCallback onPeerId, FirstFrameCallback onFirstFrame)
{
    if (auto f = functions().loginCallback)
        f(onPeerId, onFirstFrame);
}

void LinuxRtcLibrary::login(const char *url, int reserved, const char *digest)
{
    if (auto f = functions().login)
        f(url, reserved, digest);
}

void LinuxRtcLibrary::wnd(quintptr window)
{
    if (auto f = functions().wnd)
        f(uintptr_t(window));
}

void LinuxRtcLibrary::render()
{
    if (auto f = functions().render)
        f();
}

void LinuxRtcLibrary::handle()
{
    if (auto f = functions().handle)
        f();
}

void LinuxRtcLibrary::rotation(int degrees)
{
    if (auto f = functions().rotation)
        f(degrees);
}

void LinuxRtcLibrary::mute(bool muted)
{
    // The library takes the flag as a number, 1 for muted and 0 for not.
    if (auto f = functions().mute)
        f(muted ? 1 : 0);
}

void LinuxRtcLibrary::uninit()
{
    // Calls the library's own shutdown but does not unload it; the resolved table stays in place.
    if (auto f = functions().uninit)
        f();
}
